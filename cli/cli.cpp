/*
 * Turns an argument list into one command run and an exit code. The locus, dpartition and range
 * commands get the raw words, because they parse their own options; the others go through parse
 * into Arguments, after which RunCli checks the options against the command and hands over a
 * request. A UsageError from parsing or from these checks ends in the handler at the bottom of
 * RunCli, while runCalculator reports a failed calculation itself.
 */
#include "cli/cli.h"

#include "calc/core/numbertext.h"
#include "cli/calculators.h"
#include "cli/discretecommand.h"
#include "cli/dpartitioncommand.h"
#include "cli/locuscommand.h"
#include "cli/options.h"
#include "cli/plotoutput.h"
#include "cli/rangecommand.h"
#include "cli/stabilitycommand.h"
#include "cli/transfercommand.h"
#include "cli/usage.h"
#include "platform/application.h"
#include "platform/core/error.h"

#include <optional>
#include <ostream>

namespace cli {
namespace {

// Short form, written to err after a usage error; a request for help prints helpText() to out
// instead.
const char kUsage[] = "Использование: zelmar-cli g3|g4|g5|k2|vish А0 А1 … [--separator ,]\n"
                      "               zelmar-cli stability a0 a1 … an [--json] [--plot ФАЙЛ\n"
                      "                          [--scale normal|compressed] [--size ШxВ]]\n"
                      "               zelmar-cli discrete a0 a1 … an | ФОРМУЛА [--json]\n"
                      "                          [--plot ФАЙЛ [--size ШxВ]]\n"
                      "               zelmar-cli nyquist|margins|bode W [--delay τ] [--json]\n"
                      "                          [--asymptotic] [--plot ФАЙЛ [--size ШxВ]]\n"
                      "Подробнее: zelmar-cli --help\n";

// The words as typed, not yet checked against the command. The optional members keep an absent
// option apart from one given with an empty value, so RunCli can reject an empty --plot and still
// treat a missing one as no plot.
struct Arguments {
    std::string command;
    std::vector<std::string> values; // the field texts or coefficients, in the given order
    std::optional<std::string> separator;
    bool json = false;
    std::optional<std::string> plot;
    std::optional<std::string> scale;
    std::optional<std::string> size;
    std::optional<std::string> delay;
    bool asymptotic = false;
    bool help = false;
};

// Needs at least the command word in args, which RunCli ensures by returning early on an empty
// list. Options and values may be mixed; an option given twice keeps its last value.
Arguments parse(const std::vector<std::string> &args) {
    Arguments a;
    a.command = args.front();
    bool optionsEnded = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string &word = args[i];
        if (optionsEnded || !looksLikeOption(word)) {
            // This test is reached only because looksLikeOption does not count "--" as an option.
            // The first "--" is dropped and everything after it is a value: "stability -- 1 -- 2"
            // gives the values "1", "--" and "2".
            if (!optionsEnded && word == "--") {
                optionsEnded = true;
                continue;
            }
            a.values.push_back(word);
            continue;
        }
        const OptionWord option = splitOption(word);
        const std::string &name = option.name;
        const std::optional<std::string> &inlineValue = option.inlineValue;
        // Called only in the branches whose option takes a value, so a flag never asks for one. A
        // flag such as --json that comes with an attached value matches none of its branches and
        // ends as an unknown option.
        auto value = [&] { return optionValue(option, args, i); };
        if (name == "--separator")
            a.separator = value();
        else if (name == "--plot")
            a.plot = value();
        else if (name == "--scale")
            a.scale = value();
        else if (name == "--size")
            a.size = value();
        else if (name == "--delay")
            a.delay = value();
        else if (name == "--asymptotic" && !inlineValue)
            a.asymptotic = true;
        else if (name == "--json" && !inlineValue)
            a.json = true;
        else if (name == "--help" && !inlineValue)
            a.help = true;
        else
            throw UsageError("неизвестный ключ " + word);
    }
    return a;
}

// Checks options, field count and separator first, so that those usage errors leave before the
// program-wide separator is touched.
int runCalculator(const Calculator &calc, const Arguments &a, std::ostream &out,
                  std::ostream &err) {
    if (a.json || a.plot || a.scale || a.size)
        throw UsageError(
            std::string("ключи --json, --plot, --scale и --size к калькуляторам не относятся"));
    // CalculatorResult checks the count too, but its platform::Error would end as kExitError.
    // Catching it here gives kExitUsage: g3 needs 4 texts, so three of them stop at this line.
    if (static_cast<int>(a.values.size()) != calc.fields)
        throw UsageError(std::string(calc.name) + ": нужно текстов полей " +
                         std::to_string(calc.fields) + " (" + calc.fieldList + "), задано " +
                         std::to_string(a.values.size()));
    // Without the option the separator is a point, whatever the process held before.
    const std::string separator = a.separator.value_or(".");
    if (separator != "." && separator != ",")
        throw UsageError("разделитель может быть только \".\" или \",\"");

    // The result functions use the held separator, as in the windows; put back the caller's
    // afterwards, since tests run this inside one process.
    const std::string previous = calc::decimalSeparator();
    calc::setDecimalSeparator(separator);
    try {
        // The result is complete before anything is written, so a failed calculation leaves out
        // empty. Both paths restore the separator before they write.
        const std::string result = CalculatorResult(calc, a.values);
        calc::setDecimalSeparator(previous);
        out << result << '\n';
        return kExitOk;
    } catch (const std::exception &e) {
        calc::setDecimalSeparator(previous);
        err << platform::errorDisplayText(e.what()) << '\n';
        return kExitError;
    }
}

// True means compressed, as StabilityRequest::compressed expects. The match is exact, so other
// spellings or capitals are usage errors.
bool parseScale(const std::string &word) {
    if (word == "normal")
        return false;
    if (word == "compressed")
        return true;
    throw UsageError("масштаб --scale может быть только normal или compressed, задано \"" + word +
                     "\"");
}

} // namespace

int RunCli(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    if (args.empty()) {
        err << "zelmar-cli: не задана команда\n" << kUsage;
        return kExitUsage;
    }
    // Only for a help word standing alone. After a command, "--help" is found by parse, as in "g3
    // --help".
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        out << helpText();
        return kExitOk;
    }
    // Their options (--param, --at, ...) are their own.
    if (args[0] == "locus")
        return runLocus(args, out, err);
    if (args[0] == "dpartition")
        return runDPartition(args, out, err);
    if (args[0] == "range")
        return runRange(args, out, err);
    try {
        const Arguments a = parse(args);
        // Help comes before the command is looked up, so even an unknown command with --help
        // prints the help and succeeds. An unknown option still fails, since parse has already
        // thrown.
        if (a.help) {
            out << helpText();
            return kExitOk;
        }
        if (const Calculator *calc = findCalculator(a.command))
            return runCalculator(*calc, a, out, err);
        if (a.command == "stability") {
            if (a.separator)
                throw UsageError("ключ --separator относится только к калькуляторам");
            if (a.values.empty())
                throw UsageError("stability ждёт коэффициенты a0 a1 … an");
            StabilityRequest request;
            request.coefficients = a.values;
            request.json = a.json;
            // --scale and --size only shape the plot, so "stability 1 2 --scale normal" without
            // --plot is a usage error instead of being silently ignored.
            if (a.plot) {
                if (a.plot->empty())
                    throw UsageError("ключу --plot нужно имя файла");
                request.plotPath = *a.plot;
            } else if (a.scale || a.size) {
                throw UsageError("ключи --scale и --size задают вид графика: нужен ключ --plot");
            }
            if (a.scale)
                request.compressed = parseScale(*a.scale);
            if (a.size)
                request.plotSize = parseSize(*a.size);
            return runStability(request, out, err);
        }
        if (a.command == "discrete") {
            if (a.separator || a.scale)
                throw UsageError("ключи --separator и --scale к discrete не относятся");
            if (a.values.empty())
                throw UsageError("discrete ждёт коэффициенты a0 a1 … an или формулу в z");
            if (a.plot && a.plot->empty())
                throw UsageError("ключу --plot нужно имя файла");
            if (a.size && !a.plot)
                throw UsageError("ключ --size задаёт размер графика: нужен ключ --plot");
            // The braces fill DiscreteRequest by position: words, json, plotPath, plotSize.
            // Reordering its members would break this call. An absent --plot becomes the empty
            // path that means no plot.
            return runDiscrete(
                {a.values, a.json, a.plot.value_or(""), a.size ? parseSize(*a.size) : PlotSize()},
                out, err);
        }
        if (isTransferCommand(a.command)) {
            if (a.separator || a.scale)
                throw UsageError("ключи --separator и --scale к " + a.command + " не относятся");
            if (a.plot && a.plot->empty())
                throw UsageError("ключу --plot нужно имя файла");
            if (a.size && !a.plot)
                throw UsageError("ключ --size задаёт размер графика: нужен ключ --plot");
            // Filled by position as well. From here on an absent --delay and an empty one look the
            // same, both being an empty string.
            return runTransfer({a.command, a.values, a.delay.value_or(""), a.json, a.asymptotic,
                                a.plot.value_or(""), a.size ? parseSize(*a.size) : PlotSize()},
                               out, err);
        }
        // Reached only when the word matched neither a calculator nor any command above.
        throw UsageError("неизвестная команда " + a.command);
    } catch (const UsageError &e) {
        err << "zelmar-cli: " << e.message << '\n' << kUsage;
        return kExitUsage;
    }
}

} // namespace cli
