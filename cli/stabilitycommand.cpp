#include "cli/stabilitycommand.h"

#include "cli/cli.h"
#include "figures/core/stabilityfigures.h"
#include "platform/application.h"
#include "report/stabilityreport.h"
#include "stability/formula.h"

#include <ostream>

namespace cli {

void WriteMikhailovPlot(const stability::Polynomial &p, const stability::Analysis &a,
                        const std::string &path, bool compressed, PlotSize size) {
    writeFigure(figures::MikhailovFigure(p, a, compressed), path, size);
}

int runStability(const StabilityRequest &request, std::ostream &out, std::ostream &err) {
    if (!request.plotPath.empty())
        checkPlotName(request.plotPath);
    try {
        // One formula, "(p+1)(p+2)(p+3)" or an open loop "10/(p(p+1))", in place of the
        // coefficients; an open loop is closed to D + N, said after the polynomial's line. Words
        // with neither a variable nor a parenthesis stay coefficients, so "1 abc" is a mistyped
        // coefficient rather than a formula in a, b and c.
        std::string joined, closedLoopNote;
        for (const std::string &word : request.coefficients)
            joined += (joined.empty() ? "" : " ") + word;
        stability::Polynomial p;
        if (stability::looksLikeFormula(joined) &&
            joined.find_first_of("psz()") != std::string::npos) {
            const stability::Formula formula = stability::ParseFormula(joined);
            p = stability::toPolynomial(formula);
            closedLoopNote = formula.closedLoopNote;
        } else {
            p = stability::ParsePolynomial(request.coefficients);
        }
        const stability::Analysis a = stability::Analyze(p);
        if (!request.plotPath.empty())
            WriteMikhailovPlot(p, a, request.plotPath, request.compressed, request.plotSize);
        std::string text = request.json ? report::StabilityJson(p, a) + "\n"
                                        : report::StabilityReport(p, a);
        if (!request.json && !closedLoopNote.empty())
            text.insert(text.find('\n') + 1, closedLoopNote + "\n");
        out << text;
        return kExitOk;
    } catch (const std::exception &e) {
        err << platform::errorDisplayText(e.what()) << '\n';
        return kExitError;
    }
}

} // namespace cli
