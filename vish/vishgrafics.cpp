#include "vish/vishgrafics.h"

TvishgraficsForm *vishgraficsForm = nullptr;

TvishgraficsForm::TvishgraficsForm(QWidget *owner) : Tekran_Form(owner)
{
    setCaption(QStringLiteral("vishgraficsForm"));
    setOuterSize(400, 200);
    BitBtn1 = new platform::BitBtn(client());
    BitBtn1->setBounds(16, 16, 75, 25);
}
