/*
 * Runs the locus command and holds the argument parser that takes a list of allowed options, so
 * that other parameter commands can use it. Parsing walks the words once, collecting formula words
 * and option values, and tests what depends on several words only after the walk. runLocus then
 * builds the linear family from the formula, computes its root locus, writes the plot if one was
 * asked for and prints the report. Argument errors end with the usage lines and kExitUsage, and
 * errors of the computation with kExitError.
 */
#include "cli/locuscommand.h"

#include "cli/cli.h"
#include "cli/options.h"
#include "cli/plotoutput.h"
#include "cli/usage.h"
#include "figures/core/locusfigures.h"
#include "platform/application.h"
#include "report/locusreport.h"
#include "stability/locus.h"

#include <algorithm>
#include <ostream>

namespace cli {
namespace {

const char kLocusUsage[] = "Использование: zelmar-cli locus ФОРМУЛА [--param ИМЯ] [--negative] "
                           "[--json] [--plot ФАЙЛ [--size ШxВ]]\n"
                           "Подробнее: zelmar-cli --help\n";

} // namespace

ParameterArguments parseParameterArguments(const std::vector<std::string> &args,
                                           const std::vector<std::string> &allowed) {
    ParameterArguments a;
    a.command = args.front();
    std::vector<std::string> words;
    // Kept as text until the loop ends, because --size may come before the --plot it depends on.
    std::optional<std::string> sizeText;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string &word = args[i];
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || !looksLikeOption(word)) {
            words.push_back(word);
            continue;
        }
        const OptionWord option = splitOption(word);
        const std::string &name = option.name;
        const std::optional<std::string> &inlineValue = option.inlineValue;
        // Holds i by reference: for "--param K" it moves i on to "K", so the loop does not read
        // that word again as part of the formula.
        auto value = [&] { return optionValue(option, args, i); };
        // A known name can still fail below: "--json=1" passes this test, matches no branch
        // because of its value, and ends in the last else.
        const bool known = name == "--json" || name == "--plot" || name == "--size" ||
                           std::find(allowed.begin(), allowed.end(), name) != allowed.end();
        if (!known)
            throw UsageError("ключ " + name + " к " + a.command + " не относится");
        if (name == "--json" && !inlineValue)
            a.json = true;
        else if (name == "--negative" && !inlineValue)
            a.negative = true;
        else if (name == "--plot")
            a.plot = value();
        else if (name == "--size")
            sizeText = value();
        else if (name == "--param")
            a.param = value();
        else if (name == "--params")
            a.params = value();
        else if (name == "--at")
            a.at = value();
        else
            throw UsageError("неизвестный ключ " + word);
        // Without this "--param=" would look the same as no --param at all, since an empty string
        // is how the struct says "not given". --size is left out here because parseSize itself
        // refuses an empty word.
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
    // The name is checked before any computing, so a wrong extension is reported as a usage error.
    if (!a.plot.empty())
        checkPlotName(a.plot);
    if (sizeText) {
        if (a.plot.empty())
            throw UsageError("ключ --size задаёт размер графика: нужен ключ --plot");
        a.size = parseSize(*sizeText);
    }
    return a;
}

int runLocus(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    // Looked for among all words, so --help wins even after "--" or where an option's value would
    // stand.
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        out << helpText();
        return kExitOk;
    }
    ParameterArguments a;
    // Parsing has its own try: UsageError does not derive from std::exception, so the handler
    // further down would let it through.
    try {
        a = parseParameterArguments(args, {"--param", "--negative"});
    } catch (const UsageError &e) {
        err << "zelmar-cli: " << e.message << '\n' << kLocusUsage;
        return kExitUsage;
    }
    try {
        const stability::LocusResult locus =
            stability::rootLocus(stability::linearFamily(a.formula, a.param), a.negative);
        // The plot comes before the report: if writing it throws, nothing has been printed to out
        // and only the error appears.
        if (!a.plot.empty())
            writeFigure(figures::LocusFigure(locus, a.formula), a.plot, a.size);
        out << (a.json ? report::LocusJson(locus, a.formula) + "\n"
                       : report::LocusReport(locus, a.formula));
        return kExitOk;
    } catch (const std::exception &e) {
        err << platform::errorDisplayText(e.what()) << '\n';
        return kExitError;
    }
}

} // namespace cli
