#include "calc/rabs.h"

#include "settings/store/settings.h"

TrabsForm::TrabsForm(QWidget *owner)
    : Tekran_Form(owner, QRect(192, 114, 870, 319), QStringLiteral("rabsForm")) {

    Label1 = new platform::Label(client());
    Label1->setFontSpec(-16, Qt::red);
    Label1->setBounds(56, 24, 4, 20);
    Label1->setCaption(QStringLiteral(" "));

    Labeltoch = new platform::Label(client());
    Labeltoch->setBounds(56, 104, 32, 13);
    Labeltoch->setCaption(QStringLiteral("Число"));

    Button1 = new platform::Button(client());
    Button1->setBounds(56, 128, 75, 25);
    Button1->setCaption(QStringLiteral("Расчет"));
    Button1->onClick = [this] { Button1Click(); };

    BitBtn1 = new platform::BitBtn(client());
    BitBtn1->setBounds(184, 128, 75, 25);
    // No close box: the desktop's close request and Escape close the window as this button does.
    setCloseButton(BitBtn1);
    setCancelButton(BitBtn1);

    Button2 = new platform::Button(client());
    Button2->setBounds(288, 128, 75, 25);
    Button2->setCaption(QStringLiteral("Печать"));
    Button2->onClick = [this] { Button2Click(); };

    Edit_ = new platform::Edit(client());
    Edit_->setBounds(48, 240, 529, 41);
    Edit_->setText(QStringLiteral("Edit_"));
    Edit_->setNamedByText(true);

    Memo1 = new platform::Memo(client());
    Memo1->setBounds(48, 168, 529, 65);
    Memo1->setText(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Пояснение"));

    onCreate = [this] { FormCreate(); };
    onActivate = [this] { FormActivate(); };
}

void TrabsForm::FormCreate() {
    std::string title, prompt, explanation;
    GetTexts(title, prompt, explanation);
    setCaption(QString::fromStdString(title));
    Label1->setCaption(QString::fromStdString(prompt));
    Memo1->clearLines();
    Memo1->addLine(QString::fromStdString(explanation));
    Button2->setVisible(settings::GetPrintFlag());
}

// The print flag may have been changed in the print settings dialog while this window was hidden.
void TrabsForm::FormActivate() {
    Button2->setVisible(settings::GetPrintFlag());
}

void TrabsForm::Button1Click() {
    // Nothing is shown until Calculate has succeeded, so a failure keeps the previous result.
    const QString result = QString::fromStdString(Calculate());
    Labeltoch->setCaption(result);
    Edit_->setText(result);
}

void TrabsForm::Button2Click() {
    if (settings::GetPrintFlag())
        printImage();
}

void TrabsForm::setCoefficientTabOrder(std::initializer_list<QWidget *> fields) {
    // Reading order; the window opens with the focus in its first field, ready for typing.
    std::vector<QWidget *> order(fields);
    order.insert(order.end(), {Button1, BitBtn1, Button2, Memo1, Edit_});
    platform::setTabOrder(order);
    setActiveControl(order.front());
}
