#include "cli/stabilitycommand.h"

#include "cli/cli.h"
#include "figures/core/stabilityfigures.h"
#include "platform/application.h"
#include "report/stabilityreport.h"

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
        const stability::Polynomial p = stability::ParsePolynomial(request.coefficients);
        const stability::Analysis a = stability::Analyze(p);
        if (!request.plotPath.empty())
            WriteMikhailovPlot(p, a, request.plotPath, request.compressed, request.plotSize);
        out << (request.json ? report::StabilityJson(p, a) + "\n" : report::StabilityReport(p, a));
        return kExitOk;
    } catch (const std::exception &e) {
        err << platform::errorDisplayText(e.what()) << '\n';
        return kExitError;
    }
}

} // namespace cli
