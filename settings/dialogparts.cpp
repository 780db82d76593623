#include "settings/dialogparts.h"

#include "platform/form.h"
#include "platform/speedbutton.h"

#include <QPainter>
#include <QPolygon>

#include <utility>

namespace settings {

QStringList entryKindItems() {
    return {QStringLiteral("Простой  Экран"), QStringLiteral("Пятна  1"),
            QStringLiteral("Направление 1"),  QStringLiteral("Звезда  1"),
            QStringLiteral("Звезда 2"),       QStringLiteral("Звезда 3")};
}

namespace {

// The 16 colours of the glyph: the classic palette, with transparency in place of aqua, which the
// glyph does not use.
const QList<QRgb> kPalette = {
    qRgba(0, 0, 0, 0),   qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),
    qRgb(128, 128, 0),   qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128),
    qRgb(128, 128, 128), qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(0, 255, 0),
    qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(255, 255, 255),
};

const QPolygon kCheckMark({QPoint(1, 8), QPoint(3, 6), QPoint(6, 9), QPoint(12, 2), QPoint(14, 4),
                           QPoint(6, 13)});

} // namespace

QString checkMarkName() {
    return QStringLiteral("Сохранить");
}

QImage checkMarkGlyph() {
    QImage drawn(32, 16, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    {
        QPainter p(&drawn);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::black);
        p.setBrush(QColor(255, 0, 0));
        p.drawPolygon(kCheckMark);
        // The disabled image: grey, with the white relief that disabled glyphs have.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(kCheckMark.translated(17, 1));
        p.setPen(QColor(128, 128, 128));
        p.setBrush(QColor(128, 128, 128));
        p.drawPolygon(kCheckMark.translated(16, 0));
    }
    // Aliased drawing in palette colours only, so every pixel maps to its entry exactly.
    QImage glyph(32, 16, QImage::Format_Indexed8);
    glyph.setColorTable(kPalette);
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            const QRgb c = drawn.pixel(x, y);
            const qsizetype i = qAlpha(c) == 0 ? 0 : kPalette.indexOf(c);
            glyph.setPixel(x, y, static_cast<uint>(i < 0 ? 0 : i));
        }
    }
    return glyph;
}

platform::SpeedButton *addCheckMarkButton(platform::Form *dialog, int left, int top,
                                          std::function<void()> onClick) {
    auto *button = new platform::SpeedButton(dialog->client());
    button->setBounds(left, top, 23, 22);
    button->setGlyph(checkMarkGlyph());
    button->onClick = std::move(onClick);
    button->setAccessibleName(checkMarkName());
    // It takes no focus itself, so the keys and the close request are bound to it.
    dialog->setDefaultButton(button);
    dialog->setCancelButton(button);
    dialog->setCloseButton(button);
    dialog->setDialogRole(true);
    return button;
}

} // namespace settings
