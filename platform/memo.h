#pragma once

#include <QPlainTextEdit>
#include <QStringList>

namespace platform {

// A multi-line text box: word wrap on, no scroll bars.
class Memo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit Memo(QWidget *parent);
    void setBounds(int left, int top, int width, int height);
    void clearLines() { clear(); }
    void addLine(const QString &line);
    QStringList lines() const;
    QString text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }
};

} // namespace platform
