#pragma once

// starcalc's one window: the size in SpinEdit1, and at every press of "вперед" the star's points
// listed in Memo1 and the star drawn in red on the window's canvas, over what was drawn before.

#include "platform/form.h"
#include "starcalc/core/starpoints.h"

#include <cstdint>

namespace platform {
class BitBtn;
class Button;
class Memo;
class SpinEdit;
} // namespace platform

// The last calculation's inputs and points, overwritten by each.
extern std::uint16_t StarSize;
extern std::uint16_t TopOffset;
extern starcalc::StarPointTable StarPoints;

class TForm1 : public platform::Form {
    Q_OBJECT
public:
    explicit TForm1(QWidget *owner = nullptr);

    void Button1Click();

    platform::Memo *Memo1;
    platform::Button *Button1;
    platform::BitBtn *BitBtn1;
    platform::SpinEdit *SpinEdit1;

private:
    void setupControls();
};

extern TForm1 *Form1;
