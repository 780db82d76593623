/*
 * Checks a plot's file name and size, and saves a finished figure to a file. Both checks throw
 * UsageError and need no Qt application, so a command can call them before its computing.
 * writeFigure keeps a GuiForPlot alive for the whole of the save, which needs the application for
 * its fonts.
 */
#include "cli/plotoutput.h"

#include "cli/usage.h"
#include "figures/render.h"

#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace cli {
namespace {

// QSvgGenerator, QPdfWriter and QImage texts need fonts, which need a QGuiApplication; without a
// display the offscreen platform serves.
// Qt's own notes (no runtime folder, font fallbacks) are not the command's output and are kept
// off stderr while the plot is written.
class GuiForPlot {
public:
    GuiForPlot() {
        // Installed before the application is created, so that notes from its start-up are
        // filtered too.
        m_previousHandler = qInstallMessageHandler(&quietHandler);
        // An application that already exists is used as it is; m_app stays null and the destructor
        // leaves that application alone.
        if (QCoreApplication::instance())
            return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
    }
    ~GuiForPlot() {
        // The application goes first, while the quiet handler is still in place to filter the
        // notes of its shutdown.
        m_app.reset();
        qInstallMessageHandler(m_previousHandler);
    }
    GuiForPlot(const GuiForPlot &) = delete;
    GuiForPlot &operator=(const GuiForPlot &) = delete;

private:
    // QGuiApplication keeps references to argc and argv, so they are members, declared before
    // m_app and thus destroyed after it.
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

void checkPlotName(const std::string &path) {
    if (!figures::fileKindOf(QString::fromStdString(path)))
        throw UsageError("файл графика должен иметь расширение .svg, .png или .pdf: " + path);
}

PlotSize parseSize(const std::string &word) {
    const std::string problem = "размер --size задаётся как ШИРИНАxВЫСОТА в пикселях, каждая от 1 "
                                "до " +
                                std::to_string(kMaxPlotSide) + ", например 900x700; задано \"" +
                                word + "\"";
    size_t cut = std::string::npos;
    size_t cutLength = 0;
    // Latin and Cyrillic letters both serve. A Cyrillic one takes two bytes in UTF-8, hence
    // cutLength: "900х700" is cut at 3 and the height starts at 5.
    for (const char *mark : {"x", "X", "х", "Х"})
        if (const size_t at = word.find(mark); at != std::string::npos) {
            cut = at;
            cutLength = std::string(mark).size();
            break;
        }
    if (cut == std::string::npos)
        throw UsageError(problem);
    auto side = [&](const std::string &digits) {
        // Six digits at most keep std::stoi from overflowing; "999999" gets through here and fails
        // the range test. Signs and blanks are refused as non-digits.
        if (digits.empty() || digits.size() > 6 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            throw UsageError(problem);
        const int value = std::stoi(digits);
        if (value < 1 || value > kMaxPlotSide)
            throw UsageError(problem);
        return value;
    };
    return {side(word.substr(0, cut)), side(word.substr(cut + cutLength))};
}

void writeFigure(const figures::Figure &figure, const std::string &path, PlotSize size) {
    GuiForPlot gui;
    figures::saveFigure(figure, figure.view, QString::fromStdString(path),
                        QSize(size.width, size.height));
}

} // namespace cli
