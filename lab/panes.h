#pragma once

// Pieces the window's panes share, and the filling of each pane from an analysis.

#include "stability/analysis.h"

#include <QLabel>
#include <QString>
#include <QTableWidget>

#include <string>

namespace lab {

class FigureView;

QString qs(const std::string &s);
QTableWidget *readOnlyTable(const QString &name);
QTableWidgetItem *cell(const QString &text, Qt::Alignment align = Qt::AlignRight);
QLabel *wrappingLabel(const QString &name);

void showHurwitz(QTableWidget *matrix, QTableWidget *minors, QLabel *summary,
                 const stability::Polynomial &p, const stability::Analysis &a);
void showRouth(QTableWidget *table, QLabel *notesLabel, const stability::RouthTable &t);
void showRoots(QTableWidget *table, QLabel *counts, FigureView *view, const stability::Analysis &a);

} // namespace lab
