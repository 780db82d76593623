// The page's entry to the cores: one call per task, named as the zelmar-cli command, returning the
// report and the JSON exactly as zelmar-cli prints them, or its Russian message; the figures stay
// here and are drawn as SVG for whatever part of the plane the page asks for (zoom and pan).

#include "figures/core/discretefigures.h"
#include "figures/core/dpartitionfigures.h"
#include "figures/core/locusfigures.h"
#include "figures/core/stabilityfigures.h"
#include "figures/core/svgwriter.h"
#include "figures/core/transferfigures.h"
#include "report/discretereport.h"
#include "report/dpartitionreport.h"
#include "report/locusreport.h"
#include "report/rangereport.h"
#include "report/stabilityreport.h"
#include "report/transferreport.h"
#include "stability/discrete.h"
#include "stability/dpartition.h"
#include "stability/formula.h"
#include "stability/locus.h"
#include "stability/parametric.h"
#include "stability/range.h"

#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace {

using emscripten::val;

// Arguments that make no task: the message zelmar-cli prints after "zelmar-cli: ".
struct UsageProblem {
    // Reaches the page unchanged; only the messages of other exceptions pass through displayText.
    std::string message;
};

// What each task hands back to run. The json text already ends in its line break, and figures
// stays empty for margins and range, which draw nothing.
struct Result {
    std::string report;
    std::string json;
    std::vector<figures::Figure> figures;
};

// The figures of the last task, for figureSvg.
std::vector<figures::Figure> g_figures;

// The line split at blanks, as a shell splits the command's words.
std::vector<std::string> words(const std::string &line) {
    // Runs of blanks produce no empty words: "1  2 " gives "1" and "2". A line of blanks gives an
    // empty list, which the tasks report as a usage problem.
    std::vector<std::string> out;
    std::string word;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!word.empty())
                out.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // The last word has no blank after it to trigger the push in the loop.
    if (!word.empty())
        out.push_back(word);
    return out;
}

// platform::errorDisplayText without Qt: a message that ends in a letter or a digit gets its full
// stop. A non-ASCII last character (a Cyrillic letter, a quote mark) sorts after "." as in Qt.
std::string displayText(const std::string &message) {
    // The cast matters where char is signed: a UTF-8 byte of a Cyrillic letter would be negative
    // and sort before the full stop. A message ending in "." or ")" is returned unchanged, while
    // one ending in "5" gets its stop.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

Result stabilityTask(const std::vector<std::string> &w, const val &options) {
    if (w.empty())
        throw UsageProblem{"stability ждёт коэффициенты a0 a1 … an"};
    // A missing key reads as undefined, so isString() must come before as<std::string>(). Anything
    // but the text "compressed" leaves the ordinary scale.
    const bool compressed =
        options["scale"].isString() && options["scale"].as<std::string>() == "compressed";
    const stability::Polynomial p = stability::ParsePolynomial(w);
    const stability::Analysis a = stability::Analyze(p);
    return {report::StabilityReport(p, a),
            report::StabilityJson(p, a) + "\n",
            {figures::MikhailovFigure(p, a, compressed), figures::RootsFigure(p, a)}};
}

Result discreteTask(const std::vector<std::string> &w, const val &) {
    if (w.empty())
        throw UsageProblem{"discrete ждёт коэффициенты a0 a1 … an или формулу в z"};
    // The words may be coefficients or a formula in z. The closed-loop note that comes with the
    // polynomial goes into the report only, not into the JSON.
    const stability::DiscreteInput input = stability::ParseDiscrete(w);
    const stability::Polynomial &p = input.polynomial;
    const stability::DiscreteAnalysis a = stability::AnalyzeDiscrete(p);
    return {report::DiscreteReport(p, a, input.closedLoopNote),
            report::DiscreteJson(p, a) + "\n",
            {figures::DiscreteHodographFigure(p, a)}};
}

// A missing key and a value that is not a string both come back empty, which the callers take as
// "not given". A delay must therefore arrive as text such as "0.5"; the number 0.5 would be
// ignored.
std::string option(const val &options, const char *name) {
    const val v = options[name];
    return v.isString() ? v.as<std::string>() : std::string();
}

// Accepts the boolean true and the texts "1" and "true". Everything else counts as off, including
// the number 1 and a missing key.
bool flag(const val &options, const char *name) {
    const val v = options[name];
    return v.isTrue() ||
           (v.isString() && (v.as<std::string>() == "1" || v.as<std::string>() == "true"));
}

// Puts one blank between words, whatever spacing the line had, and returns an empty text for no
// words. The parsers thus get the whole formula even if it was typed with blanks, as in "p^3 + K".
std::string joined(const std::vector<std::string> &w) {
    std::string formula;
    for (const std::string &word : w)
        formula += (formula.empty() ? "" : " ") + word;
    return formula;
}

// nyquist, margins and bode, as cli/transfercommand.cpp runs them.
Result transferTask(const std::string &mode, const std::vector<std::string> &w,
                    const val &options) {
    if (w.empty())
        throw UsageProblem{mode + " ждёт передаточную функцию разомкнутой системы, например "
                                  "\"2/(p(p+1)(p+2))\""};
    const bool asymptotic = flag(options, "asymptotic");
    // Tested before anything is parsed, so a misplaced option is reported even when the formula is
    // wrong too.
    if (asymptotic && mode != "bode")
        throw UsageProblem{"ключ --asymptotic относится только к bode"};
    const std::string delayText = option(options, "delay");
    // The delay is kept as an exact rational number, and is 0 when the option is absent.
    const mpq_class delay =
        delayText.empty() ? mpq_class(0) : stability::ParseCoefficient(delayText);
    const stability::TransferFunction tf = stability::parseTransfer(joined(w), delay);
    if (mode == "nyquist") {
        const stability::NyquistResult n = stability::nyquist(tf);
        return {report::NyquistReport(tf, n),
                report::NyquistJson(tf, n) + "\n",
                {figures::NyquistFigure(tf, n)}};
    }
    // Needed by both remaining modes: margins reports only this result, while bode combines it
    // with its own. nyquist has already returned.
    const stability::MarginsResult m = stability::margins(tf);
    if (mode == "margins")
        return {report::MarginsReport(tf, m), report::MarginsJson(tf, m) + "\n", {}};
    const stability::BodeResult b = stability::bode(tf);
    return {report::BodeReport(tf, b, m),
            report::BodeJson(tf, b, m) + "\n",
            {figures::BodeFigure(tf, b, m, asymptotic)}};
}

// Shared by locus and dpartition; the mode serves only to name the command in the message.
std::string parameterFormula(const std::string &mode, const std::vector<std::string> &w) {
    const std::string formula = joined(w);
    if (formula.empty())
        throw UsageProblem{mode + " ждёт формулу, например \"K/(p(p+2)(p+4))\""};
    return formula;
}

// As cli/rangecommand.cpp: a formula in z is a discrete system's and asks for --discrete.
Result rangeTask(const std::vector<std::string> &w, const val &options) {
    const std::string text = joined(w);
    if (text.empty())
        throw UsageProblem{"range ждёт формулу, например \"p^3 + 5p^2 + 4p + K\""};
    const bool discrete = flag(options, "discrete");
    const stability::Formula formula = stability::ParseFormula(text);
    // The variable alone does not decide. A characteristic polynomial of degree 0 passes both
    // mismatch tests below and is left to the calls that follow. Otherwise "z^2 + K" is refused
    // without the discrete option, and "p^2 + K" is refused with it.
    const bool inZ = formula.variable == 'z' && formula.characteristic.degree() >= 1;
    if (discrete && !inZ && formula.characteristic.degree() >= 1)
        throw stability::ParseError(
            "Характеристический полином дискретной системы записывается в переменной z, а в "
            "формуле \"" +
                text + "\" переменная " + std::string(1, formula.variable),
            std::string(1, formula.variable));
    if (!discrete && inZ)
        throw stability::ParseError("Формула в переменной z — полином дискретной системы: "
                                    "её устойчивый диапазон даёт range --discrete",
                                    "z");
    const stability::ParametricPolynomial family =
        stability::toParametric(formula, option(options, "param"));
    // Both branches give the closed-loop note to the report and to the JSON, unlike discreteTask.
    if (discrete) {
        const stability::DiscreteRangeResult r = stability::discreteStableRange(family);
        return {report::DiscreteRangeReport(r, formula.closedLoopNote),
                report::DiscreteRangeJson(r, formula.closedLoopNote) + "\n",
                {}};
    }
    const stability::RangeResult r = stability::stableRange(family);
    return {report::RangeReport(r, formula.closedLoopNote),
            report::RangeJson(r, formula.closedLoopNote) + "\n",
            {}};
}

Result locusTask(const std::vector<std::string> &w, const val &options) {
    const std::string formula = parameterFormula("locus", w);
    // The formula goes to linearFamily as text together with the parameter's name, which is empty
    // if the page gave none. The "negative" option affects only the locus built from that family.
    const stability::LocusResult locus = stability::rootLocus(
        stability::linearFamily(formula, option(options, "param")), flag(options, "negative"));
    return {report::LocusReport(locus, formula),
            report::LocusJson(locus, formula) + "\n",
            {figures::LocusFigure(locus, formula)}};
}

// One parameter (named, or the formula's only one) or two ("A,B", or the formula's two).
// As cli/dpartitioncommand.cpp: one parameter or two, on the plane or on the unit circle
// (discrete), or the system at one point of the plane of two (at = "A=a,B=b").
Result dpartitionTask(const std::vector<std::string> &w, const val &options) {
    const std::string text = parameterFormula("dpartition", w);
    std::string param = option(options, "param"), first, second, atA, atB;
    const std::string at = option(options, "at");
    const bool discrete = flag(options, "discrete");
    // "A,B" becomes first = "A" and second = "B", while ",B", "A," and "A,B,C" are refused.
    // Clearing param afterwards keeps a rule the code below relies on: a non-empty param means
    // exactly one named parameter.
    if (const auto comma = param.find(','); comma != std::string::npos) {
        first = param.substr(0, comma);
        second = param.substr(comma + 1);
        if (first.empty() || second.empty() || second.find(',') != std::string::npos)
            throw UsageProblem{"--params задаёт два параметра через запятую: A,B"};
        param.clear();
    }
    if (!at.empty()) {
        if (!param.empty())
            throw UsageProblem{"ключ --at задаёт точку плоскости двух параметров"};
        try {
            // The names may still be empty here, if only the point was given. They are then taken
            // from the parsed point, so the two-parameter branch below is chosen.
            const stability::PlanePoint point = stability::parsePlanePoint(at, first, second);
            first = point.first;
            second = point.second;
            atA = point.a;
            atB = point.b;
        } catch (const std::invalid_argument &e) {
            // Rethrown as a usage problem, so that run marks a malformed point as a wrong argument
            // rather than a failed task.
            throw UsageProblem{e.what()};
        }
    }
    const stability::Formula formula = stability::ParseFormula(text);
    // Two names decide at once; without any name the formula must have exactly two parameters. A
    // formula in K and T with param "K" therefore takes the one-parameter path, as does an unnamed
    // formula with one or three parameters.
    const bool two = !first.empty() || (param.empty() && formula.parameters.size() == 2);
    if (!two) {
        const stability::ParametricPolynomial p = stability::toParametric(formula, param);
        // The discrete partition takes the family as parsed, while the continuous one needs it in
        // the form linearFamily returns.
        const stability::OneParameterPartition d =
            discrete ? stability::discreteOneParameterPartition(p)
                     : stability::oneParameterPartition(stability::linearFamily(p));
        return {report::OnePartitionReport(d, text),
                report::OnePartitionJson(d, text) + "\n",
                {figures::OnePartitionFigure(d, text)}};
    }
    const stability::TwoParameterPolynomial t = stability::toTwoParameter(formula, first, second);
    // atA is filled only from a parsed point, so it also tells whether a single point or the whole
    // plane was asked for.
    if (!atA.empty()) {
        const mpq_class va = stability::ParseCoefficient(atA),
                        vb = stability::ParseCoefficient(atB);
        // Putting both values into the family leaves a polynomial with plain coefficients, so the
        // point is analysed with the same functions as the stability and discrete commands. The
        // values stay exact rationals up to this step.
        const stability::Polynomial p = stability::Polynomial::fromCoefficients(t.at(va, vb));
        if (discrete) {
            const stability::DiscreteAnalysis a = stability::AnalyzeDiscrete(p);
            return {report::DiscretePointReport(t, va, vb, a),
                    report::DiscretePointJson(a) + "\n",
                    {figures::DiscreteHodographFigure(p, a)}};
        }
        const stability::Analysis a = stability::Analyze(p);
        // The hodograph is drawn with compression off here; the "scale" option is read only by
        // stabilityTask.
        return {report::PointReport(t, va, vb, a),
                report::PointJson(a) + "\n",
                {figures::MikhailovFigure(p, a, false), figures::RootsFigure(p, a)}};
    }
    const stability::TwoParameterPartition d = discrete
                                                   ? stability::discreteTwoParameterPartition(t)
                                                   : stability::twoParameterPartition(t);
    return {report::TwoPartitionReport(d, text),
            report::TwoPartitionJson(d, text) + "\n",
            {figures::TwoPartitionFigure(d, text)}};
}

// Gives the page a figure's initial view as a plain object. Its four edges are the ones figureSvg
// takes back, so zooming can start from these values.
val boxObject(const figures::Box &b) {
    val o = val::object();
    o.set("left", b.left);
    o.set("right", b.right);
    o.set("bottom", b.bottom);
    o.set("top", b.top);
    return o;
}

// {ok, report, json, figures: [{title, description, caption, view}]} or {ok: false, error, usage}.
val run(const std::string &mode, const std::string &line, const val &options) {
    val out = val::object();
    // Cleared before the task starts, so after a failure figureSvg returns an empty text instead
    // of a picture from the previous task.
    g_figures.clear();
    try {
        const std::vector<std::string> w = words(line);
        Result r;
        if (mode == "stability")
            r = stabilityTask(w, options);
        else if (mode == "discrete")
            r = discreteTask(w, options);
        else if (mode == "nyquist" || mode == "margins" || mode == "bode")
            r = transferTask(mode, w, options);
        else if (mode == "range")
            r = rangeTask(w, options);
        else if (mode == "locus")
            r = locusTask(w, options);
        else if (mode == "dpartition")
            r = dpartitionTask(w, options);
        else
            throw UsageProblem{"неизвестная команда " + mode};
        out.set("ok", true);
        out.set("report", r.report);
        out.set("json", r.json);
        val list = val::array();
        // The page receives only the texts and the initial view. A figure's position in this list
        // is the index that figureSvg expects, so the order must stay that of r.figures.
        for (const figures::Figure &f : r.figures) {
            val o = val::object();
            o.set("title", f.title);
            o.set("description", f.description);
            o.set("caption", f.caption);
            o.set("view", boxObject(f.view));
            list.call<void>("push", o);
        }
        out.set("figures", list);
        // Moved only after the loop above has read the figures; from here on they belong to
        // g_figures until the next run.
        g_figures = std::move(r.figures);
    } catch (const UsageProblem &e) {
        // UsageProblem does not derive from std::exception, so it needs this handler of its own.
        out.set("ok", false);
        out.set("usage", true);
        out.set("error", e.message);
    } catch (const std::exception &e) {
        out.set("ok", false);
        // False tells the page that the arguments made a task but parsing or computing it failed.
        out.set("usage", false);
        out.set("error", displayText(e.what()));
    }
    return out;
}

std::string figureSvg(int index, double left, double right, double bottom, double top, int width,
                      int height) {
    // The index refers to the last call of run. One that is negative or past the end gives an
    // empty text, as does any index after a task without figures.
    if (index < 0 || index >= static_cast<int>(g_figures.size()))
        return "";
    // Only the visible box and the pixel size change between calls, so zooming and panning do not
    // repeat the analysis.
    return figures::figureSvg(g_figures[index], {left, right, bottom, top}, width, height);
}

// Milliseconds per run of what zelmar-cli stability --json does (parse, analyse, the JSON), the
// median of `runs`: the benchmark's like-for-like figure against the native program.
double stabilityMilliseconds(const std::string &line, int runs) {
    std::vector<double> times;
    // Splitting the line stays outside the timed part. Nothing is caught here, unlike in run, so
    // the line must hold coefficients that ParsePolynomial accepts.
    const std::vector<std::string> w = words(line);
    // At least one run is made even for 0 or a negative count, so the median below has an element
    // to pick.
    for (int i = 0; i < std::max(1, runs); ++i) {
        const double start = emscripten_get_now();
        const stability::Polynomial p = stability::ParsePolynomial(w);
        const stability::Analysis a = stability::Analyze(p);
        const std::string json = report::StabilityJson(p, a);
        // The last term adds 0 to the time; it is there to make the stored value use json.
        times.push_back(emscripten_get_now() - start + 0 * json.size());
    }
    std::sort(times.begin(), times.end());
    // With an even count this is the upper of the two middle values: for 4 runs, index 2, the
    // third smallest.
    return times[times.size() / 2];
}

// The modes this build knows, so the page offers no other.
val modes() {
    // These names must match the ones run compares with; a name it does not know ends in its
    // unknown-command message.
    val list = val::array();
    for (const char *m :
         {"stability", "range", "locus", "dpartition", "nyquist", "margins", "bode", "discrete"})
        list.call<void>("push", std::string(m));
    return list;
}

} // namespace

// The quoted names are what the page's script calls on the module, so renaming one breaks the page
// even though the C++ still compiles.
EMSCRIPTEN_BINDINGS(zelmar) {
    emscripten::function("run", &run);
    emscripten::function("figureSvg", &figureSvg);
    emscripten::function("modes", &modes);
    emscripten::function("stabilityMilliseconds", &stabilityMilliseconds);
}
