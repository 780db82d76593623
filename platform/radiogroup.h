#pragma once

#include <QGroupBox>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QRadioButton;

namespace platform {

// The keyboard reaches the group on its checked item (on the first while none is checked), and
// the arrow keys choose as they move, round from the last item to the first and back.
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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrange();
    // Only the checked item is a tab stop; the focus follows the choice within the group.
    void followChoice();
    QButtonGroup *m_group;
    std::vector<QRadioButton *> m_buttons;
};

} // namespace platform
