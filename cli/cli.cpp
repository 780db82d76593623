#include "cli/cli.h"

#include "calc/core/numbertext.h"
#include "cli/calculators.h"
#include "cli/stabilitycommand.h"
#include "cli/usage.h"
#include "platform/application.h"
#include "platform/core/error.h"

#include <optional>
#include <ostream>

namespace cli {
namespace {

const char kUsage[] = "Использование: zelmar-cli g3|g4|g5|k2|vish А0 А1 … [--separator ,]\n"
                      "               zelmar-cli stability a0 a1 … an [--json] [--plot ФАЙЛ]\n"
                      "Подробнее: zelmar-cli --help\n";

struct Arguments {
    std::string command;
    std::vector<std::string> values; // the field texts or coefficients, in the given order
    std::optional<std::string> separator;
    bool json = false;
    std::optional<std::string> plot;
    bool help = false;
};

// A word is taken as an option only when it starts with "--" and a letter: field texts such as
// "-2,5" or "--5" (which the windows read as -0,5) stay values. "--" ends the options.
bool looksLikeOption(const std::string &word) {
    return word.size() > 2 && word[0] == '-' && word[1] == '-' &&
           ((word[2] >= 'a' && word[2] <= 'z') || (word[2] >= 'A' && word[2] <= 'Z'));
}

Arguments parse(const std::vector<std::string> &args) {
    Arguments a;
    a.command = args.front();
    bool optionsEnded = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string &word = args[i];
        if (optionsEnded || !looksLikeOption(word)) {
            if (!optionsEnded && word == "--") {
                optionsEnded = true;
                continue;
            }
            a.values.push_back(word);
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
        if (name == "--separator")
            a.separator = value();
        else if (name == "--plot")
            a.plot = value();
        else if (name == "--json" && !inlineValue)
            a.json = true;
        else if (name == "--help" && !inlineValue)
            a.help = true;
        else
            throw UsageError("неизвестный ключ " + word);
    }
    return a;
}

int runCalculator(const Calculator &calc, const Arguments &a, std::ostream &out,
                  std::ostream &err) {
    if (a.json || a.plot)
        throw UsageError(std::string("ключи --json и --plot относятся только к stability"));
    if (static_cast<int>(a.values.size()) != calc.fields)
        throw UsageError(std::string(calc.name) + ": нужно текстов полей " +
                         std::to_string(calc.fields) + " (" + calc.fieldList + "), задано " +
                         std::to_string(a.values.size()));
    const std::string separator = a.separator.value_or(".");
    if (separator != "." && separator != ",")
        throw UsageError("разделитель может быть только \".\" или \",\"");

    // The result functions use the held separator, as in the windows; put back the caller's
    // afterwards, since tests run this inside one process.
    const std::string previous = calc::decimalSeparator();
    calc::setDecimalSeparator(separator);
    try {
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

} // namespace

int RunCli(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    if (args.empty()) {
        err << "zelmar-cli: не задана команда\n" << kUsage;
        return kExitUsage;
    }
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        out << helpText();
        return kExitOk;
    }
    try {
        const Arguments a = parse(args);
        if (a.help) {
            out << helpText();
            return kExitOk;
        }
        if (const Calculator *calc = findCalculator(a.command))
            return runCalculator(*calc, a, out, err);
        if (a.command == "stability") {
            if (a.separator)
                throw UsageError("ключ --separator относится только к калькуляторам");
            StabilityRequest request{a.values, a.json, a.plot.value_or("")};
            if (a.values.empty())
                throw UsageError("stability ждёт коэффициенты a0 a1 … an");
            return runStability(request, out, err);
        }
        throw UsageError("неизвестная команда " + a.command);
    } catch (const UsageError &e) {
        err << "zelmar-cli: " << e.message << '\n' << kUsage;
        return kExitUsage;
    }
}

} // namespace cli
