/*
 * Shows a list of radio buttons and keeps choice, tab stop and focus together. The button group
 * holds the choice, with each id equal to the button's place in m_buttons. A newly checked button
 * leads to followChoice() through the group's signal; setItems and clearing the choice call it
 * themselves. Arrow keys are caught by an event filter on the buttons.
 */
#include "platform/radiogroup.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QRadioButton>

#include <algorithm>

namespace platform {

RadioGroup::RadioGroup(QWidget *parent)
    : QGroupBox(parent)
    , m_group(new QButtonGroup(this)) {
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        // A change of choice switches one button off and another on; reacting only to the second
        // runs followChoice() once.
        if (checked)
            followChoice();
    });
}

void RadioGroup::setBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
    arrange();
}

void RadioGroup::setItems(const QStringList &items) {
    // A deleted button also leaves m_group, so no choice remains and the ids can start at 0 again.
    for (QRadioButton *b : m_buttons)
        delete b;
    m_buttons.clear();
    int id = 0;
    for (const QString &text : items) {
        auto *b = new QRadioButton(text, this);
        m_group->addButton(b, id++);
        m_buttons.push_back(b);
        b->installEventFilter(this);
        b->show();
    }
    arrange();
    followChoice();
}

int RadioGroup::itemIndex() const {
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index) {
    if (m_buttons.empty())
        return;
    if (index < 0) {
        // An exclusive group does not let its checked button be unchecked, so the rule is lifted
        // for the loop.
        m_group->setExclusive(false);
        for (QRadioButton *b : m_buttons)
            b->setChecked(false);
        m_group->setExclusive(true);
        // The signal handler ignores buttons switched off, so the tab stop has to go back to the
        // first item here.
        followChoice();
        return;
    }
    // With three items, index 7 becomes 2.
    index = std::min(index, itemCount() - 1);
    m_buttons[static_cast<size_t>(index)]->setChecked(true);
}

void RadioGroup::followChoice() {
    if (m_buttons.empty())
        return;
    const int checked = std::max(0, itemIndex());
    for (int i = 0; i < itemCount(); ++i)
        m_buttons[static_cast<size_t>(i)]->setFocusPolicy(i == checked ? Qt::StrongFocus
                                                                       : Qt::ClickFocus);
    // A choice made by the program (a dialog filled in as it opens) takes the focus with it, also
    // while the window is not active yet and its focus is only the one it will have.
    QWidget *focus = window() ? window()->focusWidget() : nullptr;
    QRadioButton *target = m_buttons[static_cast<size_t>(checked)];
    // Focus moves only if it is already on one of the buttons; a choice made by the program never
    // pulls it from another control.
    if (focus != target && std::find(m_buttons.begin(), m_buttons.end(), focus) != m_buttons.end())
        target->setFocus(Qt::OtherFocusReason);
}

bool RadioGroup::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return QGroupBox::eventFilter(watched, event);
    const auto it = std::find(m_buttons.begin(), m_buttons.end(), watched);
    if (it == m_buttons.end())
        return QGroupBox::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Arrows on the numeric keypad carry this modifier and still count as plain arrows.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    int step = 0;
    switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    default:
        return false;
    }
    const int count = itemCount();
    const int from = static_cast<int>(it - m_buttons.begin());
    // Adding count keeps the remainder from going negative: up from item 0 of 3 gives (0 - 1 + 3)
    // % 3 = 2.
    QRadioButton *next = m_buttons[static_cast<size_t>((from + step + count) % count)];
    next->setChecked(true);
    next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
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
    // At height 100 with top 18 and three items, a row is (100 - 18 - 4) / 3 = 26 pixels, so rows
    // start at 18, 44 and 70. The minimum of 1 keeps the rows in order in a box that is too short.
    const int rowHeight = std::max(1, (height() - top - 4) / rows);
    for (int i = 0; i < rows; ++i) {
        QRadioButton *b = m_buttons[static_cast<size_t>(i)];
        const int h = b->sizeHint().height();
        b->setGeometry(8, top + i * rowHeight + (rowHeight - h) / 2, width() - 12, h);
    }
}

} // namespace platform
