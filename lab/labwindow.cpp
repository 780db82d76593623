#include "lab/labwindow.h"

#include "lab/analysisjob.h"
#include "lab/cappedlabelarea.h"
#include "lab/figureview.h"
#include "lab/hurwitzpane.h"
#include "lab/mikhailovpane.h"
#include "lab/panes.h"
#include "lab/resultlabel.h"
#include "lab/resulttable.h"
#include "lab/rootspane.h"
#include "lab/routhpane.h"

#include "figures/render.h"
#include "platform/application.h"
#include "report/texts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace lab {
namespace {

const QString kBusy = QStringLiteral("Идёт расчёт…");

// The user's own settings file (~/.config/zelmar/zelmar-lab.conf), never the machine-wide one.
std::unique_ptr<QSettings> userSettings() {
    auto settings =
        std::make_unique<QSettings>(QSettings::UserScope, QCoreApplication::organizationName(),
                                    QCoreApplication::applicationName());
    settings->setFallbacksEnabled(false);
    return settings;
}

QString defaultChooseFile(QWidget *parent, const QString &suggested) {
    QString filter = QStringLiteral("SVG (*.svg)");
    QString path = QFileDialog::getSaveFileName(
        parent, QStringLiteral("Сохранить рисунок"), suggested,
        QStringLiteral("SVG (*.svg);;PNG (*.png);;PDF (*.pdf)"), &filter);
    if (!path.isEmpty() && !figures::fileKindOf(path)) {
        const QRegularExpression pattern(QStringLiteral("\\*(\\.[a-z]+)"));
        const auto match = pattern.match(filter);
        path += match.hasMatch() ? match.captured(1) : QStringLiteral(".svg");
    }
    return path;
}

} // namespace

const char *const LabWindow::kLastPolynomialKey = "lastPolynomial";

LabWindow::LabWindow(QWidget *parent)
    : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Устойчивость: любая степень"));
    setAccessibleName(windowTitle());
    m_pool.setMaxThreadCount(1);

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);

    auto *lineRow = new QHBoxLayout;
    auto *prompt = new QLabel(QStringLiteral("&Коэффициенты a0 a1 … an (со старшего):"));
    m_line = new QLineEdit;
    m_line->setPlaceholderText(QStringLiteral("например: 1 6 15 20 15 6 1"));
    m_line->setAccessibleName(QStringLiteral("Коэффициенты полинома"));
    m_line->setAccessibleDescription(
        QStringLiteral("Коэффициенты a0 a1 … an характеристического полинома a0·p^n + … + an, "
                       "через пробел или точку с запятой, старший первым; Enter — рассчитать"));
    prompt->setBuddy(m_line);
    m_calculate = new QPushButton(QStringLiteral("Рассчитать"));
    m_calculate->setAccessibleName(QStringLiteral("Рассчитать"));
    m_calculate->setToolTip(QStringLiteral("Рассчитать (Enter)"));
    lineRow->addWidget(prompt);
    lineRow->addWidget(m_line, 1);
    lineRow->addWidget(m_calculate);
    layout->addLayout(lineRow);

    m_polynomial = new ResultLabel(QStringLiteral("Полином"));
    layout->addWidget(new CappedLabelArea(m_polynomial, 3));
    m_leadNote = new ResultLabel(QStringLiteral("Старший коэффициент"));
    m_leadNote->setStyleSheet(QStringLiteral("color: #a05a00;"));
    m_verdict = new ResultLabel(QStringLiteral("Вывод"));
    QFont big = m_verdict->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    m_verdict->setFont(big);
    m_reason = new ResultLabel(QStringLiteral("Пояснение вывода"));
    layout->addWidget(new CappedLabelArea(m_leadNote, 2));
    layout->addWidget(m_verdict);
    layout->addWidget(new CappedLabelArea(m_reason, 3, CappedLabelArea::KeepLine));

    m_hurwitz = new HurwitzPane;
    m_routh = new RouthPane;
    m_roots = new RootsPane;
    m_mikhailov = new MikhailovPane;
    m_tabs = new QTabWidget;
    m_tabs->setAccessibleName(QStringLiteral("Результаты"));
    m_tabs->addTab(m_hurwitz, QStringLiteral("Матрица Гурвица"));
    m_tabs->addTab(m_routh, QStringLiteral("Таблица Рауса"));
    m_tabs->addTab(m_roots, QStringLiteral("Корни"));
    m_tabs->addTab(m_mikhailov, QStringLiteral("Годограф Михайлова"));
    layout->addWidget(m_tabs, 1);
    setCentralWidget(central);

    connect(m_line, &QLineEdit::returnPressed, this, [this] { calculate(); });
    connect(m_calculate, &QPushButton::clicked, this, [this] { calculate(); });
    connect(m_roots, &RootsPane::saveRequested, this, [this] { saveFigure(RootsTab); });
    connect(m_roots, &RootsPane::printRequested, this, [this] { printFigure(RootsTab); });
    connect(m_mikhailov, &MikhailovPane::saveRequested, this, [this] { saveFigure(MikhailovTab); });
    connect(m_mikhailov, &MikhailovPane::printRequested, this,
            [this] { printFigure(MikhailovTab); });

    m_chooseFile = [this](const QString &suggested) { return defaultChooseFile(this, suggested); };
    m_printDialog = [this](QPrinter &printer) {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("Печать рисунка"));
        return dialog.exec() == QDialog::Accepted;
    };

    setupMenus();
    setTabOrder(m_line, m_calculate);
    setTabOrder(m_calculate, m_tabs);
    clearPanes();
    m_verdict->setResult(QStringLiteral("Введите коэффициенты и нажмите Enter"));
    m_reason->setResult(QStringLiteral(
        "Коэффициенты a0 a1 … an полинома a0·p^n + a1·p^(n-1) + … + an, степень от 1 до 40; "
        "числа точные: 12, -2,5, 1.5, 1e-3, 3/7."));
    statusBar();
    placeOnScreen();

    // The remembered polynomial is analysed once the window shows, so a large one does not
    // keep the window from the screen.
    const QString last = userSettings()->value(QLatin1String(kLastPolynomialKey)).toString();
    if (!last.trimmed().isEmpty()) {
        m_line->setText(last);
        m_restorePending = true;
        showBusy();
    }
    m_line->setFocus();
}

LabWindow::~LabWindow() {
    // A run still going posts its result to this window: it must end first.
    m_pool.clear();
    m_pool.waitForDone();
}

void LabWindow::placeOnScreen() {
    const QScreen *s = screen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    // The window manager's frame is not known before the window shows: room is left for a title
    // bar and borders.
    const QSize frame(16, 48);
    // 1000 x 760 at least, more of a large screen, never more than its work area.
    const QSize wanted(std::clamp(area.width() * 7 / 10, 1000, 1400),
                       std::clamp(area.height() * 8 / 10, 760, 1000));
    const QSize size = wanted.boundedTo(area.size() - frame).expandedTo(minimumSizeHint());
    resize(size);
    move(area.x() + std::max(0, (area.width() - size.width() - frame.width()) / 2),
         area.y() + std::max(0, (area.height() - size.height() - frame.height()) / 2));
}

void LabWindow::keepInWorkArea() {
    const QScreen *s = screen();
    if (!s || isMaximized() || isFullScreen())
        return;
    const QRect area = s->availableGeometry();
    const QRect outer = frameGeometry();
    if (area.contains(outer))
        return;
    const QSize frame = outer.size() - size();
    const QSize fitted = size().boundedTo(area.size() - frame).expandedTo(minimumSize());
    if (fitted != size())
        resize(fitted);
    const QSize whole = fitted + frame;
    // The caption stays on screen where the window cannot fit whole.
    move(std::max(area.left(), std::min(outer.left(), area.right() + 1 - whole.width())),
         std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - whole.height())));
}

void LabWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        // Before the window is shown the toolkit may not know the work area (a panel's room)
        // nor the window manager's frame: the window is fitted again once both are known.
        if (const QScreen *s = screen())
            connect(s, &QScreen::availableGeometryChanged, this, [this] { keepInWorkArea(); });
        for (int delay : {0, 250, 1000})
            QTimer::singleShot(delay, this, [this] { keepInWorkArea(); });
    }
    if (m_restorePending)
        QTimer::singleShot(0, this, [this] {
            if (m_restorePending)
                calculate();
        });
}

void LabWindow::setupMenus() {
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Файл"));
    QAction *calc = file->addAction(QStringLiteral("Рассчитать"), this, [this] { calculate(); });
    calc->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    QAction *save = file->addAction(QStringLiteral("Сохранить рисунок…"), this,
                                    [this] { saveFigure(figureTabOrCurrent()); });
    save->setShortcut(QKeySequence::Save);
    QAction *print = file->addAction(QStringLiteral("Печать рисунка…"), this,
                                     [this] { printFigure(figureTabOrCurrent()); });
    print->setShortcut(QKeySequence::Print);
    file->addSeparator();
    QAction *quit = file->addAction(QStringLiteral("Выход"), this, [this] { close(); });
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu *view = menuBar()->addMenu(QStringLiteral("&Вид"));
    QAction *line = view->addAction(QStringLiteral("К строке коэффициентов"), this, [this] {
        m_line->setFocus();
        m_line->selectAll();
    });
    line->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    view->addSeparator();
    const Qt::Key keys[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4};
    for (int i = 0; i < m_tabs->count(); ++i) {
        QAction *a = view->addAction(m_tabs->tabText(i), this, [this, i] {
            m_tabs->setCurrentIndex(i);
            if (FigureView *v = viewOf(Tab(i)))
                v->setFocus();
        });
        a->setShortcut(QKeySequence(Qt::CTRL | keys[i]));
    }
    view->addSeparator();
    QAction *in = view->addAction(QStringLiteral("Увеличить рисунок"), this,
                                  [this] { viewOf(figureTabOrCurrent())->zoomIn(); });
    in->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
    QAction *out = view->addAction(QStringLiteral("Уменьшить рисунок"), this,
                                   [this] { viewOf(figureTabOrCurrent())->zoomOut(); });
    out->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    QAction *reset = view->addAction(QStringLiteral("Сбросить вид рисунка"), this,
                                     [this] { viewOf(figureTabOrCurrent())->resetView(); });
    reset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    QAction *compressed = view->addAction(QStringLiteral("Сжатый масштаб годографа"), this,
                                          [this] { compressedScale()->toggle(); });
    compressed->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
}

bool LabWindow::calculateText(const QString &text) {
    m_line->setText(text);
    calculate();
    return waitForAnalysis();
}

void LabWindow::calculate() {
    m_restorePending = false;
    const quint64 run = ++m_started;
    const QString text = m_line->text();
    showBusy();
    // A run that has not started yet is of no use any more.
    m_pool.clear();
    m_pool.start([this, run, text] {
        const auto outcome = std::make_shared<const AnalysisOutcome>(analyseText(text));
        QMetaObject::invokeMethod(
            this, [this, run, outcome] { finishAnalysis(run, *outcome); }, Qt::QueuedConnection);
    });
}

bool LabWindow::busy() const {
    return m_restorePending || m_shown != m_started;
}

bool LabWindow::waitForAnalysis(int msecs) {
    const QDeadlineTimer deadline(msecs);
    while (busy() && !deadline.hasExpired()) {
        QEventLoop loop;
        connect(this, &LabWindow::analysisFinished, &loop, &QEventLoop::quit);
        // Also wakes for the remembered polynomial's run, started by a timer.
        QTimer::singleShot(std::min<qint64>(deadline.remainingTime(), 50), &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
    return !busy() && m_analysis.has_value();
}

void LabWindow::finishAnalysis(quint64 run, const AnalysisOutcome &outcome) {
    // A newer input has superseded this run.
    if (run != m_started)
        return;
    m_shown = run;
    unsetCursor();
    if (!outcome.analysis) {
        showError(qs(platform::errorDisplayText(outcome.error)));
        emit analysisFinished(false);
        return;
    }
    showAnalysis(*outcome.polynomial, *outcome.analysis);
    m_polynomialValue = outcome.polynomial;
    m_analysis = outcome.analysis;
    const auto settings = userSettings();
    settings->setValue(QLatin1String(kLastPolynomialKey), outcome.text.trimmed());
    settings->sync();
    emit analysisFinished(true);
}

void LabWindow::showBusy() {
    m_verdict->setResult(kBusy);
    m_verdict->setStyleSheet(QString());
    m_reason->clearResult();
    statusBar()->showMessage(kBusy);
    setCursor(Qt::BusyCursor);
}

void LabWindow::clearPanes() {
    m_polynomialValue.reset();
    m_analysis.reset();
    m_polynomial->clearResult();
    m_leadNote->clearResult();
    m_hurwitz->clear();
    m_routh->clear();
    m_roots->clear();
    m_mikhailov->clear();
}

void LabWindow::showError(const QString &message) {
    clearPanes();
    m_verdict->setResult(QStringLiteral("Ошибка"));
    m_verdict->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_reason->setResult(message);
    statusBar()->showMessage(message);
}

void LabWindow::showAnalysis(const stability::Polynomial &p, const stability::Analysis &a) {
    m_polynomial->setResult(QStringLiteral("D(p) = ") + qs(stability::PolynomialText(p)) +
                            QStringLiteral(", степень %1").arg(a.degree));
    m_leadNote->setResult(qs(a.leadNote));
    const QString verdict = QStringLiteral("Система ") + qs(report::verdictWord(a.verdict));
    m_verdict->setResult(verdict);
    const char *colour = a.verdict == stability::Verdict::Stable     ? "#006400"
                         : a.verdict == stability::Verdict::Boundary ? "#a05a00"
                                                                     : "#b00000";
    m_verdict->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    m_reason->setResult(qs(a.reason));
    statusBar()->showMessage(verdict);

    m_hurwitz->show(p, a);
    m_routh->show(p, a);
    m_roots->show(p, a);
    m_mikhailov->show(p, a);
}

QTableWidget *LabWindow::hurwitzMatrix() const {
    return m_hurwitz->matrix();
}
QTableWidget *LabWindow::hurwitzMinors() const {
    return m_hurwitz->minors();
}
QTableWidget *LabWindow::routhTable() const {
    return m_routh->table();
}
QLabel *LabWindow::routhNotes() const {
    return m_routh->notes();
}
QTableWidget *LabWindow::rootsTable() const {
    return m_roots->table();
}
FigureView *LabWindow::rootsView() const {
    return m_roots->view();
}
FigureView *LabWindow::mikhailovView() const {
    return m_mikhailov->view();
}
QCheckBox *LabWindow::compressedScale() const {
    return m_mikhailov->compressedScale();
}

} // namespace lab
