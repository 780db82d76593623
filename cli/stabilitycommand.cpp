#include "cli/stabilitycommand.h"

#include "cli/cli.h"
#include "cli/usage.h"
#include "figures/core/stabilityfigures.h"
#include "figures/render.h"
#include "platform/application.h"
#include "report/stabilityreport.h"

#include <QGuiApplication>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>

namespace cli {
namespace {

// QSvgGenerator, QPdfWriter and QImage texts need fonts, which need a QGuiApplication; without a
// display the offscreen platform serves.
// Qt's own notes (no runtime folder, font fallbacks) are not the command's output and are kept
// off stderr while the plot is written.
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

} // namespace

void WriteMikhailovPlot(const stability::Polynomial &p, const stability::Analysis &a,
                        const std::string &path, bool compressed, PlotSize size) {
    GuiForPlot gui;
    const figures::Figure f = figures::MikhailovFigure(p, a, compressed);
    figures::saveFigure(f, f.view, QString::fromStdString(path), QSize(size.width, size.height));
}

int runStability(const StabilityRequest &request, std::ostream &out, std::ostream &err) {
    if (!request.plotPath.empty() && !figures::fileKindOf(QString::fromStdString(request.plotPath)))
        throw UsageError("файл графика должен иметь расширение .svg, .png или .pdf: " +
                         request.plotPath);
    try {
        const stability::Polynomial p = stability::ParsePolynomial(request.coefficients);
        const stability::Analysis a = stability::Analyze(p);
        if (!request.plotPath.empty())
            WriteMikhailovPlot(p, a, request.plotPath, request.compressed, request.plotSize);
        out << (request.json ? report::StabilityJson(p, a) + "\n" : report::StabilityReport(p, a));
        return kExitOk;
    } catch (const std::exception &e) {
        err << platform::errorDisplayText(e.what()) << '\n';
        return kExitError;
    }
}

} // namespace cli
