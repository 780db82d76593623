#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace platform {

// The numeric up-down field: typed digits, "+", "-", the decimal separator and editing keys are
// accepted, anything else (Enter included) is refused with a beep; arrows and Up/Down step the
// value within the range; leaving the field clamps an out-of-range number to the nearer bound.
// Its value is its text read as a whole number, or the minimum when the text is not one.
class SpinEdit : public QWidget {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget *parent);
    void setBounds(int left, int top, int width, int height);
    void setRange(int minimum, int maximum);
    void setIncrement(int step) { m_step = step; }
    int value() const;
    void setValue(int value);
    QString text() const;
    void setText(const QString &text);
    QLineEdit *editor() const { return m_edit; }
    // What screen readers call the field (the arrows have names of their own).
    void setFieldName(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void step(int direction);
    int clamp(int v) const;
    QLineEdit *m_edit;
    QToolButton *m_up;
    QToolButton *m_down;
    int m_min = 0, m_max = 100, m_step = 1;
};

} // namespace platform
