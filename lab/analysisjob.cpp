/*
 * Reads one line of text, picks the analysis its content calls for and fills one outcome with
 * numbers and ready figures. analyseText prepares the outcome and hands it to analyse, which
 * splits coefficients into words or parses a formula, then passes the work on by variable,
 * parameter count and requested mode. Failures travel up as exceptions and become the outcome's
 * error text in analyseText. The helpers finish their results before handing them over as shared
 * pointers to const, so an exception in a helper leaves no half-filled result in the outcome.
 */
#include "lab/analysisjob.h"

#include "figures/core/discretefigures.h"
#include "figures/core/dpartitionfigures.h"
#include "figures/core/locusfigures.h"
#include "figures/core/transferfigures.h"
#include "platform/core/plural.h"
#include "stability/parametric.h"
#include "stability/transfer.h"

#include <QRegularExpression>

#include <cmath>
#include <numbers>

namespace lab {
namespace {

// A run of whitespace and semicolons is one separator and empty parts are dropped: "1; 2 3" gives
// "1", "2" and "3", and blank text gives no words. A comma does not separate and stays inside its
// word.
std::vector<std::string> wordsOf(const QString &text) {
    std::vector<std::string> words;
    for (const QString &w :
         text.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts))
        words.push_back(w.toStdString());
    return words;
}

// The range is computed outside the try, so a failure there ends the whole run. A failure in the
// locus, the partition or their figures costs just that pair and leaves its message in notLinear.
std::shared_ptr<const ParameterResult> oneParameter(const stability::Formula &f) {
    auto r = std::make_shared<ParameterResult>();
    r->formula = f.text;
    r->closedLoopNote = f.closedLoopNote;
    const stability::ParametricPolynomial c = stability::toParametric(f);
    r->characteristicText = stability::parametricText(c, f.variable);
    r->range = stability::stableRange(c);
    // The locus and the D-partition need D + K·N; a parameter in a higher power has the range
    // alone.
    try {
        const stability::LinearFamily family = stability::linearFamily(c);
        r->locus = stability::rootLocus(family);
        r->partition = stability::oneParameterPartition(family);
        r->locusFigure = figures::LocusFigure(*r->locus, f.text);
        r->partitionFigure = figures::OnePartitionFigure(*r->partition, f.text);
    } catch (const std::exception &e) {
        // The locus may already be stored when a later step throws, so both are emptied: a reader
        // finds the pair or neither.
        r->locus.reset();
        r->partition.reset();
        r->notLinear = e.what();
    }
    return r;
}

// Nothing is caught here, unlike with one parameter: the partition is the heart of the result, so
// its failure fails the run.
std::shared_ptr<const RegionResult> twoParameters(const stability::Formula &f) {
    auto r = std::make_shared<RegionResult>();
    r->formula = f.text;
    r->closedLoopNote = f.closedLoopNote;
    r->characteristicText = f.characteristicText;
    r->partition = stability::twoParameterPartition(stability::toTwoParameter(f));
    r->figure = figures::TwoPartitionFigure(r->partition, f.text);
    return r;
}

// A blank delay leaves τ at zero. τ goes into parseTransfer with the text, so the hodograph, the
// margins and the Bode data all come from the same w.
std::shared_ptr<const TransferResult> transfer(const std::string &text, const QString &delay) {
    mpq_class tau = 0;
    if (!delay.trimmed().isEmpty()) {
        try {
            tau = stability::ParseCoefficient(delay.trimmed().toStdString());
        } catch (const std::exception &e) {
            // The prefix tells the user that the delay field is at fault and not the formula; the
            // text passed along is the field's too.
            throw stability::ParseError(std::string("Запаздывание τ: ") + e.what(),
                                        delay.toStdString());
        }
    }
    auto r = std::make_shared<TransferResult>();
    r->w = stability::parseTransfer(text, tau);
    r->nyquist = stability::nyquist(r->w);
    r->margins = stability::margins(r->w);
    r->bode = stability::bode(r->w);
    r->nyquistFigure = figures::NyquistFigure(r->w, r->nyquist);
    r->bodeFigure = figures::BodeFigure(r->w, r->bode, r->margins, false);
    r->asymptoticFigure = figures::BodeFigure(r->w, r->bode, r->margins, true);
    return r;
}

std::shared_ptr<const DiscreteResult> discrete(const std::vector<std::string> &words) {
    auto r = std::make_shared<DiscreteResult>();
    stability::DiscreteInput in = stability::ParseDiscrete(words);
    r->polynomial = std::move(in.polynomial);
    r->closedLoopNote = std::move(in.closedLoopNote);
    r->analysis = stability::AnalyzeDiscrete(r->polynomial);
    r->rootsFigure = zRootsFigure(r->polynomial, r->analysis);
    r->hodographFigure = figures::DiscreteHodographFigure(r->polynomial, r->analysis);
    return r;
}

// Each branch sets out.mode before the call that may throw, so a failed run still reports how the
// line was read. Where ParseFormula throws or there are too many parameters, the requested mode
// stands.
void analyse(AnalysisOutcome &out, Mode requested) {
    const std::string text = out.text.toStdString();
    if (!stability::looksLikeFormula(text)) {
        const std::vector<std::string> words = wordsOf(out.text);
        if (requested == Mode::Discrete) {
            out.mode = Mode::Discrete;
            out.discrete = discrete(words);
            return;
        }
        // Bare coefficients name no parameter and no open loop, so a Parameter or Transfer request
        // is read as Polynomial here.
        out.mode = Mode::Polynomial;
        stability::Polynomial p = stability::ParsePolynomial(words);
        // Analyze has to read p before it is moved into the outcome.
        out.analysis = stability::Analyze(p);
        out.polynomial = std::move(p);
        return;
    }
    const stability::Formula f = stability::ParseFormula(text);
    // Tested before the parameters are counted, so a formula in z takes the discrete path however
    // many it has.
    if (f.variable == 'z') {
        out.mode = Mode::Discrete;
        // The formula goes in unsplit, as a single word with any spaces it holds.
        out.discrete = discrete({text});
        return;
    }
    if (f.parameters.size() > 2) {
        std::string names;
        for (const std::string &n : f.parameters)
            names += (names.empty() ? "" : ", ") + n;
        throw stability::ParseError(
            "В формуле " +
                platform::Counted(int(f.parameters.size()), "параметр", "параметра", "параметров") +
                " (" + names + "): исследуются один или два параметра.",
            text);
    }
    if (f.parameters.size() == 1) {
        out.mode = Mode::Parameter;
        out.parameter = oneParameter(f);
        return;
    }
    if (f.parameters.size() == 2) {
        out.mode = Mode::Parameter;
        out.region = twoParameters(f);
        return;
    }
    // No parameters are left at this point and the variable is not z, so the user's choice
    // decides. Any request other than Transfer, Discrete included, falls through to the polynomial
    // reading.
    if (requested == Mode::Transfer) {
        out.mode = Mode::Transfer;
        out.transfer = transfer(text, out.delay);
        return;
    }
    out.mode = Mode::Polynomial;
    stability::Polynomial p = stability::toPolynomial(f);
    out.analysis = stability::Analyze(p);
    out.polynomial = std::move(p);
    out.closedLoopNote = f.closedLoopNote;
}

} // namespace

AnalysisOutcome analyseText(const QString &text, Mode requested, const QString &delay) {
    AnalysisOutcome out;
    out.text = text;
    out.delay = delay;
    out.mode = requested;
    try {
        analyse(out, requested);
        out.error.clear();
    } catch (const std::exception &e) {
        // An outcome with an error carries no results, whatever was stored before the exception;
        // text, delay and mode are kept.
        out.polynomial.reset();
        out.analysis.reset();
        out.parameter.reset();
        out.region.reset();
        out.transfer.reset();
        out.discrete.reset();
        out.error = e.what();
        // An error that says nothing would read as success.
        if (out.error.empty())
            out.error = "Ошибка расчёта";
    }
    return out;
}

figures::Figure zRootsFigure(const stability::Polynomial &p, const stability::DiscreteAnalysis &a) {
    figures::Figure f;
    f.title = "Корни D(z) = " + stability::PolynomialTextIn(p, 'z') + " на плоскости z";
    f.xAxisName = "Re z";
    f.yAxisName = "Im z";
    f.equalScale = true;
    figures::Curve circle;
    constexpr int kSteps = 360;
    // The <= gives 361 points, the last at t = 2π over the first, which closes the circle; i = 90
    // gives (0, 1).
    for (int i = 0; i <= kSteps; ++i) {
        const double t = 2 * std::numbers::pi * i / kSteps;
        circle.points.push_back({std::cos(t), std::sin(t)});
    }
    f.curves.push_back(std::move(circle));
    figures::Box box;
    // These corners keep the whole circle in view even when the roots lie near its centre or there
    // are none.
    box.include({-1, -1});
    box.include({1, 1});
    int total = 0;
    for (const stability::Root &r : a.roots) {
        // Added before the finiteness test, so a root that cannot be drawn still counts in the
        // description. A double root at 0.5 adds 2 and gets one marker, labelled ×2.
        total += r.multiplicity;
        if (!std::isfinite(r.re) || !std::isfinite(r.im))
            continue;
        figures::Marker m;
        m.at = {r.re, r.im};
        if (r.multiplicity > 1)
            m.label = "×" + std::to_string(r.multiplicity);
        f.markers.push_back(m);
        box.include(m.at);
    }
    f.view = box.padded(0.12, 1.0);
    f.caption = "Внутри единичной окружности: " + std::to_string(a.inside) +
                ", на окружности: " + std::to_string(a.onCircle) +
                ", вне её: " + std::to_string(a.outside);
    f.description =
        "Корни на плоскости z: " + platform::Counted(total, "корень", "корня", "корней") +
        ", единичная окружность проведена. " + f.caption + ".";
    return f;
}

} // namespace lab
