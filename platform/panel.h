/*
 * Declares a framed box placed by position and size in its parent.
 */
#pragma once

#include <QFrame>

namespace platform {

class Panel : public QFrame {
    Q_OBJECT
public:
    explicit Panel(QWidget *parent);
    void setBounds(int left, int top, int width, int height);
};

} // namespace platform
