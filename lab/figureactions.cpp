/*
 * Finds the figure that belongs to a tab and saves or prints it. The menu reaches it through
 * figureTabOrCurrent(), while the panes' own buttons mostly hand their view straight to saveView()
 * or printView(). Both ask a replaceable function first, for a path or for a confirmed printer,
 * and stop quietly if the user cancels.
 */
#include "lab/discretepanes.h"
#include "lab/figurepane.h"
#include "lab/figureview.h"
#include "lab/labwindow.h"
#include "lab/panes.h"
#include "lab/parameterpane.h"
#include "lab/stabilityregionpane.h"
#include "lab/transferpanes.h"

#include "figures/render.h"
#include "platform/application.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QStatusBar>
#include <QTabWidget>

namespace lab {

// Null means the tab has no figure; goToTab(), saveView() and printView() test for it.
FigureView *LabWindow::viewOf(Tab tab) const {
    switch (tab) {
    case RootsTab:
        return rootsView();
    case MikhailovTab:
        return mikhailovView();
    case ParameterTab:
        return m_parameter->currentView();
    case RegionTab:
        return m_region->figurePane()->view();
    case NyquistTab:
        return m_nyquist->view();
    case BodeTab:
        return m_bode->view();
    case ZRootsTab:
        return m_zRoots->figurePane()->view();
    case DiscreteHodographTab:
        return m_discreteHodograph->view();
    default:
        return nullptr;
    }
}

// On the Hurwitz tab the search runs backwards through the shown tabs and finds Mikhailov; on the
// margins tab of a transfer function it finds Bode.
LabWindow::Tab LabWindow::figureTabOrCurrent() const {
    const Tab current = Tab(m_tabs->currentIndex());
    if (viewOf(current))
        return current;
    // A tab without a figure: the mode's last figure (the hodograph of a polynomial).
    for (auto it = m_shownTabs.rbegin(); it != m_shownTabs.rend(); ++it)
        if (viewOf(*it))
            return *it;
    return MikhailovTab;
}

// The chooser gets the suggested path and returns the chosen one, empty for a cancelled dialog.
void LabWindow::setFileChooser(std::function<QString(const QString &)> chooser) {
    m_chooseFile = std::move(chooser);
}

void LabWindow::setPrintDialog(std::function<bool(QPrinter &)> dialog) {
    m_printDialog = std::move(dialog);
}

void LabWindow::saveFigure(Tab tab) {
    saveView(viewOf(tab));
}

void LabWindow::printFigure(Tab tab) {
    printView(viewOf(tab));
}

void LabWindow::saveView(FigureView *view) {
    if (!view)
        return;
    // The dialog opens where the last figure went, at first in the user's home folder.
    if (m_saveFolder.isEmpty())
        m_saveFolder = QDir::homePath();
    const QString path = m_chooseFile(QDir(m_saveFolder).filePath(view->fileName()));
    if (path.isEmpty())
        return;
    // Remembered before the file is written, so the next dialog opens here even if this save
    // fails.
    m_saveFolder = QFileInfo(path).absolutePath();
    try {
        // Width and height are raised separately: a view of 400 x 600 is saved as 640 x 600.
        figures::saveFigure(view->figure(), view->view(), path,
                            view->size().expandedTo(QSize(640, 480)));
        statusBar()->showMessage(QStringLiteral("Рисунок сохранён: %1").arg(path));
    } catch (const std::exception &e) {
        // The exception ends here, with a message in the status bar and a report, and does not
        // pass into Qt's event loop.
        const QString message = qs(platform::errorDisplayText(e.what()));
        statusBar()->showMessage(message);
        platform::reportError(e.what());
    }
}

void LabWindow::printView(FigureView *view) {
    if (!view)
        return;
    // At screen resolution the figure's line widths and fonts keep their proportions; the page is
    // still drawn in vectors.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(qs(view->figure().title));
    if (!m_printDialog(printer))
        return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        platform::reportError("Не удалось начать печать");
        return;
    }
    // Only the size of the printable area is needed, because the painter's origin already lies at
    // its corner.
    const QSize page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    figures::paintFitted(painter, view->figure(), view->view(), QRectF(QPointF(0, 0), QSizeF(page)),
                         QSizeF(view->size().expandedTo(QSize(640, 480))));
    // The painter is ended before the message, since that is what completes the document.
    painter.end();
    statusBar()->showMessage(QStringLiteral("Рисунок отправлен на печать"));
}

} // namespace lab
