#pragma once

// A label that shows a result: it wraps, can be selected and copied, and screen readers get its
// caption as the name and its current text as the description, so they announce the result and
// not only what the label is for.

#include <QLabel>

namespace lab {

class ResultLabel : public QLabel {
    Q_OBJECT
public:
    explicit ResultLabel(const QString &caption, QWidget *parent = nullptr);

    // Shows the text and gives it to screen readers.
    void setResult(const QString &text);
    void clearResult() { setResult(QString()); }

signals:
    void resultChanged();
};

} // namespace lab
