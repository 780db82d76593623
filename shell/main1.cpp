#include "shell/main1.h"

Tmain1Form *main1Form = nullptr;

namespace {

// A strip along the top: the left part of the title bar and the row of buttons; the close
// button begins at client x 480, so only its left end lies inside.
constexpr OutlinePoint kOutline[] = {{0, 0}, {500, 0}, {500, 60}, {0, 60}};

} // namespace

Tmain1Form::Tmain1Form(QWidget *owner)
    : TmainactionForm(owner) {
    applyMenuFrame();
    setLeft(203);
    setTop(124);
    setClientSize(877, 76);
    ControlPlaces places;
    places.Button1 = QRect(56, 0, 75, 25);
    places.Button2 = QRect(128, 0, 75, 25);
    places.Button3 = QRect(200, 0, 97, 25);
    places.Button4 = QRect(1, 0, 56, 25);
    places.Button5 = QRect(296, 0, 105, 25);
    places.Button6 = QRect(400, 0, 75, 25);
    places.BitBtn1 = QRect(480, 0, 75, 25);
    createMenuControls(places, Button1, Button2, Button3, Button4, Button5, Button6, BitBtn1);
}

void Tmain1Form::ApplyShape() {
    applyOutline(kOutline);
}
