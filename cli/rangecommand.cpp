/*
 * Runs the range command: finds for which values of one parameter the system of a formula is
 * stable. The words are parsed into RangeArguments, the formula is read, and its variable is
 * compared with the --discrete flag before the formula becomes a polynomial family in the
 * parameter. The flag then picks the discrete or the continuous computation, each with its own
 * report and JSON form. Usage errors and computation errors are caught separately and give
 * different exit statuses.
 */
#include "cli/rangecommand.h"

#include "cli/cli.h"
#include "cli/options.h"
#include "cli/usage.h"
#include "platform/application.h"
#include "report/rangereport.h"
#include "stability/formula.h"
#include "stability/parametric.h"
#include "stability/range.h"

#include <algorithm>
#include <ostream>

namespace cli {
namespace {

const char kRangeUsage[] = "Использование: zelmar-cli range ФОРМУЛА [--param ИМЯ] [--discrete] "
                           "[--json]\n"
                           "Подробнее: zelmar-cli --help\n";

struct RangeArguments {
    std::string formula; // the words joined by blanks, so an unquoted formula reads as typed
    std::string param;
    bool discrete = false, json = false;
};

RangeArguments parseRangeArguments(const std::vector<std::string> &args) {
    RangeArguments a;
    bool optionsEnded = false;
    // Starts at 1 because args[0] is the command's own name.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string &word = args[i];
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || !looksLikeOption(word)) {
            // Words that are not options are gathered in their order, even with options between
            // them: "p^2" "--json" "+ K" gives "p^2 + K".
            a.formula += (a.formula.empty() ? "" : " ") + word;
            continue;
        }
        const OptionWord option = splitOption(word);
        if (option.name == "--param") {
            // May move i on to the next argument, which is then not read again as a formula word.
            a.param = optionValue(option, args, i);
            if (a.param.empty())
                throw UsageError("ключу --param нужно значение");
        } else if (option.name == "--json" && !option.inlineValue) {
            a.json = true;
        } else if (option.name == "--discrete" && !option.inlineValue) {
            // The flags count only without "="; "--discrete=1" falls to the next branch, which
            // says that the key takes no value instead of calling it foreign to range.
            a.discrete = true;
        } else if (option.name == "--json" || option.name == "--discrete") {
            throw UsageError("ключ " + option.name + " не принимает значения");
        } else {
            throw UsageError("ключ " + option.name + " к range не относится");
        }
    }
    if (a.formula.empty())
        throw UsageError("range ждёт формулу, например \"p^3 + 5p^2 + 4p + K\"");
    return a;
}

} // namespace

int runRange(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    // Tested before parsing, so a request for help succeeds even when the other arguments are
    // wrong or the formula is absent.
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        out << helpText();
        return kExitOk;
    }
    RangeArguments a;
    // UsageError is not a std::exception, so it must be caught here to give kExitUsage and the
    // usage lines.
    try {
        a = parseRangeArguments(args);
    } catch (const UsageError &e) {
        err << "zelmar-cli: " << e.message << '\n' << kRangeUsage;
        return kExitUsage;
    }
    try {
        const stability::Formula formula = stability::ParseFormula(a.formula);
        // The variable matters only from degree 1 on. A characteristic of lower degree passes both
        // checks below, whichever variable the formula reports.
        const bool inZ = formula.variable == 'z' && formula.characteristic.degree() >= 1;
        // The flag and the variable must agree: with --discrete a polynomial in p is refused here,
        // and without it one in z is refused by the next check. Otherwise the roots would be
        // tested against the wrong region, the half-plane instead of the unit circle or the
        // reverse.
        if (a.discrete && !inZ && formula.characteristic.degree() >= 1)
            throw stability::ParseError(
                "Характеристический полином дискретной системы записывается в переменной z, а в "
                "формуле \"" +
                    a.formula + "\" переменная " + std::string(1, formula.variable),
                std::string(1, formula.variable));
        if (!a.discrete && inZ)
            throw stability::ParseError("Формула в переменной z — полином дискретной системы: "
                                        "её устойчивый диапазон даёт range --discrete",
                                        "z");
        // An empty a.param means that no --param was given.
        const stability::ParametricPolynomial family = stability::toParametric(formula, a.param);
        if (a.discrete) {
            const stability::DiscreteRangeResult r = stability::discreteStableRange(family);
            out << (a.json ? report::DiscreteRangeJson(r, formula.closedLoopNote) + "\n"
                           : report::DiscreteRangeReport(r, formula.closedLoopNote));
        } else {
            const stability::RangeResult r = stability::stableRange(family);
            out << (a.json ? report::RangeJson(r, formula.closedLoopNote) + "\n"
                           : report::RangeReport(r, formula.closedLoopNote));
        }
        return kExitOk;
    } catch (const std::exception &e) {
        err << platform::errorDisplayText(e.what()) << '\n';
        return kExitError;
    }
}

} // namespace cli
