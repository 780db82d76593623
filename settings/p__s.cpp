#include "settings/p__s.h"

Tp__s *p__s = nullptr;

Tp__s::Tp__s(QWidget *owner) : Tekran_Form(owner)
{
    setCaption(QStringLiteral("p__s"));
    setOuterSize(400, 200);
    BitBtn1 = new platform::BitBtn(client());
    BitBtn1->setBounds(16, 16, 75, 25);
}
