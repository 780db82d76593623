// What a student types into the workbench's line, under arbitrary input: the formula reader, then
// the analysis of a polynomial with numbers only (and of an open loop's frequency criteria, or of
// D(z) as a sampled system), or the stable range of a one-parameter family, and their reports.
// Refusals are the system's own errors (ParseError, TooLargeError) and nothing else; a result must
// hold together (the counts add up to the degree, the verdict follows them, the written polynomial
// reads back as itself). A broken property aborts with the input, so libFuzzer keeps it as a crash.

#include "fuzz/property.h"
#include "report/discretereport.h"
#include "report/rangereport.h"
#include "report/stabilityreport.h"
#include "report/transferreport.h"
#include "stability/algebraic.h"
#include "stability/analysis.h"
#include "stability/bode.h"
#include "stability/discrete.h"
#include "stability/formula.h"
#include "stability/margins.h"
#include "stability/nyquist.h"
#include "stability/parametric.h"
#include "stability/range.h"
#include "stability/transfer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

using namespace stability;
using fuzz::broken;
using fuzz::quoted;

namespace {

// Runs step; the system's refusals end the input quietly, any other exception is a fault.
template <class Step> bool refusedOr(const char *what, const std::string &input, Step step) {
    try {
        step();
        return false;
    } catch (const ParseError &) {
        return true;
    } catch (const TooLargeError &) {
        return true;
    } catch (const std::exception &e) {
        broken(what, quoted(input) + " threw " + e.what());
    }
}

void checkAnalysis(const std::string &input, const Polynomial &p, const Analysis &a) {
    const int n = p.degree();
    if (a.right + a.imaginary + a.left != n || a.right < 0 || a.imaginary < 0 || a.left < 0)
        broken("the counts add up to the degree", quoted(input));
    if (a.stable != (a.right == 0 && a.imaginary == 0))
        broken("stable means no root right of or on the axis", quoted(input));
    if ((a.verdict == Verdict::Stable) != a.stable)
        broken("the verdict follows the counts", quoted(input));
    int multiplicities = 0;
    for (const Root &r : a.roots)
        multiplicities += r.multiplicity;
    if (multiplicities != n)
        broken("the roots with their multiplicities number the degree", quoted(input));
    if (a.mikhailovQuarterTurns != a.left - a.right && a.imaginary == 0)
        broken("the hodograph turns by left - right quarter-turns", quoted(input));
}

void checkRange(const std::string &input, const RangeResult &r) {
    if (r.intervals.size() != r.boundaries.size() + 1)
        broken("the boundaries split the line into one interval more", quoted(input));
    for (std::size_t i = 0; i + 1 < r.boundaries.size(); ++i)
        if (compare(r.boundaries[i].value, r.boundaries[i + 1].value) >= 0)
            broken("the boundaries ascend", quoted(input));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string input(reinterpret_cast<const char *>(data), size);
    Formula formula;
    if (refusedOr("the formula reader refuses with its own errors", input,
                  [&] { formula = ParseFormula(input); }))
        return 0;

    // The polynomial as the report writes it reads back as the same text, where the text itself
    // stays within the reader's bounds.
    if (formula.parameters.size() <= 1 && formula.characteristicText.size() <= 1000) {
        Formula again;
        if (refusedOr("the written polynomial reads back", formula.characteristicText,
                      [&] { again = ParseFormula(formula.characteristicText); }))
            broken("the written polynomial reads back",
                   quoted(input) + " wrote " + quoted(formula.characteristicText));
        if (again.characteristicText != formula.characteristicText)
            broken("the written polynomial reads back as itself",
                   quoted(input) + " wrote " + quoted(formula.characteristicText) + ", then " +
                       quoted(again.characteristicText));
    }

    if (formula.parameters.empty()) {
        Polynomial p;
        if (refusedOr("a polynomial with numbers only", input, [&] { p = toPolynomial(formula); }))
            return 0;
        Analysis a;
        if (refusedOr("the analysis refuses with its own errors", input, [&] { a = Analyze(p); }))
            return 0;
        checkAnalysis(input, p, a);
        refusedOr("the report is written", input, [&] {
            (void)report::StabilityReport(p, a);
            (void)report::StabilityJson(p, a);
        });
        if (formula.openLoop)
            refusedOr("the frequency criteria refuse with their own errors", input, [&] {
                const TransferFunction w = parseTransfer(input);
                const NyquistResult n = nyquist(w);
                const MarginsResult m = margins(w);
                const BodeResult b = bode(w);
                (void)report::NyquistReport(w, n);
                (void)report::MarginsReport(w, m);
                (void)report::BodeJson(w, b, m);
            });
        if (formula.variable == 'z') {
            DiscreteAnalysis d;
            if (refusedOr("the sampled system refuses with its own errors", input,
                          [&] { d = AnalyzeDiscrete(ParseDiscrete({input}).polynomial); }))
                return 0;
            if (d.inside + d.onCircle + d.outside != d.degree)
                broken("the counts about the unit circle add up to the degree", quoted(input));
            refusedOr("the sampled system's report is written", input,
                      [&] { (void)report::DiscreteReport(p, d); });
        }
        return 0;
    }
    if (formula.parameters.size() == 1 && formula.variable != 'z') {
        ParametricPolynomial family;
        if (refusedOr("a one-parameter family", input, [&] { family = toParametric(formula); }))
            return 0;
        RangeResult r;
        if (refusedOr("the range refuses with its own errors", input,
                      [&] { r = stableRange(family); }))
            return 0;
        checkRange(input, r);
        refusedOr("the range report is written", input, [&] {
            (void)report::RangeReport(r, formula.closedLoopNote);
            (void)report::RangeJson(r, formula.closedLoopNote);
        });
    }
    return 0;
}
