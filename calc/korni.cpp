#include "calc/korni.h"

Tkorni2Form *korni2Form = nullptr;

Tkorni2Form::Tkorni2Form(QWidget *owner) : Tekran_Form(owner)
{
    setCaption(QStringLiteral("korni2Form"));
    setOuterSize(400, 200);
    BitBtn1 = new platform::BitBtn(client());
    BitBtn1->setBounds(16, 16, 75, 25);
}
