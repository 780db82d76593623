/*
 * Builds the calculator window and links its buttons to the diagram window, which holds the
 * points. The constructor creates the controls in four setup steps and only then sets the tab
 * order, because that list names controls from three of the steps. Activation clears the diagram's
 * list and seeds it with one fixed point. Each calculation then turns four fields into (A, B),
 * appends the pair to that list and writes the result line. The handlers reach the diagram through
 * the global Vishnegrad_Form, so each checks it before use.
 */
#include "vish/vish.h"

#include "calc/coefficientrow.h"
#include "calc/core/numbertext.h"
#include "platform/core/fpu.h"
#include "platform/core/softassert.h"
#include "settings/store/settings.h"
#include "vish/core/vishmath.h"
#include "vish/core/vishtext.h"
#include "vish/vishnegrad.h"

#include <string>

Tvish_Form *vish_Form = nullptr;

namespace {

namespace fp = platform::fp;
using platform::Number;

const char *const kMemoLines[] = {
    "Основоположник  классической теории автоматического регулирования И.А. Вышнеградский ",
    " в  Х1Х веке  опубликовал свои исследования  системы третьего порядка, для которой ",
    "необходимо и достаточно соблюдение следующего условия: а1*а2>а0*а3",
    "Путем преобразования этого уравнения по формулам:",
    "А=а2 /кор3(а0*а3*а3) и В=а1 /кор3(а0*а0*а3)",
    "имеем те же условия в виде А>0, B>0, AB>1.",
    "Результаты своих исследований Вышнеградский представил в виде графика с зонам 1- ",
    "колебательной ,2-монотонной ,3-апериодической устойчивости,4-неустойчивая область(ниже ",
    "АВ=1).",
    "",
    "",
};

} // namespace

Tvish_Form::Tvish_Form(QWidget *owner)
    : Tekran_Form(owner, QRect(192, 114, 606, 401), QStringLiteral("Критерий Вышнеградского")) {
    setFontSpec(-11);
    setupLabels();
    setupFields();
    setupButtons();
    setupTexts();
    // Reading order; the window opens with the focus in its first field, ready for typing.
    platform::setTabOrder({LabeledEdit3, LabeledEdit2, LabeledEdit1, LabeledEdit0, Button3, Button4,
                           Button5, Button1, Button2, BitBtn1, Memo1, Edit1});
    setActiveControl(LabeledEdit3);
    // Connected last: FormActivate touches Button5, so the controls must exist before an
    // activation can run it.
    onActivate = [this] { FormActivate(); };
}

void Tvish_Form::setupLabels() {
    Label1 = new platform::Label(client());
    Label1->setFontSpec(-16, Qt::red);
    Label1->setCaption(
        QStringLiteral("Коэффициенты  уравнения  3 степени :  A3*P!3+A2*P!2+A1*P+A0 "));
    Label1->setBounds(56, 24, 494, 20);

    // The powers of p between the fields, "!" standing for the exponent.
    Label4 = calc::addExponentLabel(client(), 112, QStringLiteral("P!3"));
    Label5 = calc::addExponentLabel(client(), 216, QStringLiteral("P!2"));
    Label6 = calc::addExponentLabel(client(), 376, QStringLiteral("P"));

    Labeltoch = new platform::Label(client());
    Labeltoch->setCaption(QStringLiteral("График A:  B: "));
    Labeltoch->setBounds(56, 104, 70, 13);
}

void Tvish_Form::setupFields() {
    // In the order of the equation: a3, a2, a1, a0 from left to right.
    struct Place {
        // A reference to the form's own member pointer, so the loop below stores each new field
        // directly in LabeledEdit3 to LabeledEdit0.
        platform::LabeledEdit *&edit;
        int left;
        const char *label;
    };
    const Place places[] = {
        {LabeledEdit3, 56, "А3="},
        {LabeledEdit2, 184, "А2="},
        {LabeledEdit1, 312, "А1="},
        {LabeledEdit0, 440, "А0="},
    };
    for (const Place &p : places)
        p.edit = calc::addCoefficientField(client(), p.left, QString::fromUtf8(p.label));
}

void Tvish_Form::setupButtons() {
    auto make = [this](int left, int top, int width, const QString &caption,
                       void (Tvish_Form::*handler)()) {
        auto *button = new platform::Button(client());
        button->setBounds(left, top, width, 25);
        button->setCaption(caption);
        // The form pointer and the handler are copied into the callback, so it keeps working after
        // make and its arguments are gone.
        button->onClick = [this, handler] { (this->*handler)(); };
        return button;
    };
    Button3 = make(56, 128, 153, QStringLiteral("Нулефикация графика"), &Tvish_Form::Button3Click);
    Button4 = make(216, 128, 113, QStringLiteral("Проверка графика"), &Tvish_Form::Button4Click);
    Button5 = make(336, 128, 75, QStringLiteral("Печать"), &Tvish_Form::Button5Click);
    // Stays hidden until FormActivate sets its visibility from the print flag.
    Button5->hide();
    Button1 = make(56, 160, 75, QStringLiteral("Расчет"), &Tvish_Form::Button1Click);
    Button2 = make(136, 160, 75, QStringLiteral("Диаграмма"), &Tvish_Form::Button2Click);
    BitBtn1 = new platform::BitBtn(client());
    BitBtn1->setBounds(216, 160, 75, 25);
    // No close box: the desktop's close request and Escape close the window as this button does.
    setCloseButton(BitBtn1);
    setCancelButton(BitBtn1);
}

void Tvish_Form::setupTexts() {
    Memo1 = new platform::Memo(client());
    Memo1->setBounds(56, 192, 489, 137);
    // Set as one text, so the memo opens at its first line.
    QStringList lines;
    // The array holds UTF-8 text, hence fromUtf8. Its two empty last entries make the joined text
    // end in two line breaks.
    for (const char *line : kMemoLines)
        lines << QString::fromUtf8(line);
    Memo1->setText(lines.join(QLatin1Char('\n')));
    Memo1->setAccessibleName(QStringLiteral("Пояснение"));

    Edit1 = new platform::Edit(client());
    Edit1->setBounds(56, 336, 489, 21);
    Edit1->setText(QStringLiteral("Edit1"));
    Edit1->setNamedByText(true);
}

void Tvish_Form::Button1Click() {
    Button2->show();
    Button1->show();

    // Each field is rewritten before the next is read, so a failing field leaves the earlier
    // ones in their normal form.
    const Number a0 = calc::readCoefficient(LabeledEdit0);
    const Number a1 = calc::readCoefficient(LabeledEdit1);
    const Number a2 = calc::readCoefficient(LabeledEdit2);
    const Number a3 = calc::readCoefficient(LabeledEdit3);

    // With a0 = 1, a1 = 3, a2 = 3, a3 = 1 both cube roots are 1, so A = 3, B = 3 and AB = 9. If a0
    // is 0, PositivePower returns 0 for both products, and the pair (0, 0) is added without an
    // error.
    Number A = 0;
    Number B = 0;
    vish::ComputeAB(a0, a1, a2, a3, A, B);
    ZELMAR_ASSERT(Vishnegrad_Form, return );
    // The diagram stores the pair rounded to double, while the result line below is written from
    // the extended values. AddPoint only extends the list; the picture changes at the next
    // DrawDiagram.
    Vishnegrad_Form->AddPoint(fp::toDouble(A), fp::toDouble(B));

    const QString line = QString::fromStdString(vish::ResultLine(A, B, &calc::FormatGeneral));
    Labeltoch->setCaption(line);
    Edit1->setText(Labeltoch->caption());
}

void Tvish_Form::Button2Click() {
    ZELMAR_ASSERT(Vishnegrad_Form, return );
    // Nothing is drawn from here: the diagram window draws itself when it is activated, with the
    // points collected so far.
    Vishnegrad_Form->showModal();
}

void Tvish_Form::Button3Click() {
    ZELMAR_ASSERT(Vishnegrad_Form, return );
    // Unlike FormActivate, this does not put the point (3, 3) back, so the list stays empty until
    // the next calculation. The calculation and diagram buttons disappear until Button4Click shows
    // them again.
    Vishnegrad_Form->ResetPoints();
    Button2->hide();
    Button1->hide();
}

void Tvish_Form::Button4Click() {
    Button2->show();
    Button1->show();
}

void Tvish_Form::Button5Click() {
    // The flag is read again at the click; FormActivate used it only to decide whether the button
    // is visible.
    if (settings::GetPrintFlag())
        printImage();
}

void Tvish_Form::FormActivate() {
    Button5->setVisible(settings::GetPrintFlag());
    ZELMAR_ASSERT(Vishnegrad_Form, return );
    // The point where the curves meet is always shown.
    Vishnegrad_Form->ResetPoints();
    // As t nears 3, the curve (2t^3 + 27) / (9t) of DiagramPass tends to 81 / 27 = 3, so it ends
    // at this point.
    Vishnegrad_Form->AddPoint(3, 3);
}
