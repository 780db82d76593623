#include "shell/main4.h"

Tmain4Form *main4Form = nullptr;

namespace {

// A hand-drawn five-pointed star within 300 x 300.
constexpr OutlinePoint kOutline[] = {{0, 90},   {90, 90},   {150, 0},   {210, 90},
                                     {300, 90}, {240, 150}, {300, 300}, {240, 270},
                                     {60, 270}, {0, 300},   {60, 150}};

} // namespace

Tmain4Form::Tmain4Form(QWidget *owner)
    : TmainactionForm(owner) {
    applyMenuFrame();
    setLeft(191);
    setTop(111);
    setClientSize(550, 465);
    ControlPlaces places;
    places.Button1 = QRect(32, 62, 75, 25);
    places.Button2 = QRect(184, 62, 75, 25);
    places.Button3 = QRect(184, 213, 97, 25);
    places.Button4 = QRect(121, 16, 56, 25);
    places.Button5 = QRect(96, 120, 105, 25);
    places.Button6 = QRect(104, 96, 75, 25);
    places.BitBtn1 = QRect(32, 213, 75, 25);
    // The first four buttons start their commands here as in every other layout: a button does
    // what its caption says.
    createMenuControls(places, Button1, Button2, Button3, Button4, Button5, Button6, BitBtn1);
}

void Tmain4Form::ApplyShape() {
    applyOutline(kOutline);
}
