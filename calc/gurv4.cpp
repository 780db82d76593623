#include "calc/gurv4.h"

TGurv4Form *Gurv4Form = nullptr;

TGurv4Form::TGurv4Form(QWidget *owner) : Tekran_Form(owner)
{
    setCaption(QStringLiteral("Gurv4Form"));
    setOuterSize(400, 200);
    BitBtn1 = new platform::BitBtn(client());
    BitBtn1->setBounds(16, 16, 75, 25);
}
