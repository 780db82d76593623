#pragma once

// The diagram window: it owns the user's points (filled by the Vyshnegradsky calculator) and
// draws the whole diagram, curves sampled afresh, on its retained canvas at every activation and
// at "Повтор"; "печать" draws the same pass on the printer's page at the same pixel coordinates.

#include "vish/core/vishmath.h"
#include "vish/vishgrafics.h"

#include "platform/controls.h"

#include <cstdint>
#include <vector>

class TVishnegrad_Form : public TvishgraficsForm {
    Q_OBJECT
public:
    explicit TVishnegrad_Form(QWidget *owner = nullptr);

    platform::Panel *Panel1;
    platform::Button *Button1;
    platform::BitBtn *BitBtn1;
    platform::Button *Button2;

    // The valid points are the first PointCount; a reset keeps one spare slot.
    std::vector<vish::DiagramPoint> Points;
    std::int32_t PointCount = 0;

    void ResetPoints();
    void AddPoint(double a, double b);
    void DrawDiagram();
    void PrintDiagram();
    // Runs after every drawing on the window (not after printing).
    virtual void AfterDraw();

    void FormActivate();
    void Button1Click();
    void Button2Click();

private:
    void setupControls();
};

extern TVishnegrad_Form *Vishnegrad_Form;
