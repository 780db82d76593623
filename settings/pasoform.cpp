#include "settings/pasoform.h"

TPasOFORM *PasOFORM = nullptr;

TPasOFORM::TPasOFORM(QWidget *owner) : Tekran_Form(owner)
{
    setCaption(QStringLiteral("PasOFORM"));
    setOuterSize(400, 200);
    BitBtn1 = new platform::BitBtn(client());
    BitBtn1->setBounds(16, 16, 75, 25);
}
