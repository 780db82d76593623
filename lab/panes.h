#pragma once

// Pieces the window's panes share.

#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace lab {

class FigureView;

QString qs(const std::string &s);

// The row under a figure: zoom in and out, reset the view, print, save.
QWidget *figureButtons(FigureView *view, std::function<void()> print, std::function<void()> save);

} // namespace lab
