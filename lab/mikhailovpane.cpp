/*
 * Draws the Mikhailov curve of the last polynomial shown and redraws it when the scale box is
 * toggled. Both paths go through refresh(), which builds the figure from the kept polynomial and
 * analysis. The caption is not written by either path: it follows the view's figureChanged signal.
 */
#include "lab/mikhailovpane.h"

#include "lab/cappedlabelarea.h"
#include "lab/figureview.h"
#include "lab/panes.h"
#include "lab/resultlabel.h"

#include "figures/core/stabilityfigures.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace lab {

MikhailovPane::MikhailovPane(QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    m_view = new FigureView;
    m_view->setAccessibleName(QStringLiteral("Годограф Михайлова"));
    m_caption = new ResultLabel(QStringLiteral("Подпись годографа"));
    m_compressed = new QCheckBox(QStringLiteral("Сжатый масштаб (радиус в степени 1/n)"));
    m_compressed->setAccessibleName(QStringLiteral("Сжатый масштаб годографа"));
    m_compressed->setToolTip(QStringLiteral(
        "Каждая точка на своём луче, но на расстоянии |D(jω)|^(1/n): видны все квадранты"));
    connect(m_compressed, &QCheckBox::toggled, this, [this] { refresh(); });
    // The caption gets its text from this signal alone, so the connection has to stand before
    // clear() sets the first figure.
    connect(m_view, &FigureView::figureChanged, this,
            [this] { m_caption->setResult(qs(m_view->figure().caption)); });
    layout->addWidget(m_view, 1);
    layout->addWidget(new CappedLabelArea(m_caption, 3));
    layout->addWidget(m_compressed);
    layout->addWidget(figureButtons(
        m_view, [this] { emit printRequested(); }, [this] { emit saveRequested(); }));
    clear();
}

void MikhailovPane::show(const stability::Polynomial &p, const stability::Analysis &a) {
    m_polynomial = p;
    m_analysis = a;
    refresh();
}

void MikhailovPane::clear() {
    m_polynomial.reset();
    m_analysis.reset();
    figures::Figure none;
    none.title = "Годограф Михайлова";
    none.caption = "Введите коэффициенты и нажмите Enter";
    none.description = "Рисунок пуст: полином не рассчитан";
    m_view->setFigure(none);
}

void MikhailovPane::refresh() {
    // Toggling the box before a polynomial is shown, or after clear(), leaves the placeholder
    // figure in place; the box keeps its state for the next show().
    if (!m_polynomial || !m_analysis)
        return;
    m_view->setFigure(
        figures::MikhailovFigure(*m_polynomial, *m_analysis, m_compressed->isChecked()));
}

} // namespace lab
