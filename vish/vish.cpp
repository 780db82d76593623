#include "vish/vish.h"

Tvish_Form *vish_Form = nullptr;

Tvish_Form::Tvish_Form(QWidget *owner) : Tekran_Form(owner)
{
    setCaption(QStringLiteral("vish_Form"));
    setOuterSize(400, 200);
    BitBtn1 = new platform::BitBtn(client());
    BitBtn1->setBounds(16, 16, 75, 25);
}
