/*
 * Gives a form its default frame, place, size, caption, colour and font, with a second constructor
 * for windows that need their own place and caption.
 */
#include "ekran/ekran.h"

#include <QApplication>
#include <QPalette>

Tekran_Form::Tekran_Form(QWidget *owner)
    : platform::Form(owner) {
    setBorderStyle(BorderStyle::Sizeable);
    setBorderIcons(NoIcons);
    setLeft(193);
    setTop(115);
    setOuterSize(870, 640);
    setCaption(QStringLiteral("ekran_Form"));
    setColor(QApplication::palette().color(QPalette::Button));
    setFontSpec(-11);
}

// The delegated constructor runs first, so these calls override its values while border, colour
// and font stay.
Tekran_Form::Tekran_Form(QWidget *owner, const QRect &outer, const QString &caption)
    : Tekran_Form(owner) {
    setLeft(outer.left());
    setTop(outer.top());
    setOuterSize(outer.width(), outer.height());
    setCaption(caption);
}
