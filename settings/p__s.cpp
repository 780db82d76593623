#include "settings/p__s.h"

#include "platform/canvas.h"
#include "platform/core/softassert.h"
#include "settings/pasoform.h"
#include "settings/secretfield.h"
#include "settings/store/settings.h"

#include <cmath>
#include <numbers>

Tp__s *p__s = nullptr;

namespace {

// A key with a few sparkles, drawn in a 100 x 100 design space scaled to the picture's place.
void drawKey(platform::Canvas &canvas, int width, int height) {
    const auto px = [width](double x) { return static_cast<int>(std::lround(x * width / 100.0)); };
    const auto py = [height](double y) {
        return static_cast<int>(std::lround(y * height / 100.0));
    };
    const int pen = std::max(1, static_cast<int>(std::lround(std::min(width, height) / 100.0)));
    canvas.setPenWidth(pen);
    canvas.setPenColor(Qt::black);

    const QColor gold(255, 204, 0);
    canvas.setBrushColor(gold);
    // The shaft and its two teeth; the ring covers its end.
    canvas.polygon({QPoint(px(40), py(46)), QPoint(px(92), py(46)), QPoint(px(92), py(54)),
                    QPoint(px(86), py(54)), QPoint(px(86), py(66)), QPoint(px(78), py(66)),
                    QPoint(px(78), py(54)), QPoint(px(72), py(54)), QPoint(px(72), py(62)),
                    QPoint(px(64), py(62)), QPoint(px(64), py(54)), QPoint(px(40), py(54))});

    // The ring: one outline around the outer circle and back around the inner one, so that the
    // winding rule leaves the hole open. It is filled without an edge, since the edge would cross
    // the ring where the two circles meet; the circles are edged on their own.
    const double cx = 26, cy = 50, outer = 20, inner = 9;
    constexpr int steps = 48;
    const auto circle = [&](double r, bool backwards) {
        std::vector<QPoint> points;
        for (int i = 0; i <= steps; ++i) {
            const double a = 2 * std::numbers::pi * (backwards ? steps - i : i) / steps;
            points.emplace_back(px(cx + r * std::cos(a)), py(cy - r * std::sin(a)));
        }
        return points;
    };
    std::vector<QPoint> ring = circle(outer, false);
    const std::vector<QPoint> hole = circle(inner, true);
    ring.insert(ring.end(), hole.begin(), hole.end());
    canvas.setPenColor(gold);
    canvas.polygon(ring);
    canvas.setPenColor(Qt::black);
    for (const auto &edge : {circle(outer, false), hole}) {
        canvas.moveTo(edge.front().x(), edge.front().y());
        for (const QPoint &p : edge)
            canvas.lineTo(p.x(), p.y());
    }

    canvas.setPenColor(Qt::white);
    canvas.setBrushColor(Qt::white);
    for (const QPointF c : {QPointF(18, 22), QPointF(60, 28), QPointF(84, 80), QPointF(30, 82)}) {
        canvas.moveTo(px(c.x() - 4), py(c.y()));
        canvas.lineTo(px(c.x() + 4), py(c.y()));
        canvas.moveTo(px(c.x()), py(c.y() - 4));
        canvas.lineTo(px(c.x()), py(c.y() + 4));
    }
}

} // namespace

Tp__s::Tp__s(QWidget *owner)
    : platform::Form(owner) {
    setBorderStyle(BorderStyle::None);
    setClientSize(357, 395);
    setLeft(200);
    setTop(111);
    setCaption(QStringLiteral("Смени пароль!"));
    setColor(QColor(255, 0, 255));
    setDialogRole(true);

    Edit1 = new platform::Edit(client());
    Edit1->setBounds(88, 0, 89, 21);
    Edit1->setAccessibleName(QStringLiteral("Смени пароль!"));

    Button1 = new platform::Button(client());
    Button1->setBounds(176, 0, 89, 25);
    Button1->setCaption(QStringLiteral("Пароль принят"));
    Button1->onClick = [this] { Button1Click(); };

    BitBtn1 = new platform::BitBtn(client());
    BitBtn1->setBounds(272, 0, 75, 25);
    // No title bar: the desktop's close request and Escape close the dialog as this button does.
    setCloseButton(BitBtn1);
    setCancelButton(BitBtn1);

    Label1 = new platform::Label(client());
    Label1->setBounds(8, 8, 75, 13);
    Label1->setCaption(QStringLiteral("Смени пароль!"));
    Label1->setBackground(QColor(0, 128, 0));

    Image1 = new platform::Image(client());
    Image1->setBounds(0, 24, 353, 369);
    Image1->setPicture(drawKey);
    Image1->setHandCursor();

    platform::setTabOrder({Edit1, Button1, BitBtn1});
    onActivate = [this] { FormActivate(); };
}

Tp__s::~Tp__s() {
    settings::wipeField(*Edit1);
}

void Tp__s::FormActivate() {
    setTop(0);
    setLeft(0);
    settings::wipeField(*Edit1);
}

void Tp__s::Button1Click() {
    const settings::TypedSecret typed(*Edit1);
    settings::SetPassword(typed.text());
    ZELMAR_ASSERT(PasOFORM, return );
    PasOFORM->CurrentPassword = settings::GetPassword();
}
