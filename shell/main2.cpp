#include "shell/main2.h"

Tmain2Form *main2Form = nullptr;

namespace {

// Three separate spots, joined by edges of zero width that add no area.
constexpr OutlinePoint kOutline[] = {{0, 0},     {150, 0},   {150, 100}, {300, 100}, {300, 130},
                                     {450, 130}, {450, 100}, {100, 100}, {150, 100}, {150, 250},
                                     {300, 250}, {300, 300}, {150, 300}, {150, 70},  {0, 70}};

} // namespace

Tmain2Form::Tmain2Form(QWidget *owner)
    : TmainactionForm(owner) {
    applyMenuFrame();
    setLeft(216);
    setTop(117);
    setClientSize(513, 462);
    ControlPlaces places;
    places.Button1 = QRect(144, 240, 75, 25);
    places.Button2 = QRect(216, 240, 75, 25);
    places.Button3 = QRect(344, 72, 97, 25);
    places.Button4 = QRect(0, 0, 75, 17);
    places.Button5 = QRect(24, 24, 97, 17);
    places.Button6 = QRect(272, 72, 75, 25);
    places.BitBtn1 = QRect(72, 0, 75, 25);
    createMenuControls(places, Button1, Button2, Button3, Button4, Button5, Button6, BitBtn1);
    // Here the background opens the screen settings, not the password lock.
    onClick = [this] { Action5Execute(); };
}

void Tmain2Form::ApplyShape() {
    applyOutline(kOutline);
}
