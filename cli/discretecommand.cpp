#include "cli/discretecommand.h"

#include "cli/cli.h"
#include "cli/usage.h"
#include "figures/core/discretefigures.h"
#include "figures/render.h"
#include "platform/application.h"
#include "report/discretereport.h"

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

} // namespace

int runDiscrete(const DiscreteRequest &request, std::ostream &out, std::ostream &err) {
    if (!request.plotPath.empty() && !figures::fileKindOf(QString::fromStdString(request.plotPath)))
        throw UsageError("файл графика должен иметь расширение .svg, .png или .pdf: " +
                         request.plotPath);
    try {
        const stability::DiscreteInput input = stability::ParseDiscrete(request.words);
        const stability::Polynomial &p = input.polynomial;
        const stability::DiscreteAnalysis a = stability::AnalyzeDiscrete(p);
        if (!request.plotPath.empty()) {
            GuiForPlot gui;
            const figures::Figure f = figures::DiscreteHodographFigure(p, a);
            figures::saveFigure(f, f.view, QString::fromStdString(request.plotPath),
                                QSize(request.plotSize.width, request.plotSize.height));
        }
        out << (request.json ? report::DiscreteJson(p, a) + "\n"
                             : report::DiscreteReport(p, a, input.closedLoopNote));
        return kExitOk;
    } catch (const std::exception &e) {
        err << platform::errorDisplayText(e.what()) << '\n';
        return kExitError;
    }
}

} // namespace cli
