/*
 * Builds the window in code and turns a chosen size into a drawn star. The constructor sets the
 * frame and then calls setupControls, which makes the controls and connects Button1's press to
 * Button1Click. Each press copies its inputs to the globals, computes the point table from them,
 * and passes the points both to Memo1 as text and to the canvas as one filled polygon.
 */
#include "starcalc/unit1.h"

#include "platform/canvas.h"
#include "platform/controls.h"

#include <QApplication>
#include <QPalette>

#include <vector>

std::uint16_t StarSize = 0;
std::uint16_t TopOffset = 0;
starcalc::StarPointTable StarPoints{};

TForm1 *Form1 = nullptr;

namespace {
constexpr std::uint16_t kTopOffset = 30;
}

TForm1::TForm1(QWidget *owner)
    : Form(owner) {
    setBorderStyle(BorderStyle::Sizeable);
    setBorderIcons(SystemMenu | Minimize | Maximize);
    setCaption(QStringLiteral("Form1"));
    setLeft(192);
    setTop(114);
    setOuterSize(870, 882);
    setColor(QApplication::palette().color(QPalette::Button));
    setFontSpec(-11);
    setupControls();
}

void TForm1::setupControls() {
    Memo1 = new platform::Memo(client());
    Memo1->setBounds(648, 8, 185, 257);
    Memo1->setText(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Точки звезды"));

    Button1 = new platform::Button(client());
    Button1->setBounds(648, 272, 75, 25);
    Button1->setCaption(QStringLiteral("вперед"));
    Button1->onClick = [this] { Button1Click(); };

    BitBtn1 = new platform::BitBtn(client());
    BitBtn1->setBounds(776, 272, 75, 25);

    SpinEdit1 = new platform::SpinEdit(client());
    SpinEdit1->setBounds(656, 328, 121, 22);
    // The range keeps all coordinates well inside 16 bits: at 500 the largest x is round(1.951 ·
    // 500) = 976 and the largest y is 905 + 30 = 935.
    SpinEdit1->setRange(50, 500);
    SpinEdit1->setIncrement(10);
    SpinEdit1->setValue(50);
    SpinEdit1->setFieldName(QStringLiteral("Размер звезды"));

    platform::setTabOrder({Memo1, Button1, BitBtn1, SpinEdit1});
}

void TForm1::Button1Click() {
    TopOffset = kTopOffset;
    StarSize = static_cast<std::uint16_t>(SpinEdit1->value());
    Memo1->clearLines();
    // At size 50 the top tip, point 0, is (50,30) and the lowest inner corner, point 5, is
    // (50,100): 1.4 · 50 = 70, plus the offset 30.
    StarPoints = starcalc::ComputeStarPoints(StarSize, TopOffset);
    std::vector<QPoint> outline;
    outline.reserve(StarPoints.size());
    for (std::size_t i = 0; i < StarPoints.size(); ++i) {
        const starcalc::StarPoint &p = StarPoints[i];
        if (i + 1 < StarPoints.size()) // the closing point repeats the first and is not listed
            Memo1->addLine(QString::fromStdString(starcalc::StarPointLine(p)));
        outline.emplace_back(p.x, p.y);
    }
    platform::Canvas &c = canvas();
    c.setBrushColor(QColor(255, 0, 0));
    c.polygon(outline);
}
