#pragma once

#include <QLabel>

namespace platform {

class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget *parent);
    // The label sizes itself to its text unless word wrap is on.
    void setCaption(const QString &caption);
    QString caption() const { return text(); }
    void setBounds(int left, int top, int width, int height);
    void setFontSpec(int height, const QColor &color);
    void setTextColor(const QColor &color);
    void setBackground(const QColor &color);
    void setWordWrapOn(bool on);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void fit();
    bool m_autoSize = true;
};

} // namespace platform
