/*
 * Builds one layout of the menu window: the constructor sets place, size and control rectangles,
 * and ApplyShape, reached through the base's FormCreate, gives it the arrow outline.
 */
#include "shell/main3.h"

Tmain3Form *main3Form = nullptr;

namespace {

// An arrow pointing down.
constexpr OutlinePoint kOutline[] = {{0, 0}, {200, 0}, {200, 100}, {100, 150}, {0, 100}};

} // namespace

Tmain3Form::Tmain3Form(QWidget *owner)
    : TmainactionForm(owner) {
    applyMenuFrame();
    setLeft(191);
    setTop(111);
    setClientSize(513, 462);
    ControlPlaces places;
    // Client coordinates, whereas kOutline counts from the window's corner, frame and caption
    // included.
    places.Button1 = QRect(24, 48, 75, 25);
    places.Button2 = QRect(96, 48, 75, 25);
    places.Button3 = QRect(48, 24, 97, 25);
    places.Button4 = QRect(64, 0, 75, 25);
    places.Button5 = QRect(56, 96, 97, 25);
    places.Button6 = QRect(96, 72, 75, 25);
    places.BitBtn1 = QRect(24, 72, 75, 25);
    createMenuControls(places, Button1, Button2, Button3, Button4, Button5, Button6, BitBtn1);
}

void Tmain3Form::ApplyShape() {
    applyOutline(kOutline);
}
