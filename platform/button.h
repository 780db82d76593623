#pragma once

#include "platform/modalresult.h"

#include <QPushButton>

#include <functional>

namespace platform {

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

} // namespace platform
