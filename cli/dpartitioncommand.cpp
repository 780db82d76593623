/*
 * Studies how a formula's stability depends on one or two free parameters. The arguments are
 * reduced to a formula, parameter names and an optional point; the formula is then parsed and
 * takes one of three paths: a one-parameter partition, a two-parameter partition, or the analysis
 * of a single point. Each path has a continuous and a --discrete variant. Errors in the first try
 * block give kExitUsage, errors in the second kExitError.
 */
#include "cli/dpartitioncommand.h"

#include "cli/cli.h"
#include "cli/locuscommand.h"
#include "cli/plotoutput.h"
#include "cli/usage.h"
#include "figures/core/dpartitionfigures.h"
#include "platform/application.h"
#include "report/dpartitionreport.h"
#include "stability/analysis.h"
#include "stability/discrete.h"
#include "stability/dpartition.h"

#include <algorithm>
#include <ostream>

namespace cli {
namespace {

const char kUsage[] = "Использование: zelmar-cli dpartition ФОРМУЛА --param ИМЯ | --params A,B\n"
                      "                          [--at A=a,B=b] [--discrete] [--json]\n"
                      "                          [--plot ФАЙЛ [--size ШxВ]]\n"
                      "Подробнее: zelmar-cli --help\n";

// Cuts at the first mark and requires text on both sides. "A,B" gives "A" and "B", "A,B,C" gives
// "A" and "B,C", while ",B" and "A," throw with the message in what.
std::pair<std::string, std::string> splitPair(const std::string &text, char mark,
                                              const std::string &what) {
    const auto at = text.find(mark);
    if (at == std::string::npos || at == 0 || at + 1 == text.size())
        throw UsageError(what);
    return {text.substr(0, at), text.substr(at + 1)};
}

} // namespace

int runDPartition(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    // Looks through all the words, so --help wins over any mistake elsewhere in the line.
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        out << helpText();
        return kExitOk;
    }
    // --discrete is this command's own flag: D(z) and the unit circle.
    std::vector<std::string> rest;
    bool discrete = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // From "--" on, the words are copied as they are, marker included, so a later "--discrete"
        // is not taken as the flag.
        if (args[i] == "--") {
            rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        // Index 0 is the command word and stays in place for the parser. The flag itself is
        // removed because the option list passed to parseParameterArguments does not name it.
        if (args[i] == "--discrete" && i > 0)
            discrete = true;
        else
            rest.push_back(args[i]);
    }
    ParameterArguments a;
    // Empty means not given: first and second are the parameter names, atA and atB the point's
    // values, still as text. The choice of path below rests on this.
    std::string first, second, atA, atB;
    try {
        a = parseParameterArguments(rest, {"--param", "--params", "--at"});
        if (!a.param.empty() && !a.params.empty())
            throw UsageError("ключи --param и --params вместе не задаются");
        if (!a.params.empty())
            std::tie(first, second) =
                splitPair(a.params, ',', "--params задаёт два параметра через запятую: A,B");
        if (!a.at.empty()) {
            if (!a.param.empty())
                throw UsageError("ключ --at задаёт точку плоскости двух параметров");
            // The names that come back replace those from --params, which may be absent here. A
            // malformed point is rethrown as UsageError, so it ends as kExitUsage.
            try {
                const stability::PlanePoint point = stability::parsePlanePoint(a.at, first, second);
                first = point.first;
                second = point.second;
                atA = point.a;
                atB = point.b;
            } catch (const std::invalid_argument &e) {
                throw UsageError(e.what());
            }
            if (!a.plot.empty())
                throw UsageError("ключ --plot с --at не задаётся");
        }
    } catch (const UsageError &e) {
        err << "zelmar-cli: " << e.message << '\n' << kUsage;
        return kExitUsage;
    }
    try {
        const stability::Formula formula = stability::ParseFormula(a.formula);
        // Two parameters are meant when names were given, or when --param is absent and the
        // formula holds exactly two. A formula in K and T takes the plane path on its own, but
        // with --param K it takes the one-parameter path.
        const bool two = !first.empty() || (a.param.empty() && formula.parameters.size() == 2);
        if (!two) {
            const stability::ParametricPolynomial p = stability::toParametric(formula, a.param);
            // The discrete partition takes the polynomial directly; the continuous one first needs
            // it as a linear family.
            const stability::OneParameterPartition d =
                discrete ? stability::discreteOneParameterPartition(p)
                         : stability::oneParameterPartition(stability::linearFamily(p));
            if (!a.plot.empty())
                writeFigure(figures::OnePartitionFigure(d, a.formula), a.plot, a.size);
            out << (a.json ? report::OnePartitionJson(d, a.formula) + "\n"
                           : report::OnePartitionReport(d, a.formula));
            return kExitOk;
        }
        const stability::TwoParameterPolynomial t =
            stability::toTwoParameter(formula, first, second);
        // Only --at fills atA. Putting both values into the coefficients leaves an ordinary
        // polynomial, so the point goes through the same analysis as one without parameters.
        if (!atA.empty()) {
            const mpq_class va = stability::ParseCoefficient(atA),
                            vb = stability::ParseCoefficient(atB);
            const stability::Polynomial p = stability::Polynomial::fromCoefficients(t.at(va, vb));
            if (discrete) {
                const stability::DiscreteAnalysis an = stability::AnalyzeDiscrete(p);
                out << (a.json ? report::DiscretePointJson(an) + "\n"
                               : report::DiscretePointReport(t, va, vb, an));
                return kExitOk;
            }
            const stability::Analysis an = stability::Analyze(p);
            out << (a.json ? report::PointJson(an) + "\n" : report::PointReport(t, va, vb, an));
            return kExitOk;
        }
        const stability::TwoParameterPartition d = discrete
                                                       ? stability::discreteTwoParameterPartition(t)
                                                       : stability::twoParameterPartition(t);
        // Written before the report, so a failed write leaves out empty.
        if (!a.plot.empty())
            writeFigure(figures::TwoPartitionFigure(d, a.formula), a.plot, a.size);
        out << (a.json ? report::TwoPartitionJson(d, a.formula) + "\n"
                       : report::TwoPartitionReport(d, a.formula));
        return kExitOk;
    } catch (const std::exception &e) {
        err << platform::errorDisplayText(e.what()) << '\n';
        return kExitError;
    }
}

} // namespace cli
