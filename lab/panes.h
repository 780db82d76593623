#pragma once

// Pieces the window's panes share.

#include <QString>

#include <functional>
#include <string>

class QSplitter;
class QTableWidget;
class QWidget;

namespace lab {

class FigureView;

QString qs(const std::string &s);

// The row under a figure: zoom in and out, reset the view, print, save.
QWidget *figureButtons(FigureView *view, std::function<void()> print, std::function<void()> save);

// Widens the splitter's first side until every column of the table shows, leaving the other side
// at least `otherMinimum` wide.
void widenToTable(QSplitter *split, QTableWidget *table, int otherMinimum);

} // namespace lab
