#pragma once

// The controls of the toolkit. Each is placed in client coordinates of its parent with
// setBounds(); event bindings run through the program-wide error handler.

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <vector>

class QButtonGroup;
class QRadioButton;

namespace platform {

class Canvas;
class Form;

// The window a control belongs to.
Form *formOf(QWidget *widget);
void setBounds(QWidget *widget, int left, int top, int width, int height);
// Tab order, first to last.
void setTabOrder(std::initializer_list<QWidget *> widgets);

class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget *parent);
    // The label sizes itself to its text unless word wrap is on.
    void setCaption(const QString &caption);
    QString caption() const { return text(); }
    void setBounds(int left, int top, int width, int height);
    void setFontSpec(int height, const QColor &color);
    void setTextColor(const QColor &color);
    void setBackground(const QColor &color);
    void setWordWrapOn(bool on);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void fit();
    bool m_autoSize = true;
};

class Button : public QPushButton {
    Q_OBJECT
public:
    explicit Button(QWidget *parent);
    void setCaption(const QString &caption) { setText(caption); }
    QString caption() const { return text(); }
    void setBounds(int left, int top, int width, int height);
    // A button with a modal result sets it on its window before the click handler runs.
    void setModalResult(int result) { m_modalResult = result; }
    int modalResult() const { return m_modalResult; }
    // Presses the button as a click does.
    void press();

    std::function<void()> onClick;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_modalResult = 0;
};

// The close kind of bitmap button: caption "&Close" with a close glyph; it closes its window.
class BitBtn : public Button {
    Q_OBJECT
public:
    explicit BitBtn(QWidget *parent);
};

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

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    bool m_selectOnFocus = false;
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

// A multi-line text box: word wrap on, no scroll bars.
class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Memo(QWidget *parent);
    void setBounds(int left, int top, int width, int height);
    void clearLines() { clear(); }
    void addLine(const QString &line);
    QStringList lines() const;
    QString text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }
};

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit RadioGroup(QWidget *parent);
    void setBounds(int left, int top, int width, int height);
    void setCaption(const QString &caption) { setTitle(caption); }
    void setItems(const QStringList &items);
    int itemCount() const { return static_cast<int>(m_buttons.size()); }
    QRadioButton *item(int index) const { return m_buttons.at(static_cast<size_t>(index)); }
    // -1 when no item is selected.
    int itemIndex() const;
    // An index beyond the last item selects the last; -1 clears the selection.
    void setItemIndex(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();
    QButtonGroup *m_group;
    std::vector<QRadioButton *> m_buttons;
};

// A picture button that takes no focus.
class SpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit SpeedButton(QWidget *parent);
    void setBounds(int left, int top, int width, int height);
    // A glyph twice as wide as high holds the normal image on the left and the disabled one on
    // the right.
    void setGlyph(const QImage &glyph);

    std::function<void()> onClick;
};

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

class Panel : public QFrame {
    Q_OBJECT
public:
    explicit Panel(QWidget *parent);
    void setBounds(int left, int top, int width, int height);
};

// A picture drawn by a function scaled to the control's size.
class Image : public QWidget {
    Q_OBJECT
public:
    explicit Image(QWidget *parent);
    void setBounds(int left, int top, int width, int height);
    void setPicture(std::function<void(Canvas &, int width, int height)> picture);
    void setHandCursor();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void(Canvas &, int, int)> m_picture;
};

} // namespace platform
