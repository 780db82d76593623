/*
 * Runs the password prompt around a modal loop. WORK prepares the state and shows the dialog; a
 * button handler then checks the typed text against CurrentPassword and, on a match, ShowForm puts
 * another window in the dialog's place. CurrentPassword is shared with the change-password dialog,
 * which replaces it through the global PasOFORM, and WORK hands the result back to its caller.
 */
#include "settings/pasoform.h"

#include "platform/canvas.h"
#include "platform/core/random.h"
#include "settings/p__s.h"
#include "settings/secretfield.h"
#include "settings/store/settings.h"

#include <cmath>
#include <memory>
#include <numbers>

TPasOFORM *PasOFORM = nullptr;

namespace {

// A padlock, drawn in a 100 x 100 design space scaled to the picture's place.
void drawPadlock(platform::Canvas &canvas, int width, int height) {
    const auto px = [width](double x) { return static_cast<int>(std::lround(x * width / 100.0)); };
    const auto py = [height](double y) {
        return static_cast<int>(std::lround(y * height / 100.0));
    };
    // A 97 x 97 picture gives 97 / 50 = 1.94, rounded to a pen of 2; the lower bound keeps a tiny
    // picture's pen at 1.
    const int pen = std::max(1, static_cast<int>(std::lround(std::min(width, height) / 50.0)));

    // The shackle: an arch between two radii, down to the body.
    std::vector<QPoint> shackle;
    const double cx = 50, cy = 40, outer = 27, inner = 17;
    constexpr int steps = 24;
    shackle.emplace_back(px(cx - outer), py(52));
    // The outer arc runs from angle pi to 0, left to right (x 23 to 77), and the inner one returns
    // from 0 to pi, so the points form one closed outline. The sine is subtracted because canvas y
    // grows downwards.
    for (int i = 0; i <= steps; ++i) {
        const double a = std::numbers::pi * (1.0 - double(i) / steps);
        shackle.emplace_back(px(cx + outer * std::cos(a)), py(cy - outer * std::sin(a)));
    }
    shackle.emplace_back(px(cx + outer), py(52));
    shackle.emplace_back(px(cx + inner), py(52));
    for (int i = steps; i >= 0; --i) {
        const double a = std::numbers::pi * (1.0 - double(i) / steps);
        shackle.emplace_back(px(cx + inner * std::cos(a)), py(cy - inner * std::sin(a)));
    }
    shackle.emplace_back(px(cx - inner), py(52));
    canvas.setPenWidth(pen);
    canvas.setPenColor(Qt::black);
    canvas.setBrushColor(QColor(192, 192, 192));
    canvas.polygon(shackle);

    canvas.setBrushColor(QColor(255, 204, 0));
    // Drawn after the shackle: the body starts at y 46 and so covers the shackle's ends at y 52.
    canvas.rectangle(px(12), py(46), px(88), py(96));
    canvas.setPenColor(QColor(255, 240, 160));
    canvas.moveTo(px(18), py(52));
    canvas.lineTo(px(18), py(90));

    canvas.setPenColor(Qt::black);
    canvas.setBrushColor(Qt::black);
    canvas.ellipse(px(42), py(56), px(58), py(72));
    canvas.polygon({QPoint(px(46), py(66)), QPoint(px(54), py(66)), QPoint(px(57), py(86)),
                    QPoint(px(43), py(86))});
}

} // namespace

TPasOFORM::TPasOFORM(QWidget *owner)
    : platform::Form(owner) {
    setBorderStyle(BorderStyle::Dialog);
    setBorderIcons(SystemMenu);
    setClientSize(120, 205);
    setLeft(248);
    setTop(106);
    setCentreOnFirstShow(true);
    setCaption(QStringLiteral("Пароль"));
    setColor(QColor(0, 0, 255));
    setFontSpec(-11);
    setDialogRole(true);

    Password = new platform::Edit(client());
    Password->setBounds(8, 35, 97, 21);
    Password->setMasked(true);
    Password->setSelectOnFocus(true);
    Password->setAccessibleName(caption()); // the dialog's caption is the field's only label

    OKBtn = new platform::Button(client());
    OKBtn->setBounds(6, 3, 91, 25);
    OKBtn->setCaption(QStringLiteral("Пароль введен"));
    OKBtn->setModalResult(platform::mrOk);
    OKBtn->setDefault(true);
    OKBtn->onClick = [this] { OKBtnClick(); };

    CancelBtn = new platform::Button(client());
    CancelBtn->setBounds(6, 163, 107, 25);
    CancelBtn->setCaption(QStringLiteral("Смена пароля"));
    CancelBtn->setModalResult(platform::mrCancel);
    CancelBtn->onClick = [this] { CancelBtnClick(); };

    Image1 = new platform::Image(client());
    Image1->setBounds(8, 64, 97, 97);
    Image1->setPicture(drawPadlock);

    setDefaultButton(OKBtn);
    setCancelButton(CancelBtn);
    platform::setTabOrder({Password, OKBtn, CancelBtn});
}

void TPasOFORM::WORK(platform::FormClass target, std::string &password) {
    // Comes before showModal because the button handlers read TargetClass and CurrentPassword.
    FormActivate(target, password);
    Password->setText(QString());
    // A random number of letters, at least one, fills the field, so the masked length tells
    // nothing about the real password. With all of it selected, the first typed character replaces
    // the filler.
    const std::uint32_t letters = 1 + platform::randomGenerator().next(9);
    for (std::uint32_t i = 0; i < letters; ++i)
        Password->setText(Password->text() + QLatin1Char('A'));
    Password->selectAll();
    Password->setFocus();
    showModal();
    // Must follow showModal: Tp__s::Button1Click may have replaced CurrentPassword while the
    // dialog was up.
    password = CurrentPassword;
}

void TPasOFORM::FormActivate(platform::FormClass target, const std::string &password) {
    setTop(0);
    setLeft(0);
    TargetClass = target;
    CurrentPassword = password;
}

void TPasOFORM::ShowForm(platform::FormClass formClass) {
    hide();
    {
        // The inner block destroys the window before the lock is shown again. The class is called
        // without a test, so it must not be null.
        const std::unique_ptr<platform::Form> window(formClass(this));
        window->showModal();
    }
    show();
}

bool TPasOFORM::typedPasswordOpens() {
    // The copy is taken before the field is wiped, and is itself wiped on return. A further
    // attempt therefore needs the password typed again.
    const settings::TypedSecret typed(*Password);
    settings::wipeField(*Password);
    return settings::CheckPassword(typed.text(), CurrentPassword);
}

void TPasOFORM::OKBtnClick() {
    if (typedPasswordOpens())
        ShowForm(TargetClass);
}

void TPasOFORM::CancelBtnClick() {
    if (typedPasswordOpens())
        ShowForm(platform::formClassOf<Tp__s>());
}
