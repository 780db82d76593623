#pragma once

#include <QFont>

namespace platform {

// The font that stands in for "MS Sans Serif": an installed sans font with Cyrillic glyphs.
// Height as the classic font height: negative for the character height in pixels, positive for
// the character cell height.
QFont uiFont(int height);

} // namespace platform
