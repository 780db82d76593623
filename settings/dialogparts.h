#pragma once

// What the two settings dialogs share: the entry kind list and the check-mark button's glyph and
// the name screen readers give it.

#include <QImage>
#include <QStringList>

namespace settings {

// The items of the "Вид входа" lists; an item's index is its entry kind.
QStringList entryKindItems();

// The glyph of the check-mark buttons: 32 x 16 in 16 colours, the normal image on the left (a red
// check mark with a black edge) and the disabled one on the right (grey).
QImage checkMarkGlyph();
// What screen readers call the check-mark buttons, which show no caption.
QString checkMarkName();

} // namespace settings
