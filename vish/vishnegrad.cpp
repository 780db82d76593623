/*
 * Holds the list of points and runs one drawing pass for both the window and the printer.
 * DiagramPass works on a sink, and the two adapters here forward its lines and dots to the Draw or
 * Print methods of the base form, so both outputs get the same sequence. Changing the list draws
 * nothing; the window's picture follows at the next activation or press of Button2.
 */
#include "vish/vishnegrad.h"

#include "platform/printer.h"
#include "vish/core/diagrampass.h"
#include "vish/core/vishmath.h"

TVishnegrad_Form *Vishnegrad_Form = nullptr;

namespace {

struct WindowSink {
    TvishgraficsForm &form;
    void line(std::uint16_t xa, std::uint16_t ya, std::uint16_t xb, std::uint16_t yb) {
        form.DrawLine(xa, ya, xb, yb);
    }
    void dot(std::uint8_t r, double a, double b) { form.DrawDot(r, a, b); }
};

struct PrinterSink {
    TvishgraficsForm &form;
    void line(std::uint16_t xa, std::uint16_t ya, std::uint16_t xb, std::uint16_t yb) {
        form.PrintLine(xa, ya, xb, yb);
    }
    void dot(std::uint8_t r, double a, double b) { form.PrintDot(r, a, b); }
};

} // namespace

TVishnegrad_Form::TVishnegrad_Form(QWidget *owner)
    : TvishgraficsForm(owner) {
    setBorderStyle(BorderStyle::Sizeable);
    setBorderIcons(SystemMenu | Minimize | Maximize);
    setLeft(251);
    setTop(104);
    setOuterSize(551, 514);
    setCaption(QStringLiteral("Vishnegrad_Form"));
    setFontSpec(-11);
    setupControls();
    onActivate = [this] { FormActivate(); };
}

void TVishnegrad_Form::setupControls() {
    // Over the top-right corner of the plot; the frame runs beneath it.
    Panel1 = new platform::Panel(client());
    Panel1->setBounds(456, 0, 81, 81);

    // The buttons belong to Panel1, so their positions are relative to it and they are hidden and
    // shown together with it.
    Button1 = new platform::Button(Panel1);
    Button1->setBounds(0, 0, 75, 25);
    Button1->setCaption(QStringLiteral("печать"));
    Button1->onClick = [this] { Button1Click(); };

    BitBtn1 = new platform::BitBtn(Panel1);
    BitBtn1->setBounds(0, 24, 75, 25);
    setCancelButton(BitBtn1);

    Button2 = new platform::Button(Panel1);
    Button2->setBounds(0, 48, 75, 25);
    Button2->setCaption(QStringLiteral("Повтор"));
    Button2->onClick = [this] { Button2Click(); };
}

void TVishnegrad_Form::ResetPoints() {
    // PointCount, not Points.size(), is the number of valid points. After a reset the size is 1
    // and the count 0, so the pass draws no user point, and the next AddPoint fills the spare
    // slot.
    Points.resize(1);
    PointCount = 0;
}

void TVishnegrad_Form::AddPoint(double a, double b) {
    ++PointCount;
    // The count is at least 1 here, so back() exists and is the slot just counted.
    Points.resize(static_cast<std::size_t>(PointCount));
    Points.back() = {a, b};
}

void TVishnegrad_Form::DrawDiagram() {
    // What a screen reader says of the picture, which it cannot read.
    setAccessibleDescription(
        QStringLiteral("Диаграмма Вышнеградского: A по горизонтали от 0 до %1, B по вертикали от 0 "
                       "до %2, точек: %3")
            .arg(vish::NX)
            .arg(vish::NY)
            .arg(PointCount));
    WindowSink sink{*this};
    vish::DiagramPass(sink, Points.data(), PointCount);
    AfterDraw();
}

void TVishnegrad_Form::PrintDiagram() {
    Panel1->hide();
    platform::printer().beginDoc();
    PrinterSink sink{*this};
    vish::DiagramPass(sink, Points.data(), PointCount);
    platform::printer().endDoc();
    Panel1->show();
}

// Does nothing by default; a derived form can override it to add to the finished picture.
void TVishnegrad_Form::AfterDraw() {}

void TVishnegrad_Form::FormActivate() {
    // Each activation moves the window to (1, 1), whatever position the constructor or the user
    // gave it.
    setLeft(1);
    setTop(1);
    DrawDiagram();
}

void TVishnegrad_Form::Button1Click() {
    PrintDiagram();
}

void TVishnegrad_Form::Button2Click() {
    DrawDiagram();
}
