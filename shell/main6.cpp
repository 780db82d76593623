/*
 * Builds the largest layout of the menu window: the constructor sets place, size and control
 * rectangles, and ApplyShape, reached through the base's FormCreate, gives it the star outline.
 */
#include "shell/main6.h"

Tmain6Form *main6Form = nullptr;

namespace {

// A strip 500 x 30 joined at (500,30) to the top tip of a star of size 500.
constexpr OutlinePoint kOutline[] = {{0, 0},     {500, 0},   {500, 30},  {618, 368}, {976, 375},
                                     {690, 592}, {794, 935}, {500, 730}, {206, 935}, {310, 592},
                                     {24, 375},  {382, 368}, {500, 30},  {0, 30}};

} // namespace

Tmain6Form::Tmain6Form(QWidget *owner)
    : TmainactionForm(owner) {
    applyMenuFrame();
    setLeft(180);
    setTop(112);
    // The outline reaches x 976 and y 935, so this client area leaves room for the whole star; a
    // smaller one could cut its tips.
    setClientSize(1068, 963);
    ControlPlaces places;
    places.Button1 = QRect(144, 366, 75, 25);
    places.Button2 = QRect(728, 374, 75, 25);
    places.Button3 = QRect(576, 741, 97, 25);
    places.Button4 = QRect(473, 88, 56, 25);
    places.Button5 = QRect(440, 368, 145, 25);
    places.Button6 = QRect(456, 400, 75, 25);
    places.BitBtn1 = QRect(280, 749, 75, 25);
    createMenuControls(places, Button1, Button2, Button3, Button4, Button5, Button6, BitBtn1);
}

void Tmain6Form::ApplyShape() {
    applyOutline(kOutline);
}
