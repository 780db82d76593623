#include "shell/main5.h"

Tmain5Form *main5Form = nullptr;

namespace {

// A strip 200 x 30 joined at (200,30) to the top tip of a star of size 200. The side arms'
// outer tips (390,165) and (10,165) are raised 3 pixels above the star formula's, level with
// the inner points beside them, so that the arms' upper edges are horizontal.
constexpr OutlinePoint kOutline[] = {{0, 0},     {200, 0},   {200, 30},  {247, 165}, {390, 165},
                                     {276, 255}, {318, 392}, {200, 310}, {82, 392},  {124, 255},
                                     {10, 165},  {153, 165}, {200, 30},  {0, 30}};

} // namespace

Tmain5Form::Tmain5Form(QWidget *owner)
    : TmainactionForm(owner) {
    applyMenuFrame();
    setLeft(191);
    setTop(111);
    setClientSize(550, 465);
    ControlPlaces places;
    places.Button1 = QRect(40, 142, 75, 25);
    places.Button2 = QRect(280, 142, 75, 25);
    places.Button3 = QRect(192, 253, 97, 25);
    places.Button4 = QRect(169, 48, 56, 25);
    places.Button5 = QRect(160, 136, 97, 25);
    places.Button6 = QRect(160, 168, 75, 25);
    places.BitBtn1 = QRect(104, 269, 75, 25);
    // The first four buttons start their commands here as in every other layout: a button does
    // what its caption says.
    createMenuControls(places, Button1, Button2, Button3, Button4, Button5, Button6, BitBtn1);
}

void Tmain5Form::ApplyShape() {
    applyOutline(kOutline);
}
