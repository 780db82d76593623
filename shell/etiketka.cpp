#include "shell/etiketka.h"

TEtiketkaForm *EtiketkaForm = nullptr;

TEtiketkaForm::TEtiketkaForm(QWidget *owner)
    : Tekran_Form(owner) {
    setBorderStyle(BorderStyle::None);
    setLeft(192);
    setTop(114);
    setClientSize(919, 447);
    setCaption(QStringLiteral("EtiketkaForm"));
    setKeptOffTaskbar(true);
    setFontSpec(-11, QColor(0, 128, 0));

    Label1 = new platform::Label(client());
    // Word wrap first: a wrapping label keeps the size it is given instead of fitting its text.
    Label1->setWordWrapOn(true);
    Label1->setBounds(0, 0, 916, 444);
    Label1->setBackground(QColor(0, 255, 0));
    Label1->setFontSpec(150, QColor(128, 128, 0));
    Label1->setCaption(QStringLiteral("ZELMAR"));
}
