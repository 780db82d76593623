#include "cli/transfercommand.h"

#include "cli/cli.h"
#include "cli/usage.h"
#include "figures/core/transferfigures.h"
#include "figures/render.h"
#include "platform/application.h"
#include "report/transferreport.h"

#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <ostream>

namespace cli {
namespace {

// Fonts for the file's texts need a QGuiApplication; the offscreen platform serves without a
// display, and Qt's own notes are kept off stderr while the file is written.
class GuiForPlot {
public:
    GuiForPlot() {
        m_previousHandler = qInstallMessageHandler(&quietHandler);
        if (QCoreApplication::instance())
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
    }
    ~GuiForPlot() {
        m_app.reset();
        qInstallMessageHandler(m_previousHandler);
    }
    GuiForPlot(const GuiForPlot &) = delete;
    GuiForPlot &operator=(const GuiForPlot &) = delete;

private:
    int m_argc = 1;
    char m_name[11] = "zelmar-cli";
    char *m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QGuiApplication> m_app;
    QtMessageHandler m_previousHandler = nullptr;

    static void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    }
};

void savePlot(const figures::Figure &f, const TransferRequest &request) {
    GuiForPlot gui;
    figures::saveFigure(f, f.view, QString::fromStdString(request.plotPath),
                        QSize(request.plotSize.width, request.plotSize.height));
}

} // namespace

bool isTransferCommand(const std::string &command) {
    return command == "nyquist" || command == "margins" || command == "bode";
}

int runTransfer(const TransferRequest &request, std::ostream &out, std::ostream &err) {
    if (request.words.empty())
        throw UsageError(request.command +
                         " ждёт передаточную функцию разомкнутой системы, например "
                         "\"2/(p(p+1)(p+2))\"");
    if (!request.plotPath.empty() && request.command == "margins")
        throw UsageError("у margins нет графика: --plot относится к nyquist и bode");
    if (request.asymptotic && request.command != "bode")
        throw UsageError("ключ --asymptotic относится только к bode");
    if (!request.plotPath.empty() && !figures::fileKindOf(QString::fromStdString(request.plotPath)))
        throw UsageError("файл графика должен иметь расширение .svg, .png или .pdf: " +
                         request.plotPath);
    try {
        std::string formula;
        for (const std::string &word : request.words)
            formula += (formula.empty() ? "" : " ") + word;
        const mpq_class delay =
            request.delay.empty() ? mpq_class(0) : stability::ParseCoefficient(request.delay);
        const stability::TransferFunction w = stability::parseTransfer(formula, delay);
        if (request.command == "nyquist") {
            const stability::NyquistResult n = stability::nyquist(w);
            if (!request.plotPath.empty())
                savePlot(figures::NyquistFigure(w, n), request);
            out << (request.json ? report::NyquistJson(w, n) + "\n" : report::NyquistReport(w, n));
        } else if (request.command == "margins") {
            const stability::MarginsResult m = stability::margins(w);
            out << (request.json ? report::MarginsJson(w, m) + "\n" : report::MarginsReport(w, m));
        } else {
            const stability::MarginsResult m = stability::margins(w);
            const stability::BodeResult b = stability::bode(w);
            if (!request.plotPath.empty())
                savePlot(figures::BodeFigure(w, b, m, request.asymptotic), request);
            out << (request.json ? report::BodeJson(w, b, m) + "\n" : report::BodeReport(w, b, m));
        }
        return kExitOk;
    } catch (const std::exception &e) {
        err << platform::errorDisplayText(e.what()) << '\n';
        return kExitError;
    }
}

} // namespace cli
