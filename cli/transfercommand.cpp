/*
 * Runs the frequency commands nyquist, margins and bode on one open-loop transfer function.
 * Combinations of options that make no sense are refused first by throwing UsageError to the
 * caller. After that the formula and the delay are parsed, the command's analysis is run, the
 * figure is saved if asked for, and the report or JSON is printed last. Exceptions from this
 * second part become a message on err and kExitError.
 */
#include "cli/transfercommand.h"

#include "cli/cli.h"
#include "cli/usage.h"
#include "figures/core/transferfigures.h"
#include "platform/application.h"
#include "report/transferreport.h"

#include <ostream>

namespace cli {

bool isTransferCommand(const std::string &command) {
    return command == "nyquist" || command == "margins" || command == "bode";
}

int runTransfer(const TransferRequest &request, std::ostream &out, std::ostream &err) {
    // These checks stand outside the try, so the caller has to catch UsageError; the handler below
    // takes only std::exception.
    if (request.words.empty())
        throw UsageError(request.command +
                         " ждёт передаточную функцию разомкнутой системы, например "
                         "\"2/(p(p+1)(p+2))\"");
    if (!request.plotPath.empty() && request.command == "margins")
        throw UsageError("у margins нет графика: --plot относится к nyquist и bode");
    if (request.asymptotic && request.command != "bode")
        throw UsageError("ключ --asymptotic относится только к bode");
    if (!request.plotPath.empty())
        checkPlotName(request.plotPath);
    try {
        std::string formula;
        for (const std::string &word : request.words)
            formula += (formula.empty() ? "" : " ") + word;
        // No delay is an exact zero. The parsing is inside the try, so a std::exception from a bad
        // delay ends with kExitError, not as a usage error.
        const mpq_class delay =
            request.delay.empty() ? mpq_class(0) : stability::ParseCoefficient(request.delay);
        const stability::TransferFunction w = stability::parseTransfer(formula, delay);
        if (request.command == "nyquist") {
            const stability::NyquistResult n = stability::nyquist(w);
            // Saved before anything is printed, so a failed write leaves out without a report.
            if (!request.plotPath.empty())
                writeFigure(figures::NyquistFigure(w, n), request.plotPath, request.plotSize);
            out << (request.json ? report::NyquistJson(w, n) + "\n" : report::NyquistReport(w, n));
        } else if (request.command == "margins") {
            const stability::MarginsResult m = stability::margins(w);
            out << (request.json ? report::MarginsJson(w, m) + "\n" : report::MarginsReport(w, m));
        } else {
            // The last branch takes whatever is neither nyquist nor margins, so the command must
            // have passed isTransferCommand. The margins are computed here as well because the
            // Bode figure and both report forms use them.
            const stability::MarginsResult m = stability::margins(w);
            const stability::BodeResult b = stability::bode(w);
            if (!request.plotPath.empty())
                writeFigure(figures::BodeFigure(w, b, m, request.asymptotic), request.plotPath,
                            request.plotSize);
            out << (request.json ? report::BodeJson(w, b, m) + "\n" : report::BodeReport(w, b, m));
        }
        return kExitOk;
    } catch (const std::exception &e) {
        err << platform::errorDisplayText(e.what()) << '\n';
        return kExitError;
    }
}

} // namespace cli
