#include "platform/uifont.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>

namespace platform {

QFont uiFont(int height) {
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families(QFontDatabase::Cyrillic);
        for (const char *name : {"Liberation Sans", "DejaVu Sans", "FreeSans", "Noto Sans"}) {
            if (installed.contains(QString::fromLatin1(name)))
                return QString::fromLatin1(name);
        }
        return QString::fromLatin1("Sans Serif");
    }();
    QFont font(family);
    // A positive height is the character cell (ascent plus descent); these faces have an em of
    // about 0.87 of their cell.
    const int pixels = height < 0 ? -height : std::max(1, qRound(height * 0.87));
    font.setPixelSize(pixels);
    return font;
}

} // namespace platform
