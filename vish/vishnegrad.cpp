#include "vish/vishnegrad.h"

TVishnegrad_Form *Vishnegrad_Form = nullptr;

TVishnegrad_Form::TVishnegrad_Form(QWidget *owner) : Tekran_Form(owner)
{
    setCaption(QStringLiteral("Vishnegrad_Form"));
    setOuterSize(400, 200);
    BitBtn1 = new platform::BitBtn(client());
    BitBtn1->setBounds(16, 16, 75, 25);
}
