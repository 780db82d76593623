/*
 * Turns a Figure into one string of SVG markup. figureSvg fixes the plot rectangle and the shown
 * view, then calls the drawing functions in painting order, and each appends to the same Writer,
 * so later calls cover earlier ones. Every position in the plane passes through toScreen, and from
 * there on the code works in pixels with y running down. One LabelSpace is shared by the axes, the
 * texts and the marks: whichever asks first keeps its place, so the order of those calls is also
 * the priority of the labels. Text sizes come from the estimate in textWidth, on which wrapping,
 * centring and overlap tests rest.
 */
#include "figures/core/svgwriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace figures {
namespace {

// The colours of figures/render.cpp.
const char kGrid[] = "#e1e1e1";
const char kAxis[] = "#5a5a5a";
const char kImaginaryAxis[] = "#c82828";
const char kCurve[] = "#1450c8";
const char kMarker[] = "#000000";
const char kQuadrant[] = "#96aad2";

constexpr double kFont = 12;      // pixels, the panes' default font
constexpr double kAdvance = 0.56; // an average character's width in Liberation Sans, in ems
constexpr double kAscent = 0.905; // Liberation Sans
constexpr double kLineHeight = 1.15;

// A position or offset in pixels, y running down, kept apart from Point, which holds plane
// coordinates.
struct S {
    double x = 0;
    double y = 0;
};

// A pixel rectangle whose bottom is the larger y.
struct Rect {
    double left, top, width, height;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
    // The comparisons are strict, so two boxes that merely share an edge do not count as
    // overlapping.
    bool intersects(const Rect &o) const {
        return left < o.right() && o.left < right() && top < o.bottom() && o.top < bottom();
    }
    bool contains(const Rect &o) const {
        return o.left >= left && o.right() <= right() && o.top >= top && o.bottom() <= bottom();
    }
};

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx): "ось" is 6 bytes but gives
// 3. Counting bytes would make Cyrillic labels look twice as wide.
int characters(const std::string &text) {
    int n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

// Ten characters at 12 pixels give 10 * 12 * 0.56 = 67.2, and about 71.9 in bold.
double textWidth(const std::string &text, double size, bool bold = false) {
    return characters(text) * size * (bold ? kAdvance * 1.07 : kAdvance);
}

// Each input character is handled once, so the ampersands of the entities written here are not
// escaped again. Bytes of multi-byte characters pass through unchanged. The apostrophe can stay
// because the attributes are written in double quotes.
std::string escaped(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Two decimals with the trailing zeros cut to keep the document short: 12.50 becomes "12.5" and
// 3.00 becomes "3". A value that is not finite becomes 0, since "nan" or "inf" would spoil the
// attribute it is written into.
std::string num(double v) {
    if (!std::isfinite(v))
        v = 0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    std::string s = buffer;
    // The decimal point stops this loop, so zeros of the integer part survive: "100.00" goes to
    // "100." and then "100".
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    // A small negative such as -0.001 prints as "-0.00" and is reduced to "-0" by now.
    return s == "-0" ? "0" : s;
}

// Linear in both directions with y turned over, so view.bottom lands on the plot's lower edge.
// With a view from 0 to 10 on a plot at left 70 and 810 wide, x = 5 gives 475. Points outside the
// view map outside the plot and are not clamped.
S toScreen(const Rect &plot, const Box &view, Point p) {
    // A view without extent is treated as 1 wide or high, which avoids a division by zero.
    const double w = view.width() > 0 ? view.width() : 1;
    const double h = view.height() > 0 ? view.height() : 1;
    return {plot.left + (p.x - view.left) / w * plot.width,
            plot.bottom() - (p.y - view.bottom) / h * plot.height};
}

// Collects the document in `out`. Other functions also append raw markup to it directly, so the
// order of calls is the order of painting.
class Writer {
public:
    std::string out;

    // `extra` goes into the tag unescaped and has to bring its own leading space and quotes.
    void line(S a, S b, const char *colour, double width, const char *extra = "") {
        out += "<line x1=\"" + num(a.x) + "\" y1=\"" + num(a.y) + "\" x2=\"" + num(b.x) +
               "\" y2=\"" + num(b.y) + "\" stroke=\"" + colour + "\" stroke-width=\"" + num(width) +
               "\"" + extra + "/>\n";
    }
    // `at` is the left end of the baseline, as QPainter::drawText takes it.
    void text(S at, const std::string &text, const char *colour, double size = kFont,
              bool bold = false, const char *anchor = nullptr) {
        out += "<text x=\"" + num(at.x) + "\" y=\"" + num(at.y) + "\" fill=\"" + colour + "\"";
        // The root element already sets kFont, so only a different size is written.
        if (size != kFont)
            out += " font-size=\"" + num(size) + "\"";
        if (bold)
            out += " font-weight=\"bold\"";
        // With "middle" as the anchor, at.x is the centre of the text instead of its left end.
        if (anchor)
            out += std::string(" text-anchor=\"") + anchor + "\"";
        out += ">" + escaped(text) + "</text>\n";
    }
};

// Where texts already stand: a label that would overlap one is left out (its mark stays).
class LabelSpace {
public:
    explicit LabelSpace(const Rect &plot)
        : m_plot(plot) {}

    // Reserves the box only when it is free. A refused box leaves no trace, so the caller may try
    // another place.
    bool take(const Rect &box) {
        for (const Rect &u : m_used)
            if (u.intersects(box))
                return false;
        m_used.push_back(box);
        return true;
    }
    // Returns whether the text was written. With `whole` it must also lie fully inside the plot.
    bool write(Writer &w, S at, const std::string &text, bool bold = false, bool whole = false) {
        // `at` is on the baseline, so the box starts one ascent higher: a baseline at y = 200
        // gives a top of 189.14 and a height of 13.8.
        const Rect box{at.x, at.y - kFont * kAscent, textWidth(text, kFont, bold),
                       kFont * kLineHeight};
        // The plot test comes before take(), otherwise a place rejected for sticking out would
        // still be reserved and block later labels.
        if ((whole && !m_plot.contains(box)) || !take(box))
            return false;
        w.text(at, text, kMarker, kFont, bold);
        return true;
    }
    // Above right of the point, else below right, above left, below left, above and below it,
    // a line higher left and right: where it stands whole in the plot, else where the plot cuts
    // it.
    void writeBeside(Writer &w, S point, const std::string &text) {
        const double width = textWidth(text, kFont);
        const double ascent = kFont * kAscent, up = -6 - kFont * kLineHeight;
        // Offsets of the baseline's left end from the point. Places below the point add the
        // ascent, so that the top of the text, not its baseline, is 4 or 8 pixels under it.
        const S places[] = {
            {6, -6},          {6, ascent + 4},          {-width - 6, -6}, {-width - 6, ascent + 4},
            {-width / 2, -8}, {-width / 2, ascent + 8}, {-width - 6, up}, {6, up}};
        // All eight places are tried whole before any is accepted cut by the plot's edge. If both
        // rounds fail, the label is dropped.
        for (const bool whole : {true, false})
            for (const S &o : places)
                if (write(w, {point.x + o.x, point.y + o.y}, text, false, whole))
                    return;
    }

private:
    Rect m_plot;
    std::vector<Rect> m_used;
};

// Words wrapped into lines no wider than `width` at `size`; a word wider than that stands alone.
std::vector<std::string> wrapped(const std::string &text, double width, double size, bool bold) {
    std::vector<std::string> lines;
    std::string current;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        // Runs of spaces give empty words, which are skipped, so they collapse to a single space.
        if (word.empty())
            continue;
        const std::string joined = current.empty() ? word : current + " " + word;
        // A line is closed only if it already holds a word. Without that test an overlong word
        // would push an empty line before itself.
        if (!current.empty() && textWidth(joined, size, bold) > width) {
            lines.push_back(current);
            current = word;
        } else {
            current = joined;
        }
    }
    if (!current.empty())
        lines.push_back(current);
    return lines;
}

// Wrapped between words and shrunk step by step until it fits the band, as render.cpp does, so a
// long polynomial stays whole rather than cut.
void fittedText(Writer &w, const Rect &band, const std::string &text, bool bold, bool centred) {
    // The negated comparisons also turn away a NaN size.
    if (text.empty() || !(band.width > 0) || !(band.height > 0))
        return;
    double size = kFont;
    std::vector<std::string> lines;
    // The text is wrapped anew at each size, because smaller letters let more words onto a line.
    // In the title band, 40 pixels high, three lines need 41.4 at full size but 37.26 after one
    // step of 0.9.
    for (double scale = 1;; scale *= 0.9) {
        size = kFont * scale;
        lines = wrapped(text, band.width, size, bold);
        double widest = 0;
        for (const std::string &l : lines)
            widest = std::max(widest, textWidth(l, size, bold));
        // The second condition ends the loop at 0.9^12, about 0.28 or 3.4 pixels, and the text is
        // then drawn even if it still does not fit.
        if ((lines.size() * size * kLineHeight <= band.height && widest <= band.width) ||
            scale < 0.3)
            break;
    }
    const double lineHeight = size * kLineHeight;
    // Centres the block of lines vertically; the first baseline lies one ascent below the top of
    // the block.
    double y = band.top + (band.height - lines.size() * lineHeight) / 2 + size * kAscent;
    for (const std::string &l : lines) {
        if (centred)
            w.text({band.left + band.width / 2, y}, l, "#000000", size, bold, "middle");
        else
            w.text({band.left, y}, l, "#000000", size, bold);
        y += lineHeight;
    }
}

// Draws the lines of both directions first and the texts after them. The texts stand outside the
// plot, so this has to run before the clipping group is opened.
void drawGrid(Writer &w, const Rect &plot, const Box &view) {
    // Asks for about one tick per 90 pixels across and per 60 up, at least two: 9 and 10 for a
    // plot of 810 x 600.
    const auto xs = ticks(view.left, view.right, std::max(2, int(plot.width / 90)));
    const auto ys = ticks(view.bottom, view.top, std::max(2, int(plot.height / 60)));
    // With fewer than two ticks there is no spacing to measure, and 1 is handed to tickText.
    const double xStep = xs.size() > 1 ? xs[1] - xs[0] : 1;
    const double yStep = ys.size() > 1 ? ys[1] - ys[0] : 1;
    for (double x : xs) {
        const double sx = toScreen(plot, view, {x, 0}).x;
        w.line({sx, plot.top}, {sx, plot.bottom()}, kGrid, 1);
    }
    for (double y : ys) {
        const double sy = toScreen(plot, view, {0, y}).y;
        w.line({plot.left, sy}, {plot.right(), sy}, kGrid, 1);
    }
    const double ascent = kFont * kAscent;
    for (double x : xs) {
        const double sx = toScreen(plot, view, {x, 0}).x;
        const std::string t = tickText(x, xStep);
        w.text({sx - textWidth(t, kFont) / 2, plot.bottom() + ascent + 4}, t, kAxis);
    }
    for (double y : ys) {
        const double sy = toScreen(plot, view, {0, y}).y;
        const std::string t = tickText(y, yStep);
        // Right-aligned by the estimated width, ending 6 pixels left of the plot.
        w.text({plot.left - textWidth(t, kFont) - 6, sy + ascent / 2 - 1}, t, kAxis);
    }
}

// An axis and its name appear only when zero lies in the view's range. The names are the first to
// ask for label space, so later labels give way to them.
void drawAxes(Writer &w, const Rect &plot, const Box &view, const Figure &f, LabelSpace &labels) {
    const double ascent = kFont * kAscent;
    if (view.bottom <= 0 && view.top >= 0) {
        const double sy = toScreen(plot, view, {0, 0}).y;
        w.line({plot.left, sy}, {plot.right(), sy}, kAxis, 1.5);
        labels.write(w, {plot.right() - textWidth(f.xAxisName, kFont) - 4, sy - 5}, f.xAxisName);
    }
    if (view.left <= 0 && view.right >= 0) {
        const double sx = toScreen(plot, view, {0, 0}).x;
        if (f.highlightImaginaryAxis)
            w.line({sx, plot.top}, {sx, plot.bottom()}, kImaginaryAxis, 2.5);
        else
            w.line({sx, plot.top}, {sx, plot.bottom()}, kAxis, 1.5);
        labels.write(w, {sx + 6, plot.top + ascent + 2}, f.yAxisName);
    }
}

// The numbers do not register in LabelSpace: they are a pale background that curves and labels may
// cover.
void drawQuadrantNumbers(Writer &w, const Rect &plot, const Box &view) {
    const double size = kFont * 2.2;
    const double height = size * kLineHeight;
    for (int q = 1; q <= 4; ++q) {
        const Box part = quadrantPart(view, q);
        if (part.empty())
            continue;
        const S a = toScreen(plot, view, {part.left, part.bottom});
        const S b = toScreen(plot, view, {part.right, part.top});
        // The screen's y runs down, so b.y is less than a.y and the absolute value is needed.
        const double cw = std::fabs(b.x - a.x);
        const double ch = std::fabs(b.y - a.y);
        // At 26.4 pixels the line is 30.36 high, so a part narrower or lower than about 36.4
        // pixels gets no number.
        if (cw < height * 1.2 || ch < height * 1.2)
            continue;
        const S centre{(a.x + b.x) / 2, (a.y + b.y) / 2};
        // Moves the baseline down by 0.33 of the size, about 8.7 pixels, which puts the middle of
        // the line box on the centre.
        w.text({centre.x, centre.y + size * (kAscent - kLineHeight / 2)}, std::to_string(q),
               kQuadrant, size, true, "middle");
    }
}

// Strokes every 9 pixels along the drawn pieces, on the side `side` (+1 left of the direction of
// travel in the plane, which is the screen's (uy, -ux) since the screen's y runs down), slanted
// back along the curve as a drawn hatching is.
void drawHatch(Writer &w, const std::vector<std::vector<S>> &pieces, int side) {
    const double spacing = 9, length = 7;
    std::string d;
    // `next` and `travelled` run on across segments and pieces, so the spacing does not restart at
    // each vertex. After a segment 5 long with a stroke at 4.5, the next stroke falls at 13.5,
    // which is 8.5 into the following segment.
    double next = spacing / 2;
    double travelled = 0;
    for (const auto &piece : pieces)
        for (size_t i = 1; i < piece.size(); ++i) {
            const S a = piece[i - 1], b = piece[i];
            const double seg = std::hypot(b.x - a.x, b.y - a.y);
            // A repeated point has no direction and would divide by zero below.
            if (!(seg > 0))
                continue;
            const S u{(b.x - a.x) / seg, (b.y - a.y) / seg};
            // For travel to the right, u = (1, 0) and side +1 gives (0, -1), which is up on the
            // screen and so left of the travel.
            const S normal{u.y * side, -u.x * side};
            while (next <= travelled + seg) {
                const double t = next - travelled;
                const S s{a.x + u.x * t, a.y + u.y * t};
                // The lowercase l takes a relative offset; in that same case it is (-3.5, -7), up
                // and backwards.
                d += "M" + num(s.x) + " " + num(s.y) + "l" + num((normal.x - u.x * 0.5) * length) +
                     " " + num((normal.y - u.y * 0.5) * length);
                next += spacing;
            }
            travelled += seg;
        }
    if (!d.empty())
        w.out += std::string("<path d=\"") + d + "\" stroke=\"" + kCurve +
                 "\" stroke-width=\"1\" fill=\"none\"/>\n";
}

void drawCurves(Writer &w, const Rect &plot, const Box &view, const Figure &f) {
    // Cutting at a box padded beyond the view keeps the round ends of cut lines away from the
    // visible edge, while the group's clip path trims the rest.
    const Box cut = view.padded(0.05, 1e-300);
    for (const Curve &c : f.curves) {
        std::vector<std::vector<S>> pieces;
        for (size_t i = 1; i < c.points.size(); ++i) {
            // Copies, so that clipping can move the ends without touching the figure's points.
            Point a = c.points[i - 1];
            Point b = c.points[i];
            if (!finitePoint(a) || !finitePoint(b) || !clipSegment(cut, a, b))
                continue;
            const S sa = toScreen(plot, view, a);
            // A new piece starts where this segment does not begin exactly where the last one
            // ended, that is after a skipped or clipped segment. The exact comparison works
            // because an unclipped shared point passes through the same arithmetic twice.
            if (pieces.empty() || pieces.back().back().x != sa.x || pieces.back().back().y != sa.y)
                pieces.push_back({sa});
            pieces.back().push_back(toScreen(plot, view, b));
        }
        if (pieces.empty())
            continue;
        std::string d;
        for (const auto &piece : pieces) {
            d += "M" + num(piece[0].x) + " " + num(piece[0].y);
            for (size_t i = 1; i < piece.size(); ++i)
                d += "L" + num(piece[i].x) + " " + num(piece[i].y);
        }
        // Both alternatives close the quote of stroke-width themselves.
        w.out += std::string("<path d=\"") + d + "\" stroke=\"" + kCurve + "\" stroke-width=\"" +
                 (c.dashed ? "1.2\" stroke-dasharray=\"4.8 2.4\"" : "2\"") +
                 " fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
        // The hatching follows the clipped pieces, so its spacing counts only the length that is
        // drawn.
        if (c.hatch != 0)
            drawHatch(w, pieces, c.hatch);
    }
}

// Centres each text on its point. A text that finds its place taken is left out altogether, as it
// has no mark of its own.
void drawTexts(Writer &w, const Rect &plot, const Box &view, const Figure &f, LabelSpace &labels) {
    for (const Marker &m : f.texts) {
        if (!view.contains(m.at))
            continue;
        const S s = toScreen(plot, view, m.at);
        labels.write(w, {s.x - textWidth(m.label, kFont, m.strong) / 2, s.y + kFont * kAscent / 2},
                     m.label, m.strong);
    }
}

// Marks outside the view are skipped together with their labels. Labels of curve points may move
// among several places, while a cross's label has a single place and is dropped if that is taken.
void drawMarkers(Writer &w, const Rect &plot, const Box &view, const Figure &f,
                 LabelSpace &labels) {
    for (const Marker &m : f.curvePoints) {
        if (!view.contains(m.at))
            continue;
        const S s = toScreen(plot, view, m.at);
        w.out += "<circle cx=\"" + num(s.x) + "\" cy=\"" + num(s.y) + "\" r=\"3.5\" fill=\"" +
                 kCurve + "\" stroke=\"" + kCurve + "\"/>\n";
        if (!m.label.empty())
            labels.writeBeside(w, s, m.label);
    }
    for (const Marker &m : f.markers) {
        if (!view.contains(m.at))
            continue;
        const S s = toScreen(plot, view, m.at);
        const double r = 5;
        w.line({s.x - r, s.y - r}, {s.x + r, s.y + r}, kMarker, 2);
        w.line({s.x - r, s.y + r}, {s.x + r, s.y - r}, kMarker, 2);
        if (!m.label.empty())
            labels.write(w, {s.x + r + 3, s.y - r - 2 + kFont * kAscent / 2}, m.label);
    }
}

} // namespace

// An area of 900 x 700 gives a plot of 810 x 600 at (70, 48), leaving 20 pixels at the right and
// 52 below. A smaller area stops at size zero rather than going negative.
PlotRect svgPlotRect(int width, int height) {
    // Room for the title above, the tick texts at the left and below, and the caption.
    return {70, 48, std::max(0.0, width - 90.0), std::max(0.0, height - 100.0)};
}

std::string figureSvg(const Figure &f, const Box &requested, int width, int height) {
    const PlotRect pr = svgPlotRect(width, height);
    const Rect area{0, 0, double(width), double(height)};
    const Rect plot{pr.left, pr.top, pr.width, pr.height};
    // From here on `view` replaces `requested`: the grid, curves and marks must share one mapping.
    const Box view = shownView(f, requested, plot.width, plot.height);

    Writer w;
    w.out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
            "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) +
            " " + std::to_string(height) +
            "\" font-family=\"Liberation Sans, DejaVu Sans, Arial, sans-serif\" font-size=\"" +
            num(kFont) + "\" role=\"img\" aria-labelledby=\"t d\">\n";
    // The ids "t" and "d" are the ones named by aria-labelledby on the root element.
    w.out += "<title id=\"t\">" + escaped(f.title) + "</title>\n";
    w.out += "<desc id=\"d\">" + escaped(f.description) + "</desc>\n";
    w.out += "<rect width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
             "\" fill=\"#ffffff\"/>\n";
    fittedText(w, {area.left + 8, area.top + 4, area.width - 16, plot.top - area.top - 8}, f.title,
               true, true);

    // With an empty view or a tiny plot only the title, the frame and the caption are drawn.
    if (!view.empty() && plot.width > 10 && plot.height > 10) {
        drawGrid(w, plot, view);
        w.out += "<clipPath id=\"plot\"><rect x=\"" + num(plot.left) + "\" y=\"" + num(plot.top) +
                 "\" width=\"" + num(plot.width) + "\" height=\"" + num(plot.height) +
                 "\"/></clipPath>\n<g clip-path=\"url(#plot)\">\n";
        if (f.numberQuadrants)
            drawQuadrantNumbers(w, plot, view);
        LabelSpace labels(plot);
        drawAxes(w, plot, view, f, labels);
        drawCurves(w, plot, view, f);
        drawTexts(w, plot, view, f, labels);
        drawMarkers(w, plot, view, f, labels);
        w.out += "</g>\n";
    }
    // The frame comes after the clipping group, so its full width shows and it covers curves that
    // reach the edge.
    w.out += "<rect x=\"" + num(plot.left) + "\" y=\"" + num(plot.top) + "\" width=\"" +
             num(plot.width) + "\" height=\"" + num(plot.height) + "\" fill=\"none\" stroke=\"" +
             kAxis + "\" stroke-width=\"1\"/>\n";
    // The tick texts end about 18 pixels below the plot, so the caption starts at 22. At a height
    // of 700 its band is 28 high, enough for two lines of 13.8.
    fittedText(
        w, {area.left + 8, plot.bottom() + 22, area.width - 16, area.bottom() - plot.bottom() - 24},
        f.caption, false, false);
    w.out += "</svg>\n";
    return w.out;
}

} // namespace figures
