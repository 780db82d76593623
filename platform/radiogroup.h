#pragma once

#include <QGroupBox>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QRadioButton;

namespace platform {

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

} // namespace platform
