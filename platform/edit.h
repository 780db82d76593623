#pragma once

#include <QLineEdit>

namespace platform {

class Label;

class Edit : public QLineEdit {
    Q_OBJECT
public:
    explicit Edit(QWidget *parent);
    void setBounds(int left, int top, int width, int height);
    // A text set by the program shows from its beginning, as the classic edit field does.
    void setText(const QString &text);
    // Shows every character as "*".
    void setMasked(bool masked);
    // Selects the whole text when the field gets the focus from the keyboard.
    void setSelectOnFocus(bool on) { m_selectOnFocus = on; }
    // A field that shows a result and has no label: screen readers name it by what it holds.
    void setNamedByText(bool named);

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    bool m_selectOnFocus = false;
    QMetaObject::Connection m_naming;
};

// An edit field with its own label above it, 3 pixels apart.
class LabeledEdit : public Edit {
    Q_OBJECT
public:
    explicit LabeledEdit(QWidget *parent);
    void setBounds(int left, int top, int width, int height);
    void setLabelCaption(const QString &caption);
    Label *editLabel() const { return m_label; }

protected:
    void moveEvent(QMoveEvent *event) override;

private:
    void placeLabel();
    Label *m_label;
};

} // namespace platform
