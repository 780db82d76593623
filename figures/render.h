#pragma once

// Draws a Figure with QPainter: on a pane, a printer page, or into an SVG, PNG or PDF file chosen
// by the file's extension. Drawing text needs a QGuiApplication (fonts).

#include "figures/core/figure.h"

#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

class QPainter;

namespace figures {

enum class FileKind { Svg, Png, Pdf };

// By the extension, in any letter case; nothing for any other name.
std::optional<FileKind> fileKindOf(const QString &path);

// The figure in `area` of the painter's device, showing the part `view` of the plane.
void paintFigure(QPainter &painter, const Figure &figure, const QRectF &area, const Box &view);

// The figure laid out in a `logical` area (pixels at 96 dpi), scaled to fit `target` and centred
// there: a page of a printer or a PDF file.
void paintFitted(QPainter &painter, const Figure &figure, const Box &view, const QRectF &target,
                 QSizeF logical);

// Where a plane point lands in the plot area of paintFigure for the same area and shown box
// (shownView of the figure's view), and back.
QRectF plotArea(const QRectF &area);
QPointF toScreen(const QRectF &plot, const Box &view, Point p);
Point toPlane(const QRectF &plot, const Box &view, QPointF s);

// Writes the figure to `path`, its kind by the extension; `size` in pixels (PNG, SVG) or the
// page's aspect (PDF). The file is drawn in memory, written to a temporary file in the same folder,
// synced, and only then renamed over `path`: a save that fails (no room, a size limit, no right
// to write) leaves the file that was there as it was and throws platform::Error with a Russian
// message naming the file, «Файл "…" не удалось записать: на диске нет места». The extension must
// be .svg, .png or .pdf.
void saveFigure(const Figure &figure, const Box &view, const QString &path,
                QSize size = QSize(900, 700));

} // namespace figures
