#pragma once

// The real axis of one parameter as a bar: an interval between two boundaries per segment, each
// as wide as the others (the ends are infinite, a scale would hide the short ones), coloured by
// whether the system is stable there and labelled with its count of right roots; the boundaries'
// values stand over the cuts. Screen readers get the same as text.

#include "stability/range.h"

#include <QWidget>

#include <vector>

namespace lab {

class CountsBar : public QWidget {
    Q_OBJECT
public:
    explicit CountsBar(QWidget *parent = nullptr);

    void setRange(const stability::RangeResult &r);
    void clear();

    // As drawn, left to right: the segments' labels and the cuts' values.
    const std::vector<QString> &segmentLabels() const { return m_segments; }
    const std::vector<QString> &cutLabels() const { return m_cuts; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_parameter;
    std::vector<QString> m_segments;
    std::vector<bool> m_stable;
    std::vector<QString> m_cuts;
};

} // namespace lab
