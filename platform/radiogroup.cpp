#include "platform/radiogroup.h"

#include <QButtonGroup>
#include <QRadioButton>

#include <algorithm>

namespace platform {

RadioGroup::RadioGroup(QWidget *parent)
    : QGroupBox(parent)
    , m_group(new QButtonGroup(this)) {
    m_group->setExclusive(true);
}

void RadioGroup::setBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
    arrange();
}

void RadioGroup::setItems(const QStringList &items) {
    for (QRadioButton *b : m_buttons)
        delete b;
    m_buttons.clear();
    int id = 0;
    for (const QString &text : items) {
        auto *b = new QRadioButton(text, this);
        m_group->addButton(b, id++);
        m_buttons.push_back(b);
        b->show();
    }
    arrange();
}

int RadioGroup::itemIndex() const {
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index) {
    if (m_buttons.empty())
        return;
    if (index < 0) {
        m_group->setExclusive(false);
        for (QRadioButton *b : m_buttons)
            b->setChecked(false);
        m_group->setExclusive(true);
        return;
    }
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
    const int rowHeight = std::max(1, (height() - top - 4) / rows);
    for (int i = 0; i < rows; ++i) {
        QRadioButton *b = m_buttons[static_cast<size_t>(i)];
        const int h = b->sizeHint().height();
        b->setGeometry(8, top + i * rowHeight + (rowHeight - h) / 2, width() - 12, h);
    }
}

} // namespace platform
