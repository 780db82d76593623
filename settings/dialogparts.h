#pragma once

// What the two settings dialogs share: the entry kind list and the check-mark button, its glyph
// and the name screen readers give it.

#include <QImage>
#include <QStringList>

#include <functional>

namespace platform {
class Form;
class SpeedButton;
} // namespace platform

namespace settings {

// The items of the "Вид входа" lists; an item's index is its entry kind.
QStringList entryKindItems();

// The glyph of the check-mark buttons: 32 x 16 in 16 colours, the normal image on the left (a red
// check mark with a black edge) and the disabled one on the right (grey).
QImage checkMarkGlyph();
// What screen readers call the check-mark buttons, which show no caption.
QString checkMarkName();

// The check-mark button of a settings dialog, 23 x 22 at (left, top) of its client area, which
// runs onClick. It is the dialog's one way out and always stores what the dialog shows, so Enter,
// Escape and the desktop's close request press it too; the dialog is announced as a dialog.
platform::SpeedButton *addCheckMarkButton(platform::Form *dialog, int left, int top,
                                          std::function<void()> onClick);

} // namespace settings
