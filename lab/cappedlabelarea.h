#pragma once

// A result label that grows with its text up to a few lines and scrolls beyond: the polynomial of
// degree 40 with long coefficients, or the hodograph's caption in a narrow window, would otherwise
// push the panes off a small screen or under one another. Its height is fixed for its width, so
// the layouts and the window's minimum size account for it. Hidden while the text is empty, or
// kept one line high, so that what lies below does not move while a result is awaited.

#include <QScrollArea>

namespace lab {

class ResultLabel;

class CappedLabelArea : public QScrollArea {
    Q_OBJECT
public:
    enum WhenEmpty { Hide, KeepLine };

    // Follows the label's results.
    CappedLabelArea(ResultLabel *label, int lines, WhenEmpty empty = Hide,
                    QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refit();

    ResultLabel *m_label;
    int m_lines;
    WhenEmpty m_empty;
};

} // namespace lab
