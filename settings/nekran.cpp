#include "settings/nekran.h"

TNekranForm *NekranForm = nullptr;

TNekranForm::TNekranForm(QWidget *owner) : Tekran_Form(owner)
{
    setCaption(QStringLiteral("NekranForm"));
    setOuterSize(400, 200);
    BitBtn1 = new platform::BitBtn(client());
    BitBtn1->setBounds(16, 16, 75, 25);
}
