#include "lab/figureview.h"
#include "lab/labwindow.h"
#include "lab/panes.h"

#include "figures/core/stabilityfigures.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace lab {

QWidget *LabWindow::setupMikhailovTab() {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_mikhailovView = new FigureView;
    m_mikhailovView->setAccessibleName(QStringLiteral("Годограф Михайлова"));
    m_compressed = new QCheckBox(QStringLiteral("Сжатый масштаб (радиус в степени 1/n)"));
    m_compressed->setAccessibleName(QStringLiteral("Сжатый масштаб годографа"));
    m_compressed->setToolTip(QStringLiteral(
        "Каждая точка на своём луче, но на расстоянии |D(jω)|^(1/n): видны все квадранты"));
    connect(m_compressed, &QCheckBox::toggled, this, [this] { refreshMikhailov(); });
    layout->addWidget(m_mikhailovView, 1);
    layout->addWidget(m_compressed);
    layout->addWidget(figureButtons(MikhailovTab, m_mikhailovView));
    return page;
}

void LabWindow::refreshMikhailov() {
    if (!m_polynomialValue || !m_analysis)
        return;
    m_mikhailovView->setFigure(
        figures::MikhailovFigure(*m_polynomialValue, *m_analysis, m_compressed->isChecked()));
}

} // namespace lab
