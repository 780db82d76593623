/*
 * Draws pixel lines and value-pair dots on either of two targets, the window's canvas or the
 * printer's page. Both go through the same helpers, so equal arguments give equal coordinates on
 * screen and paper. Lines use their pixels as given, while dots are placed by vish::dotBox from
 * the shared plot geometry.
 */
#include "vish/vishgrafics.h"

#include "platform/canvas.h"
#include "platform/printer.h"
#include "vish/core/vishmath.h"

TvishgraficsForm *vishgraficsForm = nullptr;

namespace {

const QColor kDotColor(0, 128, 0);

void line(platform::Canvas &canvas, std::uint16_t xa, std::uint16_t ya, std::uint16_t xb,
          std::uint16_t yb) {
    canvas.moveTo(xa, ya);
    canvas.lineTo(xb, yb);
}

// The pen stays as it is: the canvas's default one-pixel black pen outlines the dot.
void dot(platform::Canvas &canvas, std::uint8_t r, double a, double b) {
    canvas.setBrushColor(kDotColor);
    // With the initial geometry, (3, 3) maps to 217 both ways and the row flips to 500 - 217 =
    // 283. Radius 5 then gives the corners (212, 288) and (222, 278).
    const vish::DotBox box = vish::dotBox(r, a, b);
    canvas.ellipse(box.x1, box.y1, box.x2, box.y2);
}

} // namespace

TvishgraficsForm::TvishgraficsForm(QWidget *owner)
    : platform::Form(owner) {
    setLeft(192);
    setTop(127);
    setOuterSize(544, 375);
    setCaption(QStringLiteral("vishgraficsForm"));
    setFontSpec(-11);
}

// Writes globals, so the change reaches every diagram form at its next drawing. nx and ny must not
// be 0, since MapX and MapY divide by them.
void TvishgraficsForm::SetGeometry(std::uint16_t x0, std::uint16_t y0, std::uint16_t x1,
                                   std::uint16_t y1, std::uint16_t nx, std::uint16_t ny) {
    vish::X0 = x0;
    vish::Y0 = y0;
    vish::X1 = x1;
    vish::Y1 = y1;
    vish::NX = nx;
    vish::NY = ny;
}

void TvishgraficsForm::DrawLine(std::uint16_t xa, std::uint16_t ya, std::uint16_t xb,
                                std::uint16_t yb) {
    line(canvas(), xa, ya, xb, yb);
}

void TvishgraficsForm::PrintLine(std::uint16_t xa, std::uint16_t ya, std::uint16_t xb,
                                 std::uint16_t yb) {
    line(platform::printer().canvas(), xa, ya, xb, yb);
}

void TvishgraficsForm::DrawDot(std::uint8_t r, double a, double b) {
    dot(canvas(), r, a, b);
}

void TvishgraficsForm::PrintDot(std::uint8_t r, double a, double b) {
    dot(platform::printer().canvas(), r, a, b);
}
