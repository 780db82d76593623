/*
 * Parses the words into a polynomial, analyses it, optionally writes its hodograph and prints one
 * report.
 */
#include "cli/discretecommand.h"

#include "cli/cli.h"
#include "figures/core/discretefigures.h"
#include "platform/application.h"
#include "report/discretereport.h"

#include <ostream>

namespace cli {

int runDiscrete(const DiscreteRequest &request, std::ostream &out, std::ostream &err) {
    // Checked before any work and outside the try, so the UsageError reaches RunCli and ends as
    // kExitUsage.
    if (!request.plotPath.empty())
        checkPlotName(request.plotPath);
    try {
        const stability::DiscreteInput input = stability::ParseDiscrete(request.words);
        const stability::Polynomial &p = input.polynomial;
        const stability::DiscreteAnalysis a = stability::AnalyzeDiscrete(p);
        // The figure goes first: if writing it fails, no report is printed.
        if (!request.plotPath.empty())
            writeFigure(figures::DiscreteHodographFigure(p, a), request.plotPath, request.plotSize);
        out << (request.json ? report::DiscreteJson(p, a) + "\n"
                             : report::DiscreteReport(p, a, input.closedLoopNote));
        return kExitOk;
    } catch (const std::exception &e) {
        err << platform::errorDisplayText(e.what()) << '\n';
        return kExitError;
    }
}

} // namespace cli
