#include "cli/locuscommand.h"

#include "cli/cli.h"
#include "cli/usage.h"
#include "figures/core/locusfigures.h"
#include "figures/render.h"
#include "platform/application.h"
#include "report/locusreport.h"
#include "stability/locus.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>

namespace cli {
namespace {

const char kLocusUsage[] = "Использование: zelmar-cli locus ФОРМУЛА [--param ИМЯ] [--negative] "
                           "[--json] [--plot ФАЙЛ]\n"
                           "Подробнее: zelmar-cli --help\n";

// Fonts for the file's texts need a QGuiApplication; the offscreen platform serves without a
// display, and Qt's own notes stay off stderr.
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

bool isOption(const std::string &word) {
    return word.size() > 2 && word[0] == '-' && word[1] == '-' &&
           ((word[2] >= 'a' && word[2] <= 'z') || (word[2] >= 'A' && word[2] <= 'Z'));
}

} // namespace

ParameterArguments parseParameterArguments(const std::vector<std::string> &args,
                                           const std::vector<std::string> &allowed) {
    ParameterArguments a;
    a.command = args.front();
    std::vector<std::string> words;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string &word = args[i];
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || !isOption(word)) {
            words.push_back(word);
            continue;
        }
        std::string name = word;
        std::optional<std::string> inlineValue;
        if (const auto eq = word.find('='); eq != std::string::npos) {
            name = word.substr(0, eq);
            inlineValue = word.substr(eq + 1);
        }
        auto value = [&]() -> std::string {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= args.size())
                throw UsageError("ключу " + name + " нужно значение");
            return args[++i];
        };
        const bool known = name == "--json" || name == "--plot" ||
                           std::find(allowed.begin(), allowed.end(), name) != allowed.end();
        if (!known)
            throw UsageError("ключ " + name + " к " + a.command + " не относится");
        if (name == "--json" && !inlineValue)
            a.json = true;
        else if (name == "--negative" && !inlineValue)
            a.negative = true;
        else if (name == "--plot")
            a.plot = value();
        else if (name == "--param")
            a.param = value();
        else if (name == "--params")
            a.params = value();
        else if (name == "--at")
            a.at = value();
        else
            throw UsageError("неизвестный ключ " + word);
        if ((name == "--plot" || name == "--param" || name == "--params" || name == "--at") &&
            (name == "--plot"     ? a.plot
             : name == "--param"  ? a.param
             : name == "--params" ? a.params
                                  : a.at)
                .empty())
            throw UsageError("ключу " + name + " нужно значение");
    }
    for (const std::string &w : words)
        a.formula += (a.formula.empty() ? "" : " ") + w;
    if (a.formula.empty())
        throw UsageError(a.command + " ждёт формулу, например \"K/(p(p+2)(p+4))\"");
    if (!a.plot.empty())
        checkPlotName(a.plot);
    return a;
}

void checkPlotName(const std::string &path) {
    if (!figures::fileKindOf(QString::fromStdString(path)))
        throw UsageError("файл графика должен иметь расширение .svg, .png или .pdf: " + path);
}

void writeFigure(const figures::Figure &figure, const std::string &path) {
    GuiForPlot gui;
    figures::saveFigure(figure, figure.view, QString::fromStdString(path), QSize(900, 700));
}

int runLocus(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        out << helpText();
        return kExitOk;
    }
    ParameterArguments a;
    try {
        a = parseParameterArguments(args, {"--param", "--negative"});
    } catch (const UsageError &e) {
        err << "zelmar-cli: " << e.message << '\n' << kLocusUsage;
        return kExitUsage;
    }
    try {
        const stability::LocusResult locus =
            stability::rootLocus(stability::linearFamily(a.formula, a.param), a.negative);
        if (!a.plot.empty())
            writeFigure(figures::LocusFigure(locus, a.formula), a.plot);
        out << (a.json ? report::LocusJson(locus, a.formula) + "\n"
                       : report::LocusReport(locus, a.formula));
        return kExitOk;
    } catch (const std::exception &e) {
        err << platform::errorDisplayText(e.what()) << '\n';
        return kExitError;
    }
}

} // namespace cli
