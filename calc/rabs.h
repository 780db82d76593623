#pragma once

// The window shared by the four calculators. A derived window adds its row of coefficient fields
// and fills in GetTexts (caption, prompt, explanation: read once, at creation) and Calculate (reads
// the fields A0 first, each rewritten in its normal form, and gives the result text). "Расчет"
// shows that text in Labeltoch and Edit_; an error thrown by Calculate goes to the program-wide
// handler and leaves the previous result on the screen. "Печать" is shown while printing is on.

#include "calc/coefficientrow.h"
#include "ekran/ekran.h"

#include "platform/controls.h"

#include <string>

class TrabsForm : public Tekran_Form {
    Q_OBJECT
public:
    explicit TrabsForm(QWidget *owner = nullptr);

    // Title (window caption), prompt (Label1) and explanation (Memo1), all UTF-8.
    virtual void GetTexts(std::string &title, std::string &prompt, std::string &explanation) = 0;
    // Reads the coefficient fields and gives the result text; throws on a numeric fault.
    virtual std::string Calculate() = 0;

    void FormCreate();
    void FormActivate();
    void Button1Click();
    void Button2Click();

    platform::Label *Label1;
    platform::Label *Labeltoch;
    platform::Button *Button1;
    platform::BitBtn *BitBtn1;
    platform::Button *Button2;
    platform::Edit *Edit_;
    platform::Memo *Memo1;

protected:
    // The coefficient row of a derived window (calc/coefficientrow.h), in its client area.
    platform::LabeledEdit *addCoefficientField(int left, const QString &caption) {
        return calc::addCoefficientField(client(), left, caption);
    }
    platform::Label *addExponentLabel(int left, const QString &caption) {
        return calc::addExponentLabel(client(), left, caption);
    }
    static calc::Number readCoefficient(platform::LabeledEdit *field) {
        return calc::readCoefficient(field);
    }
    // Puts the tab order: the coefficient fields from left to right, then the shared controls in
    // reading order. The first field has the focus whenever the window opens.
    void setCoefficientTabOrder(std::initializer_list<QWidget *> fields);
};
