/*
 * Wraps Qt widgets as controls that are placed by explicit bounds and arrange their own insides:
 * labels size themselves to their text, a labelled edit takes its label along, radio items share
 * the group's height. Button clicks run the bound handler through invokeGuarded, and a button
 * finds its window by climbing the parents with formOf. The spin field holds its number only as
 * the text of an inner line edit, which it watches through an event filter. Image stores a
 * callback instead of pixels and runs it when painting.
 */
#include "platform/controls.h"

#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

namespace platform {

// The search starts at the widget itself, so a form yields itself. The result is null for a widget
// that has no form above it, which callers have to check.
Form *formOf(QWidget *widget) {
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *form = qobject_cast<Form *>(w))
            return form;
    }
    return nullptr;
}

void setBounds(QWidget *widget, int left, int top, int width, int height) {
    widget->setGeometry(left, top, width, height);
}

// Links neighbours pairwise: for a, b, c it sets a before b, then b before c. A list of one widget
// changes nothing.
void setTabOrder(std::initializer_list<QWidget *> widgets) {
    QWidget *previous = nullptr;
    for (QWidget *w : widgets) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

// ---- Label

Label::Label(QWidget *parent)
    : QLabel(parent) {
    // Plain text keeps Qt from guessing rich text, so a caption containing markup characters is
    // shown literally.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Label::setCaption(const QString &caption) {
    setText(caption);
    fit();
}

void Label::setBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
    fit();
}

void Label::setFontSpec(int height, const QColor &color) {
    setFont(uiFont(height));
    setTextColor(color);
    fit();
}

void Label::setTextColor(const QColor &color) {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
}

void Label::setBackground(const QColor &color) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
}

// Wrapping turns automatic sizing off, since fit() measures a single line; a wrapped label keeps
// the bounds it was given. Turning wrapping off shrinks the label to its text at once.
void Label::setWordWrapOn(bool on) {
    setWordWrap(on);
    m_autoSize = !on;
    fit();
}

// Sizes the label to its text on one line, overriding the width and height passed to setBounds().
// An empty caption is measured as one space, so the label keeps the height of a line.
void Label::fit() {
    if (!m_autoSize)
        return;
    const QSize hint =
        fontMetrics().size(Qt::TextSingleLine, text().isEmpty() ? QStringLiteral(" ") : text());
    resize(hint);
}

// A label is a control of its own: a click on it is not a click on the window's background.
void Label::mousePressEvent(QMouseEvent *event) {
    event->accept();
}
void Label::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
}

// ---- Button

Button::Button(QWidget *parent)
    : QPushButton(parent) {
    // Qt makes buttons in a dialog auto-default, which would let a focused button take over the
    // Enter key.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { press(); });
}

void Button::setBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

void Button::press() {
    // The modal result is set before the handler runs; a modal window closes once the handler
    // has returned to the event loop.
    if (m_modalResult != mrNone) {
        if (Form *form = formOf(this))
            form->setModalResult(m_modalResult);
    }
    if (onClick)
        invokeGuarded(onClick);
}

void Button::keyPressEvent(QKeyEvent *event) {
    // Enter on a focused button presses it; the window handles it otherwise.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // An ignored key event travels on to the parent widget, which is how Enter gets past the
        // button.
        event->ignore();
        return;
    }
    QPushButton::keyPressEvent(event);
}

// ---- BitBtn

namespace {

QIcon closeGlyph() {
    QImage glyph(16, 16, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    // An open door with an arrow leaving through it.
    p.setPen(QColor(64, 32, 0));
    p.setBrush(QColor(160, 96, 32));
    p.drawRect(6, 1, 8, 14);
    p.setBrush(QColor(255, 224, 128));
    p.drawEllipse(QPoint(8, 8), 1, 1);
    p.setPen(QPen(QColor(0, 128, 0), 2));
    p.drawLine(1, 8, 5, 8);
    p.drawLine(1, 8, 3, 6);
    p.drawLine(1, 8, 3, 10);
    return QIcon(QPixmap::fromImage(glyph));
}

} // namespace

BitBtn::BitBtn(QWidget *parent)
    : Button(parent) {
    setText(QStringLiteral("&Close"));
    setIcon(closeGlyph());
    setIconSize(QSize(16, 16));
    // Closing is an ordinary onClick handler, so assigning another one replaces it.
    onClick = [this] {
        if (Form *form = formOf(this))
            form->closeForm();
    };
}

// ---- Edit

namespace {

// Masks password fields with "*" whatever the widget style would use.
class AsteriskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

Edit::Edit(QWidget *parent)
    : QLineEdit(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Edit::setText(const QString &text) {
    QLineEdit::setText(text);
    // QLineEdit::setText leaves the cursor at the end, which would scroll a long text to its tail;
    // position 0 shows its beginning.
    setCursorPosition(0);
}

void Edit::setBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

void Edit::setMasked(bool masked) {
    if (masked) {
        auto *style = new AsteriskStyle;
        // setStyle does not take ownership, so the edit becomes the style's parent and deletes it.
        style->setParent(this);
        setStyle(style);
    }
    setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
}

void Edit::focusInEvent(QFocusEvent *event) {
    QLineEdit::focusInEvent(event);
    // Focus gained by keyboard or code selects the whole text; a mouse click keeps the cursor
    // where the user put it.
    if (m_selectOnFocus && event->reason() != Qt::MouseFocusReason)
        selectAll();
}

// ---- LabeledEdit

LabeledEdit::LabeledEdit(QWidget *parent)
    : Edit(parent)
    , m_label(new Label(parent)) {
    // The label is a sibling of the edit, not its child, so both use the same parent coordinates.
    // As buddy, the edit receives the focus from a shortcut in the label's caption.
    m_label->setBuddy(this);
}

void LabeledEdit::setBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
    // Qt delays the move event of a hidden widget until it is shown, so the label is placed here
    // as well as in moveEvent().
    placeLabel();
}

void LabeledEdit::setLabelCaption(const QString &caption) {
    m_label->setCaption(caption);
    placeLabel();
}

void LabeledEdit::moveEvent(QMoveEvent *event) {
    Edit::moveEvent(event);
    placeLabel();
}

void LabeledEdit::placeLabel() {
    // The label's bottom stays 3 pixels above the edit: with the edit at y = 40 and a label 13
    // high, the label goes to y = 24.
    m_label->move(x(), y() - m_label->height() - 3);
}

// ---- Memo

Memo::Memo(QWidget *parent)
    : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next control instead of inserting a tab character.
    setTabChangesFocus(true);
}

void Memo::setBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

void Memo::addLine(const QString &line) {
    appendPlainText(line);
}

QStringList Memo::lines() const {
    const QString all = toPlainText();
    // Splitting an empty string would give a list with one empty line, so an empty memo is handled
    // apart.
    return all.isEmpty() ? QStringList() : all.split(QLatin1Char('\n'));
}

// ---- RadioGroup

RadioGroup::RadioGroup(QWidget *parent)
    : QGroupBox(parent)
    , m_group(new QButtonGroup(this)) {
    m_group->setExclusive(true);
}

void RadioGroup::setBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
    arrange();
}

// Rebuilds all buttons, which drops the current selection. Ids are assigned from 0 in list order,
// and itemIndex() relies on them being equal to the positions in m_buttons.
void RadioGroup::setItems(const QStringList &items) {
    for (QRadioButton *b : m_buttons)
        delete b;
    m_buttons.clear();
    int id = 0;
    for (const QString &text : items) {
        auto *b = new QRadioButton(text, this);
        m_group->addButton(b, id++);
        m_buttons.push_back(b);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        b->show();
    }
    arrange();
}

int RadioGroup::itemIndex() const {
    // The group returns -1 when no button is checked.
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index) {
    if (m_buttons.empty())
        return;
    if (index < 0) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted while the selection is cleared.
        m_group->setExclusive(false);
        for (QRadioButton *b : m_buttons)
            b->setChecked(false);
        m_group->setExclusive(true);
        return;
    }
    // An index past the end selects the last item: 7 with three items becomes 2.
    index = std::min(index, itemCount() - 1);
    m_buttons[static_cast<size_t>(index)]->setChecked(true);
}

void RadioGroup::resizeEvent(QResizeEvent *event) {
    QGroupBox::resizeEvent(event);
    arrange();
}

void RadioGroup::arrange() {
    if (m_buttons.empty())
        return;
    // Items share the height below the caption in equal rows, as the classic radio group does.
    const int top = fontMetrics().height() + 2;
    const int rows = itemCount();
    // With height 100, top 18 and four items, a row is (100 - 18 - 4) / 4 = 19 pixels. A button 17
    // high is centred in it, so the third one lies at 18 + 2 * 19 + 1 = 57.
    const int rowHeight = std::max(1, (height() - top - 4) / rows);
    for (int i = 0; i < rows; ++i) {
        QRadioButton *b = m_buttons[static_cast<size_t>(i)];
        const int h = b->sizeHint().height();
        b->setGeometry(8, top + i * rowHeight + (rowHeight - h) / 2, width() - 12, h);
    }
}

// ---- SpeedButton

SpeedButton::SpeedButton(QWidget *parent)
    : QToolButton(parent) {
    // Without a focus policy, a click leaves the focus in the control the user was working in.
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(false);
    connect(this, &QToolButton::clicked, this, [this] {
        if (onClick)
            invokeGuarded(onClick);
    });
}

void SpeedButton::setBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

void SpeedButton::setGlyph(const QImage &glyph) {
    QIcon icon;
    // A picture twice as wide as high holds two square glyphs: of 32 x 16 pixels, the left 16 x 16
    // serve the normal state and the right ones the disabled state. Any other shape is used whole,
    // and Qt derives the disabled look.
    if (glyph.width() == 2 * glyph.height()) {
        const int h = glyph.height();
        icon.addPixmap(QPixmap::fromImage(glyph.copy(0, 0, h, h)), QIcon::Normal);
        icon.addPixmap(QPixmap::fromImage(glyph.copy(h, 0, h, h)), QIcon::Disabled);
        setIconSize(QSize(h, h));
    } else {
        icon.addPixmap(QPixmap::fromImage(glyph));
        setIconSize(glyph.size());
    }
    setIcon(icon);
}

// ---- SpinEdit

SpinEdit::SpinEdit(QWidget *parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this)) {
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setFocusPolicy(Qt::NoFocus);
    m_down->setFocusPolicy(Qt::NoFocus);
    connect(m_up, &QToolButton::clicked, this, [this] { step(+1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
    // The filter sees the inner edit's keys and focus changes before the edit does, and the focus
    // proxy passes focus given to this widget on to the edit.
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    setValue(0);
}

void SpinEdit::setBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

// The minimum must not exceed the maximum, as std::clamp requires. The text already shown is not
// adjusted here; it is clamped by the next setValue() or when the field loses focus.
void SpinEdit::setRange(int minimum, int maximum) {
    m_min = minimum;
    m_max = maximum;
}

int SpinEdit::clamp(int v) const {
    return std::clamp(v, m_min, m_max);
}

// Text that is no whole number or does not fit an int reads as the minimum. A number outside the
// range is returned unclamped, which the focus-out check depends on.
int SpinEdit::value() const {
    bool ok = false;
    const int v = m_edit->text().trimmed().toInt(&ok);
    return ok ? v : m_min;
}

void SpinEdit::setValue(int value) {
    m_edit->setText(QString::number(clamp(value)));
}

QString SpinEdit::text() const {
    return m_edit->text();
}
// Shows the text unchecked, unlike setValue(), which clamps.
void SpinEdit::setText(const QString &text) {
    m_edit->setText(text);
}

// Starts from the typed text and stops at the limits: with range 1 to 10 and step 5, going up from
// 8 gives 10.
void SpinEdit::step(int direction) {
    setValue(value() + direction * m_step);
}

void SpinEdit::resizeEvent(QResizeEvent *) {
    const int buttonWidth = 15;
    m_edit->setGeometry(0, 0, width() - buttonWidth, height());
    m_up->setGeometry(width() - buttonWidth, 0, buttonWidth, height() / 2);
    // The lower button takes the odd pixel: a height of 21 is split into 10 and 11.
    m_down->setGeometry(width() - buttonWidth, height() / 2, buttonWidth, height() - height() / 2);
}

bool SpinEdit::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        // Only leaving the field for another control counts, not the window losing activation.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        const int v = value();
        // Rewrites the text only when the number is out of range. Returning false afterwards lets
        // the edit process the focus change itself.
        if (clamp(v) != v)
            setValue(v);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Up:
        step(+1);
        // Returning true consumes the key, so the edit does not act on it too.
        return true;
    case Qt::Key_Down:
        step(-1);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Insert:
        return false;
    default:
        break;
    }
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false; // clipboard and editing shortcuts
    const QString typed = key->text();
    const QString separator = QString::fromStdString(Application::decimalSeparator());
    // Only the typed characters are checked, not the text they produce; value() deals with text
    // that does not parse. A refused key is consumed, so it never reaches the edit.
    const bool accepted = !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), [&](QChar c) {
        return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') ||
               separator.contains(c);
    });
    if (accepted)
        return false;
    QApplication::beep();
    return true;
}

// ---- Panel

Panel::Panel(QWidget *parent)
    : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
}

void Panel::setBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

// ---- Image

namespace {

// Lends an already open painter to the Canvas interface and must not outlive it. changed() keeps
// its empty default, so drawing during a paint event requests no further repaint.
class PainterCanvas : public Canvas {
public:
    explicit PainterCanvas(QPainter &p)
        : m_p(p) {}

protected:
    QPainter &painter() override { return m_p; }

private:
    QPainter &m_p;
};

} // namespace

Image::Image(QWidget *parent)
    : QWidget(parent) {}

void Image::setBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

// The callback is kept and called again on later paints, so whatever it captures must remain valid
// as long as it is set.
void Image::setPicture(std::function<void(Canvas &, int, int)> picture) {
    m_picture = std::move(picture);
    update();
}

void Image::setHandCursor() {
    setCursor(Qt::PointingHandCursor);
}

void Image::paintEvent(QPaintEvent *) {
    if (!m_picture)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    PainterCanvas canvas(p);
    m_picture(canvas, width(), height());
}

} // namespace platform
