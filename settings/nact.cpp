#include "settings/nact.h"

TNactForm *NactForm = nullptr;

TNactForm::TNactForm(QWidget *owner) : Tekran_Form(owner)
{
    setCaption(QStringLiteral("NactForm"));
    setOuterSize(400, 200);
    BitBtn1 = new platform::BitBtn(client());
    BitBtn1->setBounds(16, 16, 75, 25);
}
