#include "calc/gurv5.h"

TGurv5Form *Gurv5Form = nullptr;

TGurv5Form::TGurv5Form(QWidget *owner) : Tekran_Form(owner)
{
    setCaption(QStringLiteral("Gurv5Form"));
    setOuterSize(400, 200);
    BitBtn1 = new platform::BitBtn(client());
    BitBtn1->setBounds(16, 16, 75, 25);
}
