#pragma once

// The hodograph tab: the Mikhailov curve D(jω), optionally on the compressed scale, with the
// quadrants it passes and its turn in a wrapping caption under it.

#include "stability/analysis.h"

#include <QWidget>

#include <optional>

class QCheckBox;

namespace lab {

class FigureView;
class ResultLabel;

class MikhailovPane : public QWidget {
    Q_OBJECT
public:
    explicit MikhailovPane(QWidget *parent = nullptr);

    using QWidget::show;
    void show(const stability::Polynomial &p, const stability::Analysis &a);
    void clear();

    FigureView *view() const { return m_view; }
    QCheckBox *compressedScale() const { return m_compressed; }
    // The figure's caption: the quadrants passed and the turn.
    ResultLabel *caption() const { return m_caption; }

signals:
    void printRequested();
    void saveRequested();

private:
    void refresh();

    FigureView *m_view = nullptr;
    QCheckBox *m_compressed = nullptr;
    ResultLabel *m_caption = nullptr;
    // Kept for redrawing on the other scale.
    std::optional<stability::Polynomial> m_polynomial;
    std::optional<stability::Analysis> m_analysis;
};

} // namespace lab
