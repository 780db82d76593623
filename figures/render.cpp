/*
 * Paints a figure in pixel coordinates and turns the painting into PNG, SVG or PDF bytes that are
 * then put on disk. paintFigure is the hub: it divides the area into title, plot and caption,
 * settles the shown box, and hands the same plot rectangle and box to the drawing helpers, which
 * place plane points with toScreen. The helpers that write labels share one LabelSpace per
 * painting, so the order they run in decides whose text wins a contested spot. saveFigure goes
 * through fileKindOf and renderFile, which calls paintFigure directly for PNG and SVG and through
 * paintFitted for PDF.
 */
#include "figures/render.h"

#include "platform/core/error.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include <unistd.h>

namespace figures {
namespace {

const QColor kGrid(225, 225, 225);
const QColor kAxis(90, 90, 90);
const QColor kImaginaryAxis(200, 40, 40);
const QColor kCurve(20, 80, 200);
const QColor kMarker(0, 0, 0);
const QColor kQuadrant(150, 170, 210);

QString qs(const std::string &s) {
    return QString::fromStdString(s);
}

void drawGrid(QPainter &p, const QRectF &plot, const Box &view) {
    const QFontMetricsF fm(p.font());
    // The tick count asked for follows the plot's size in pixels and is at least two: a 900 by 700
    // area leaves an 810 by 600 plot, so 9 and 10 are passed.
    const auto xs = ticks(view.left, view.right, std::max(2, int(plot.width() / 90)));
    const auto ys = ticks(view.bottom, view.top, std::max(2, int(plot.height() / 60)));
    // The spacing of the first two ticks goes to tickText along with the value; with fewer than
    // two ticks there is none to measure, so 1 stands in.
    const double xStep = xs.size() > 1 ? xs[1] - xs[0] : 1;
    const double yStep = ys.size() > 1 ? ys[1] - ys[0] : 1;
    p.setPen(QPen(kGrid, 1));
    for (double x : xs) {
        const double sx = toScreen(plot, view, {x, 0}).x();
        p.drawLine(QPointF(sx, plot.top()), QPointF(sx, plot.bottom()));
    }
    for (double y : ys) {
        const double sy = toScreen(plot, view, {0, y}).y();
        p.drawLine(QPointF(plot.left(), sy), QPointF(plot.right(), sy));
    }
    // Tick texts stand below and to the left of the plot rectangle, so this function has to run
    // before paintFigure sets its clip.
    p.setPen(kAxis);
    for (double x : xs) {
        const double sx = toScreen(plot, view, {x, 0}).x();
        const QString t = qs(tickText(x, xStep));
        p.drawText(QPointF(sx - fm.horizontalAdvance(t) / 2, plot.bottom() + fm.ascent() + 4), t);
    }
    for (double y : ys) {
        const double sy = toScreen(plot, view, {0, y}).y();
        const QString t = qs(tickText(y, yStep));
        p.drawText(QPointF(plot.left() - fm.horizontalAdvance(t) - 6, sy + fm.ascent() / 2 - 1), t);
    }
}

// Where texts already stand in the plot: a label that would overlap one of them is left out (its
// mark stays), the axis names first.
class LabelSpace {
public:
    explicit LabelSpace(const QRectF &plot)
        : m_plot(plot) {}

    // First come, first served: on an overlap nothing is recorded and the caller must not draw. A
    // claim cannot be undone, so other conditions have to be tested beforehand.
    bool take(const QRectF &box) {
        for (const QRectF &u : m_used)
            if (u.intersects(box))
                return false;
        m_used.push_back(box);
        return true;
    }
    // `at` is the left end of the baseline, so the box starts one ascent above it. Returns false
    // with nothing drawn when the spot is taken or, if `whole` is set, when the box leaves the
    // plot.
    bool write(QPainter &p, QPointF at, const QString &text, bool whole = false) {
        const QFontMetricsF fm(p.font());
        const QRectF box(at.x(), at.y() - fm.ascent(), fm.horizontalAdvance(text), fm.height());
        // The plot test comes first because take() records the box; the other way round, a refused
        // place would stay reserved and block later labels.
        if ((whole && !m_plot.contains(box)) || !take(box))
            return false;
        p.drawText(at, text);
        return true;
    }
    // Above right of the point, else below right, above left, below left, above and below it,
    // a line higher left and right: where it stands whole in the plot, else where the plot cuts
    // it.
    void writeBeside(QPainter &p, QPointF point, const QString &text) {
        const QFontMetricsF fm(p.font());
        const double w = fm.horizontalAdvance(text), up = -6 - fm.height();
        const QPointF places[] = {
            {6, -6},      {6, fm.ascent() + 4},      {-w - 6, -6}, {-w - 6, fm.ascent() + 4},
            {-w / 2, -8}, {-w / 2, fm.ascent() + 8}, {-w - 6, up}, {6, up}};
        // The first pass refuses places that cross the plot's edge; the second tries the same
        // eight again and lets the clip cut the text. If all sixteen tries fail, the label is
        // dropped.
        for (const bool whole : {true, false})
            for (const QPointF &offset : places)
                if (write(p, point + offset, text, whole))
                    return;
    }

private:
    QRectF m_plot;
    std::vector<QRectF> m_used;
};

void drawAxes(QPainter &p, const QRectF &plot, const Box &view, const Figure &f,
              LabelSpace &labels) {
    const QFontMetricsF fm(p.font());
    // The axis is drawn when y = 0 lies in the view, ends included. Otherwise its name is not
    // written either and claims no space.
    if (view.bottom <= 0 && view.top >= 0) {
        const double sy = toScreen(plot, view, {0, 0}).y();
        p.setPen(QPen(kAxis, 1.5));
        p.drawLine(QPointF(plot.left(), sy), QPointF(plot.right(), sy));
        const QString name = qs(f.xAxisName);
        labels.write(p, QPointF(plot.right() - fm.horizontalAdvance(name) - 4, sy - 5), name);
    }
    if (view.left <= 0 && view.right >= 0) {
        const double sx = toScreen(plot, view, {0, 0}).x();
        // The same pen colours the axis name written below, so highlighting turns both red.
        p.setPen(f.highlightImaginaryAxis ? QPen(kImaginaryAxis, 2.5) : QPen(kAxis, 1.5));
        p.drawLine(QPointF(sx, plot.top()), QPointF(sx, plot.bottom()));
        labels.write(p, QPointF(sx + 6, plot.top() + fm.ascent() + 2), qs(f.yAxisName));
    }
}

void drawQuadrantNumbers(QPainter &p, const QRectF &plot, const Box &view) {
    QFont font = p.font();
    font.setPointSizeF(font.pointSizeF() * 2.2);
    font.setBold(true);
    p.save();
    p.setFont(font);
    p.setPen(kQuadrant);
    const QFontMetricsF fm(font);
    for (int q = 1; q <= 4; ++q) {
        const Box part = quadrantPart(view, q);
        if (part.empty())
            continue;
        // These are the plane's bottom-left and top-right corners. Screen y runs down, so the raw
        // rectangle has a negative height, which normalized() turns round before the size test and
        // the centring.
        const QPointF a = toScreen(plot, view, {part.left, part.bottom});
        const QPointF b = toScreen(plot, view, {part.right, part.top});
        const QRectF cell = QRectF(a, b).normalized();
        if (cell.width() < fm.height() * 1.2 || cell.height() < fm.height() * 1.2)
            continue;
        p.drawText(cell, Qt::AlignCenter, QString::number(q));
    }
    p.restore();
}

// Strokes every few pixels along the path, on the side `side` (+1 left of the direction of travel
// in the plane, which is the screen's (uy, -ux) since the screen's y runs down).
void drawHatch(QPainter &p, const QPainterPath &path, int side) {
    const double spacing = 9, length = 7;
    const double total = path.length();
    p.save();
    p.setPen(QPen(kCurve, 1));
    // Starting half a spacing in keeps the first stroke off the path's start: a path 20 pixels
    // long gets strokes at 4.5 and 13.5. An empty path has length 0 and gets none.
    for (double at = spacing / 2; at < total; at += spacing) {
        const double t = path.percentAtLength(at);
        const QPointF s = path.pointAtPercent(t);
        const double angle = path.angleAtPercent(t) * M_PI / 180; // counter-clockwise on screen
        // The sine is negated because the angle runs counter-clockwise while screen y grows
        // downwards. For a path going right the angle is 0, u is (1, 0) and the normal for side +1
        // is (0, -1), up on the screen, so the stroke ends at s + (-3.5, -7).
        const QPointF u(std::cos(angle), -std::sin(angle));
        const QPointF normal = QPointF(u.y(), -u.x()) * side;
        // Slanted back along the curve, as a drawn hatching is.
        p.drawLine(s, s + (normal - u * 0.5) * length);
    }
    p.restore();
}

void drawCurves(QPainter &p, const QRectF &plot, const Box &view, const Figure &f) {
    // Cutting in the plane keeps far-off points from becoming huge screen coordinates; the
    // painter's clip then trims what still reaches past the plot's edge.
    const Box cut = view.padded(0.05, 1e-300);
    p.setPen(QPen(kCurve, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    for (const Curve &c : f.curves) {
        QPainterPath path;
        // Works segment by segment, so one bad point costs just the segments touching it: for A,
        // B, NaN, C, D the path holds A-B and C-D with a gap between.
        for (size_t i = 1; i < c.points.size(); ++i) {
            Point a = c.points[i - 1];
            Point b = c.points[i];
            if (!finitePoint(a) || !finitePoint(b) || !clipSegment(cut, a, b))
                continue;
            const QPointF sa = toScreen(plot, view, a);
            // A segment that starts where the last one ended continues the same subpath, so joins
            // and dashes run through. Otherwise a new subpath begins, and the gap is not bridged
            // by a line.
            if (path.elementCount() == 0 || path.currentPosition() != sa)
                path.moveTo(sa);
            path.lineTo(toScreen(plot, view, b));
        }
        p.setPen(QPen(kCurve, c.dashed ? 1.2 : 2, c.dashed ? Qt::DashLine : Qt::SolidLine,
                      Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
        // The hatching follows the clipped path in screen pixels, so its spacing stays the same at
        // any zoom.
        if (c.hatch != 0)
            drawHatch(p, path, c.hatch);
    }
}

void drawTexts(QPainter &p, const QRectF &plot, const Box &view, const Figure &f,
               LabelSpace &labels) {
    const QFontMetricsF fm(p.font());
    p.setPen(kMarker);
    for (const Marker &m : f.texts) {
        if (!view.contains(m.at))
            continue;
        const QString text = qs(m.label);
        const QPointF s = toScreen(plot, view, m.at);
        p.save();
        QFont font = p.font();
        font.setBold(m.strong);
        p.setFont(font);
        // Measured with this marker's own font, since a bold text usually has a different width
        // and would sit off centre.
        const double w = QFontMetricsF(font).horizontalAdvance(text);
        // The baseline goes half an ascent below the point, which brings the middle of the letters
        // near it. The result is ignored: a text whose spot is taken is simply left out.
        labels.write(p, QPointF(s.x() - w / 2, s.y() + fm.ascent() / 2), text);
        p.restore();
    }
}

void drawMarkers(QPainter &p, const QRectF &plot, const Box &view, const Figure &f,
                 LabelSpace &labels) {
    const QFontMetricsF fm(p.font());
    auto label = [&](QPointF at, const std::string &text) { labels.write(p, at, qs(text)); };
    p.setBrush(kCurve);
    // Curve points come before the crosses, so their labels claim space first, and they may try
    // several places. A cross's label has a single place and is dropped if that is taken.
    for (const Marker &m : f.curvePoints) {
        if (!view.contains(m.at))
            continue;
        const QPointF s = toScreen(plot, view, m.at);
        p.setPen(QPen(kCurve, 1));
        p.drawEllipse(s, 3.5, 3.5);
        if (!m.label.empty()) {
            p.setPen(kMarker);
            labels.writeBeside(p, s, qs(m.label));
        }
    }
    p.setBrush(Qt::NoBrush);
    for (const Marker &m : f.markers) {
        if (!view.contains(m.at))
            continue;
        const QPointF s = toScreen(plot, view, m.at);
        p.setPen(QPen(kMarker, 2));
        const double r = 5;
        p.drawLine(s + QPointF(-r, -r), s + QPointF(r, r));
        p.drawLine(s + QPointF(-r, r), s + QPointF(r, -r));
        if (!m.label.empty())
            label(s + QPointF(r + 3, -r - 2 + fm.ascent() / 2), m.label);
    }
}

// The title in bold, centred in `band`: wrapped between words, and shrunk step by step while it
// does not fit, so a long polynomial stays whole (and searchable in SVG and PDF) rather than cut.
// Text wrapped at word boundaries inside the band, shrunk until all of it fits, so a long
// polynomial or quadrant list is never cut off.
void drawFittedText(QPainter &p, const QRectF &band, const QString &text, bool bold, int align) {
    // Written as !(x > 0) so that NaN is turned away together with zero and negative sizes, which
    // a very small area produces.
    if (text.isEmpty() || !(band.width() > 0) || !(band.height() > 0))
        return;
    QFont font = p.font();
    font.setBold(bold);
    // A font sized in pixels reports a point size of -1, so the shrinking works in whichever unit
    // the font was given.
    const bool inPoints = font.pointSizeF() > 0;
    const double base = inPoints ? font.pointSizeF() : font.pixelSize();
    const int flags = align | Qt::AlignVCenter | Qt::TextWordWrap;
    // The factors run 1, 0.9, 0.81 and so on. 0.9 to the 12th power is about 0.28, the first below
    // 0.3, so at most 13 sizes are tried; the last is used whether or not the text fits, which
    // bounds the loop.
    for (double scale = 1;; scale *= 0.9) {
        if (inPoints)
            font.setPointSizeF(base * scale);
        else
            font.setPixelSize(std::max(1, int(base * scale)));
        // Measuring for the painter's device applies its resolution, so the size found here
        // matches what drawText will produce there.
        const QRectF need = QFontMetricsF(font, p.device()).boundingRect(band, flags, text);
        if ((need.height() <= band.height() && need.width() <= band.width()) || scale < 0.3)
            break;
    }
    p.save();
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(band, flags, text);
    p.restore();
}

void drawTitle(QPainter &p, const QRectF &band, const QString &title) {
    drawFittedText(p, band, title, true, Qt::AlignHCenter);
}

// `error` is an errno value. A code outside the list, or the default 0 when no system error is
// known, gives the bare sentence without a reason.
QString writeFailure(const QString &path, int error = 0) {
    QString reason;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        reason = QStringLiteral("на диске нет места");
        break;
    case EFBIG:
        reason = QStringLiteral("превышен допустимый размер файла");
        break;
    case EACCES:
    case EPERM:
        reason = QStringLiteral("нет прав на запись в папку");
        break;
    case EROFS:
        reason = QStringLiteral("папка доступна только для чтения");
        break;
    case ENOENT:
    case ENOTDIR:
        reason = QStringLiteral("нет такой папки");
        break;
    case EIO:
        reason = QStringLiteral("ошибка ввода-вывода");
        break;
    default:
        break;
    }
    const QString text = QStringLiteral("Файл \"%1\" не удалось записать").arg(path);
    return reason.isEmpty() ? text : text + QStringLiteral(": ") + reason;
}

[[noreturn]] void failToWrite(const QString &path, int error = 0) {
    throw platform::Error(writeFailure(path, error).toStdString());
}

// The whole file in memory first: the drawing may fail on its own, and only complete bytes go on
// to the disk.
QByteArray renderFile(const Figure &f, const Box &view, FileKind kind, QSize size,
                      const QString &path) {
    const QRectF area(QPointF(0, 0), QSizeF(size));
    QByteArray bytes;
    // The buffer writes straight into `bytes`, which is declared first so that it outlives the
    // buffer and the devices drawing into it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (kind == FileKind::Png) {
        // An empty size or a failed allocation leaves a null image, which has to be caught before
        // a painter opens on it.
        QImage image(size, QImage::Format_ARGB32);
        if (image.isNull())
            failToWrite(path);
        image.fill(Qt::white);
        {
            // The inner scope ends the painter before the image is encoded.
            QPainter p(&image);
            paintFigure(p, f, area, view);
        }
        if (!image.save(&buffer, "PNG"))
            failToWrite(path);
    } else if (kind == FileKind::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setResolution(96);
        svg.setViewBox(area);
        svg.setTitle(qs(f.title));
        svg.setDescription(qs(f.description));
        QPainter p;
        if (!p.begin(&svg))
            failToWrite(path);
        paintFigure(p, f, area, view);
        // The generator writes out its document when painting ends, so `bytes` is complete only
        // after this call.
        if (!p.end())
            failToWrite(path);
    } else {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(qs(f.title));
        pdf.setCreator(QStringLiteral("zelmar"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        // Lines and texts are laid out for screen pixels; the page is drawn at that scale.
        pdf.setResolution(96);
        QPainter p;
        if (!p.begin(&pdf))
            failToWrite(path);
        // The painter's origin is the corner of the printable area, inside the margins.
        const QSize page = pdf.pageLayout().paintRectPixels(pdf.resolution()).size();
        // A size of 900 by 700 is enlarged about 1.03 times here, the height being the tighter
        // side. Doubling `size` halves that scale, so texts and lines come out half as large on
        // the page.
        paintFitted(p, f, view, QRectF(QPointF(0, 0), QSizeF(page)), area.size());
        if (!p.end())
            failToWrite(path);
    }
    return bytes;
}

} // namespace

std::optional<FileKind> fileKindOf(const QString &path) {
    // suffix() is what follows the last dot: "plot.v2.SVG" counts as SVG, while "plot.svg.bak" and
    // a name without a dot give nothing.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("svg"))
        return FileKind::Svg;
    if (suffix == QLatin1String("png"))
        return FileKind::Png;
    if (suffix == QLatin1String("pdf"))
        return FileKind::Pdf;
    return std::nullopt;
}

// An area of 900 by 700 at the origin gives a plot from (70, 48) to (880, 648). An area under 90
// wide or 100 high gives a negative size, and paintFigure then skips the plot's contents.
QRectF plotArea(const QRectF &area) {
    // Room for the title above, the tick texts at the left and below, and the caption.
    return area.adjusted(70, 48, -20, -52);
}

// Linear in both directions, with y flipped. With a view of -2 to 2 both ways and a plot from (70,
// 48) to (880, 648), the point (1, 1) lands at x = 70 + 3/4 * 810 = 677.5 and y = 648 - 3/4 * 600
// = 198. A view of zero width or height is divided by 1 instead.
QPointF toScreen(const QRectF &plot, const Box &view, Point p) {
    const double w = view.width() > 0 ? view.width() : 1;
    const double h = view.height() > 0 ? view.height() : 1;
    return {plot.left() + (p.x - view.left) / w * plot.width(),
            plot.bottom() - (p.y - view.bottom) / h * plot.height()};
}

// Undoes toScreen when view and plot both have a positive size: 677.5 in the example there gives
// -2 + 607.5 / 810 * 4 = 1. Positions outside the plot are extrapolated, not clamped.
Point toPlane(const QRectF &plot, const Box &view, QPointF s) {
    const double w = plot.width() > 0 ? plot.width() : 1;
    const double h = plot.height() > 0 ? plot.height() : 1;
    return {view.left + (s.x() - plot.left()) / w * view.width(),
            view.bottom + (plot.bottom() - s.y()) / h * view.height()};
}

void paintFigure(QPainter &p, const Figure &f, const QRectF &area, const Box &requested) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(area, Qt::white);
    const QRectF plot = plotArea(area);
    // The box depends on the plot's size as well as on the request, so everything below must use
    // `view` and not `requested`, or the layers would not line up.
    const Box view = shownView(f, requested, plot.width(), plot.height());

    drawTitle(
        p, QRectF(area.left() + 8, area.top() + 4, area.width() - 16, plot.top() - area.top() - 8),
        qs(f.title));

    // With nothing to show or hardly any room, the contents are skipped, but the title, frame and
    // caption are still attempted.
    if (!view.empty() && plot.width() > 10 && plot.height() > 10) {
        drawGrid(p, plot, view);
        p.save();
        // The inner save and restore confine this clip to the contents; the frame lies on the
        // plot's edge and the caption outside it.
        p.setClipRect(plot);
        if (f.numberQuadrants)
            drawQuadrantNumbers(p, plot, view);
        // Starts empty for each painting. The calls below run in order of priority for space: axis
        // names, free texts, curve points, then crosses.
        LabelSpace labels(plot);
        drawAxes(p, plot, view, f, labels);
        drawCurves(p, plot, view, f);
        drawTexts(p, plot, view, f, labels);
        drawMarkers(p, plot, view, f, labels);
        p.restore();
    }
    p.setPen(QPen(kAxis, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    // The band starts 22 pixels under the plot, clear of the tick texts, and ends 2 above the
    // area's bottom; with the 52 pixels plotArea leaves there, it is 28 high.
    drawFittedText(p,
                   QRectF(area.left() + 8, plot.bottom() + 22, area.width() - 16,
                          area.bottom() - plot.bottom() - 24),
                   qs(f.caption), false, Qt::AlignLeft);
    p.restore();
}

void paintFitted(QPainter &p, const Figure &f, const Box &view, const QRectF &target,
                 QSizeF logical) {
    // The smaller ratio makes both sides fit, and the translation below shares out the slack on
    // the other side. The logical sizes are divisors, so they must be above zero.
    const double scale =
        std::min(target.width() / logical.width(), target.height() / logical.height());
    p.save();
    p.translate(target.left() + (target.width() - logical.width() * scale) / 2,
                target.top() + (target.height() - logical.height() * scale) / 2);
    p.scale(scale, scale);
    // The layout is done at the logical size, so the scale changes neither the shown part of the
    // plane nor the wrapping box of the texts.
    paintFigure(p, f, QRectF(QPointF(0, 0), logical), view);
    p.restore();
}

void saveFigure(const Figure &f, const Box &view, const QString &path, QSize size) {
    // An unknown extension is refused before any drawing or disk access.
    const auto kind = fileKindOf(path);
    if (!kind)
        throw platform::Error(QStringLiteral("Файл \"%1\": нужно расширение .svg, .png или .pdf")
                                  .arg(path)
                                  .toStdString());
    const QByteArray bytes = renderFile(f, view, *kind, size, path);

    // A temporary file beside the target takes the bytes; only when every one of them is on the
    // disk does it replace the target, so a full disk or a size limit leaves the old file whole.
    QSaveFile file(path);
    // Cleared so that a failure which sets no errno is reported without a reason instead of with a
    // stale one.
    errno = 0;
    // Unbuffered hands the bytes to the system within write(), so a full disk shows up there, with
    // its errno.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        failToWrite(path, errno);
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // Kept before cancelWriting(), whose own system calls may overwrite errno.
        const int error = errno;
        file.cancelWriting();
        failToWrite(path, error);
    }
    // commit() syncs too, but ignores a failure to.
    if (::fsync(file.handle()) != 0) {
        const int error = errno;
        file.cancelWriting();
        failToWrite(path, error);
    }
    errno = 0;
    if (!file.commit())
        failToWrite(path, errno);
}

} // namespace figures
