#include "calc/gurv3.h"

TGurv3Form *Gurv3Form = nullptr;

TGurv3Form::TGurv3Form(QWidget *owner) : Tekran_Form(owner)
{
    setCaption(QStringLiteral("Gurv3Form"));
    setOuterSize(400, 200);
    BitBtn1 = new platform::BitBtn(client());
    BitBtn1->setBounds(16, 16, 75, 25);
}
