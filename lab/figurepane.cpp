/*
 * Joins a figure view, its wrapped caption and the row of buttons. The caption follows the view's
 * figureChanged signal, so setFigure() and clear() only hand a figure to the view.
 */
#include "lab/figurepane.h"

#include "lab/cappedlabelarea.h"
#include "lab/figureview.h"
#include "lab/panes.h"
#include "lab/resultlabel.h"

#include <QVBoxLayout>

namespace lab {

figures::Figure emptyFigure(const std::string &title) {
    figures::Figure none;
    none.title = title;
    none.caption = "Введите полином или формулу и нажмите Enter";
    none.description = "Рисунок пуст: ничего не рассчитано";
    return none;
}

FigurePane::FigurePane(const QString &name, const QString &fileName, QWidget *parent)
    : QWidget(parent) {
    m_layout = new QVBoxLayout(this);
    m_view = new FigureView;
    m_view->setAccessibleName(name);
    m_view->setFileName(fileName);
    m_caption = new ResultLabel(QStringLiteral("Подпись: ") + name);
    // Connected before the constructor calls clear(), so the placeholder's caption already arrives
    // this way.
    connect(m_view, &FigureView::figureChanged, this,
            [this] { m_caption->setResult(qs(m_view->figure().caption)); });
    m_layout->addWidget(m_view, 1);
    m_layout->addWidget(new CappedLabelArea(m_caption, 3));
    m_layout->addWidget(figureButtons(
        m_view, [this] { emit printRequested(m_view); }, [this] { emit saveRequested(m_view); }));
    clear(name.toStdString());
}

void FigurePane::setFigure(figures::Figure figure) {
    m_view->setFigure(std::move(figure));
}

void FigurePane::clear(const std::string &title) {
    m_view->setFigure(emptyFigure(title));
}

void FigurePane::addControl(QWidget *control) {
    // The buttons stay last: with view, caption and buttons in place the control goes to index 2,
    // and a second one to index 3.
    m_layout->insertWidget(m_layout->count() - 1, control);
}

} // namespace lab
