#pragma once

// Places and tab order of controls, in client coordinates of their parent.

#include <initializer_list>
#include <vector>

class QWidget;

namespace platform {

void setBounds(QWidget *widget, int left, int top, int width, int height);
// Tab order, first to last.
void setTabOrder(std::initializer_list<QWidget *> widgets);
void setTabOrder(const std::vector<QWidget *> &widgets);

} // namespace platform
