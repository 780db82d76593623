#pragma once

// The plotting services of the diagram windows: lines in pixels and dots for value pairs, on the
// window's retained canvas or on the printer's page, over the plot geometry of vish/vishmath.h.

#include "platform/form.h"

#include <cstdint>

class TvishgraficsForm : public platform::Form {
    Q_OBJECT
public:
    explicit TvishgraficsForm(QWidget *owner = nullptr);

    void SetGeometry(std::uint16_t x0, std::uint16_t y0, std::uint16_t x1, std::uint16_t y1,
                     std::uint16_t nx, std::uint16_t ny);
    // From (xa, ya) to (xb, yb) with the canvas's current pen.
    void DrawLine(std::uint16_t xa, std::uint16_t ya, std::uint16_t xb, std::uint16_t yb);
    void PrintLine(std::uint16_t xa, std::uint16_t ya, std::uint16_t xb, std::uint16_t yb);
    // A green dot of radius r centred where the value pair (a, b) maps to.
    void DrawDot(std::uint8_t r, double a, double b);
    void PrintDot(std::uint8_t r, double a, double b);
};

extern TvishgraficsForm *vishgraficsForm;
