/*
 * The main window: it takes a line, a mode and a delay, has them analysed on a worker thread and
 * spreads the outcome over the tabs. calculate() numbers each run and starts it, finishAnalysis()
 * receives the outcome back on the GUI thread, and showOutcome() passes it to the method for its
 * mode, which fills the labels and panes. m_started and m_shown hold the numbers of the newest run
 * and of the last one shown, so late results are dropped. m_requested is the mode the user asked
 * for, which may differ from the mode of the outcome. After a success the input is written to the
 * user's settings and analysed again at the next start.
 */
#include "lab/labwindow.h"

#include "lab/analysisjob.h"
#include "lab/cappedlabelarea.h"
#include "lab/discretepanes.h"
#include "lab/figurepane.h"
#include "lab/figureview.h"
#include "lab/hurwitzpane.h"
#include "lab/mikhailovpane.h"
#include "lab/panes.h"
#include "lab/parameterpane.h"
#include "lab/resultlabel.h"
#include "lab/resulttable.h"
#include "lab/rootspane.h"
#include "lab/routhpane.h"
#include "lab/stabilityregionpane.h"
#include "lab/transferpanes.h"

#include "figures/render.h"
#include "platform/application.h"
#include "report/locusreport.h"
#include "report/rangereport.h"
#include "report/texts.h"
#include "stability/transfer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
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
    // The file's place comes from the organization and application names, so they must be set
    // before the window is created. QSettings cannot be copied, hence the pointer.
    auto settings =
        std::make_unique<QSettings>(QSettings::UserScope, QCoreApplication::organizationName(),
                                    QCoreApplication::applicationName());
    // With fallbacks off, a missing key gives the default passed to value(), not an entry from a
    // system-wide or organization-wide file.
    settings->setFallbacksEnabled(false);
    return settings;
}

// Returns an empty path if the dialog is cancelled. A name whose kind fileKindOf() does not
// recognise gets the extension of the chosen filter.
QString defaultChooseFile(QWidget *parent, const QString &suggested) {
    // Used both ways: it preselects SVG, and the dialog writes the user's chosen filter back into
    // it.
    QString filter = QStringLiteral("SVG (*.svg)");
    QString path = QFileDialog::getSaveFileName(
        parent, QStringLiteral("Сохранить рисунок"), suggested,
        QStringLiteral("SVG (*.svg);;PNG (*.png);;PDF (*.pdf)"), &filter);
    if (!path.isEmpty() && !figures::fileKindOf(path)) {
        // Captures the extension from the filter's text: "godograf" with "PNG (*.png)" chosen
        // becomes "godograf.png".
        const QRegularExpression pattern(QStringLiteral("\\*(\\.[a-z]+)"));
        const auto match = pattern.match(filter);
        path += match.hasMatch() ? match.captured(1) : QStringLiteral(".svg");
    }
    return path;
}

} // namespace

// These names are the keys in the settings file; a changed name means the value saved under the
// old one is no longer found.
const char *const LabWindow::kLastPolynomialKey = "lastPolynomial";
const char *const LabWindow::kLastModeKey = "lastMode";
const char *const LabWindow::kLastDelayKey = "lastDelay";

namespace {

// The texts are UTF-8 literals and must go through QString::fromUtf8() before they are shown.
struct ModeTexts {
    Mode mode;
    const char *name;
    const char *placeholder;
    const char *hint;
};

// The order here is the order in the mode box. A mode needs an entry of its own, or it is missing
// from the box and textsOf() answers with the first entry.
const ModeTexts kModes[] = {
    {Mode::Polynomial, "Полином", "например: 1 6 15 20 15 6 1 или (p+1)(p+2)(p+3)",
     "Коэффициенты a0 a1 … an полинома a0·p^n + a1·p^(n-1) + … + an, степень от 1 до 40, числа "
     "точные: 12, -2,5, 1.5, 1e-3, 3/7; или формула в p: (p+1)(p+2)(p+3), p^3 + 5p^2 + 4p + 2, "
     "разомкнутая система 10/(p(p+2)(p+4)) — её замкнутый контур."},
    {Mode::Parameter, "Параметр", "например: K/(p(p+2)(p+4)) или A p^3 + 2p^2 + p + B",
     "Формула с одним параметром (K, T1 …): область устойчивости, корневой годограф и "
     "D-разбиение; с двумя параметрами — D-разбиение их плоскости."},
    {Mode::Transfer, "Передаточная функция", "например: 10/(p(p+2)(p+4))",
     "Передаточная функция разомкнутой системы W(p) = N(p)/D(p) и, если есть, запаздывание τ: "
     "АФХ и критерий Найквиста, ЛАЧХ и ЛФЧХ, запасы устойчивости."},
    {Mode::Discrete, "Дискретная система", "например: z^2 - z + 1/2 или 1 -1 0.5",
     "Характеристический полином D(z) дискретной системы: коэффициенты со старшего или формула "
     "в z; условия Джури, w-преобразование, корни и годограф."},
};

const ModeTexts &textsOf(Mode mode) {
    for (const ModeTexts &t : kModes)
        if (t.mode == mode)
            return t;
    return kModes[0];
}

} // namespace

// The order of the steps matters. The input row and the tabs come first, because the menus read
// the tab titles and clearPanes() uses all the panes. The menus come before showTabs(), which
// renames their tab actions. The saved input is read last, when the widgets it goes into exist.
LabWindow::LabWindow(QWidget *parent)
    : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Устойчивость: любая степень"));
    setAccessibleName(windowTitle());
    // One thread means one analysis at a time: a new run waits until the current one ends, and
    // calculate() drops those still waiting.
    m_pool.setMaxThreadCount(1);

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    setupInputRow(layout);

    m_polynomial = new ResultLabel(QStringLiteral("Полином"));
    layout->addWidget(new CappedLabelArea(m_polynomial, 3));
    m_loopNote = new ResultLabel(QStringLiteral("Замкнутая система"));
    layout->addWidget(new CappedLabelArea(m_loopNote, 2));
    m_leadNote = new ResultLabel(QStringLiteral("Старший коэффициент"));
    m_leadNote->setStyleSheet(QStringLiteral("color: #a05a00;"));
    m_verdict = new ResultLabel(QStringLiteral("Вывод"));
    QFont big = m_verdict->font();
    // The verdict is set a third larger than the normal text, for example 13 points where the font
    // has 10.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    m_verdict->setFont(big);
    m_reason = new ResultLabel(QStringLiteral("Пояснение вывода"));
    layout->addWidget(new CappedLabelArea(m_leadNote, 2));
    layout->addWidget(new CappedLabelArea(m_verdict, 2));
    layout->addWidget(new CappedLabelArea(m_reason, 3, CappedLabelArea::KeepLine));

    setupTabs();
    layout->addWidget(m_tabs, 1);
    setCentralWidget(central);

    // These are the real dialogs; setFileChooser() and setPrintDialog() can replace them, so a
    // figure can be saved or printed without a user to answer.
    m_chooseFile = [this](const QString &suggested) { return defaultChooseFile(this, suggested); };
    m_printDialog = [this](QPrinter &printer) {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("Печать рисунка"));
        return dialog.exec() == QDialog::Accepted;
    };

    setupMenus();
    // Each call places its second widget right after the first, so the pairs must form a chain:
    // mode, line, delay, button, tabs.
    setTabOrder(m_mode, m_line);
    setTabOrder(m_line, m_delay);
    setTabOrder(m_delay, m_calculate);
    setTabOrder(m_calculate, m_tabs);
    clearPanes();
    showTabs(tabsOf(Mode::Polynomial));
    m_verdict->setResult(QStringLiteral("Введите полином или формулу и нажмите Enter"));
    m_reason->setResult(QString::fromUtf8(textsOf(Mode::Polynomial).hint));
    // The status bar is created by the first call. Doing it here lets placeOnScreen() count it in
    // the minimum size.
    statusBar();
    placeOnScreen();

    // The remembered line is analysed once the window shows, so a large one does not keep the
    // window from the screen.
    const auto settings = userSettings();
    const QString last = settings->value(QLatin1String(kLastPolynomialKey)).toString();
    const int lastMode = settings->value(QLatin1String(kLastModeKey), 0).toInt();
    // A saved number outside the box is ignored: with four modes, 0 to 3 are accepted, and 7
    // leaves the polynomial mode set above.
    if (lastMode >= 0 && lastMode < m_mode->count())
        setMode(Mode(lastMode));
    m_delay->setText(settings->value(QLatin1String(kLastDelayKey)).toString());
    if (!last.trimmed().isEmpty()) {
        m_line->setText(last);
        // From here on busy() is true, though nothing runs yet. showEvent() starts the run, and
        // calculate() takes the flag back.
        m_restorePending = true;
        showBusy();
    }
    m_line->setFocus();
}

// Builds the row of inputs and connects it. Enter in either field and the button all lead to
// calculate().
void LabWindow::setupInputRow(QVBoxLayout *layout) {
    auto *row = new QHBoxLayout;
    auto *modeLabel = new QLabel(QStringLiteral("Ре&жим:"));
    m_mode = new QComboBox;
    for (const ModeTexts &t : kModes)
        m_mode->addItem(QString::fromUtf8(t.name), int(t.mode));
    m_mode->setAccessibleName(QStringLiteral("Режим анализа"));
    m_mode->setToolTip(
        QStringLiteral("Полином, параметр, передаточная функция или дискретная система; "
                       "формула с параметрами или в z выбирает режим сама"));
    modeLabel->setBuddy(m_mode);
    auto *prompt = new QLabel(QStringLiteral("&Полином или формула:"));
    m_line = new QLineEdit;
    m_line->setAccessibleName(QStringLiteral("Полином или формула"));
    m_line->setAccessibleDescription(
        QStringLiteral("Коэффициенты a0 a1 … an через пробел или точку с запятой, старший первым, "
                       "или формула: (p+1)(p+2)(p+3), K/(p(p+2)(p+4)), z^2 - z + 1/2; Enter — "
                       "рассчитать"));
    prompt->setBuddy(m_line);
    m_delayLabel = new QLabel(QStringLiteral("&τ ="));
    m_delay = new QLineEdit;
    m_delay->setPlaceholderText(QStringLiteral("0"));
    m_delay->setMaximumWidth(90);
    m_delay->setAccessibleName(QStringLiteral("Запаздывание τ, с"));
    m_delay->setToolTip(QStringLiteral("Запаздывание τ ≥ 0 в e^(-τp); пусто — без запаздывания"));
    m_delayLabel->setBuddy(m_delay);
    m_calculate = new QPushButton(QStringLiteral("Рассчитать"));
    m_calculate->setAccessibleName(QStringLiteral("Рассчитать"));
    m_calculate->setToolTip(QStringLiteral("Рассчитать (Enter)"));
    row->addWidget(modeLabel);
    row->addWidget(m_mode);
    row->addWidget(prompt);
    row->addWidget(m_line, 1);
    row->addWidget(m_delayLabel);
    row->addWidget(m_delay);
    row->addWidget(m_calculate);
    layout->addLayout(row);

    connect(m_line, &QLineEdit::returnPressed, this, [this] { calculate(); });
    connect(m_delay, &QLineEdit::returnPressed, this, [this] { calculate(); });
    connect(m_calculate, &QPushButton::clicked, this, [this] { calculate(); });
    // activated comes only from a choice by the user, not from setCurrentIndex(). So showMode()
    // can change the box to the mode of an outcome without starting another run.
    connect(m_mode, &QComboBox::activated, this, [this] { modeChosen(); });
    // Must stay after the line and the delay field are made, because showMode() changes both.
    setMode(Mode::Polynomial);
}

// Creates one pane for each tab, for all the modes at once; showTabs() later hides the tabs that
// do not belong to the current mode. This way the panes live as long as the window and are only
// cleared and refilled.
void LabWindow::setupTabs() {
    m_hurwitz = new HurwitzPane;
    m_routh = new RouthPane;
    m_roots = new RootsPane;
    m_mikhailov = new MikhailovPane;
    m_parameter = new ParameterPane;
    m_region = new StabilityRegionPane;
    m_nyquist = new FigurePane(QStringLiteral("Амплитудно-фазовая характеристика"),
                               QStringLiteral("afh.svg"));
    m_bode = new BodePane;
    m_margins = new MarginsPane;
    m_jury = new JuryPane;
    m_wTransform = new WTransformPane;
    m_zRoots = new ZRootsPane;
    m_discreteHodograph =
        new FigurePane(QStringLiteral("Дискретный годограф"), QStringLiteral("godograf-z.svg"));
    rootsView()->setFileName(QStringLiteral("korni.svg"));
    mikhailovView()->setFileName(QStringLiteral("godograf.svg"));

    m_tabs = new QTabWidget;
    m_tabs->setAccessibleName(QStringLiteral("Результаты"));
    // The order must follow the Tab enumeration, since its values are used directly as page
    // indexes in showTabs(), goToTab() and figureTabOrCurrent().
    const std::pair<QWidget *, const char *> tabs[] = {
        {m_hurwitz, "Матрица Гурвица"},
        {m_routh, "Таблица Рауса"},
        {m_roots, "Корни"},
        {m_mikhailov, "Годограф Михайлова"},
        {m_parameter, "Параметр"},
        {m_region, "Область устойчивости"},
        {m_nyquist, "АФХ"},
        {m_bode, "ЛАЧХ и ЛФЧХ"},
        {m_margins, "Запасы устойчивости"},
        {m_jury, "Условия Джури"},
        {m_wTransform, "w-преобразование"},
        {m_zRoots, "Корни на плоскости z"},
        {m_discreteHodograph, "Дискретный годограф"},
    };
    for (const auto &[pane, name] : tabs)
        m_tabs->addTab(pane, QString::fromUtf8(name));

    // The roots and Mikhailov requests are answered by tab, so viewOf() finds the view; the other
    // panes send the view along.
    connect(m_roots, &RootsPane::saveRequested, this, [this] { saveFigure(RootsTab); });
    connect(m_roots, &RootsPane::printRequested, this, [this] { printFigure(RootsTab); });
    connect(m_mikhailov, &MikhailovPane::saveRequested, this, [this] { saveFigure(MikhailovTab); });
    connect(m_mikhailov, &MikhailovPane::printRequested, this,
            [this] { printFigure(MikhailovTab); });
    // The panes declare signals of the same name in their own classes, so the lambda is generic
    // and takes the signal's address from the actual type of the pane.
    auto wire = [this](auto *pane) {
        using Pane = std::remove_pointer_t<decltype(pane)>;
        connect(pane, &Pane::saveRequested, this, [this](FigureView *v) { saveView(v); });
        connect(pane, &Pane::printRequested, this, [this](FigureView *v) { printView(v); });
    };
    wire(m_parameter);
    wire(m_region);
    wire(m_zRoots);
    // The cast gives the braced list a single element type, without which the loop would not
    // compile.
    for (FigurePane *pane : {m_nyquist, static_cast<FigurePane *>(m_bode), m_discreteHodograph}) {
        connect(pane, &FigurePane::saveRequested, this, [this](FigureView *v) { saveView(v); });
        connect(pane, &FigurePane::printRequested, this, [this](FigureView *v) { printView(v); });
    }
}

// The tabs of a mode in display order. twoParameters matters in the parameter mode only. No mode
// has more than four tabs, which matches the four menu actions that lead to them.
std::vector<LabWindow::Tab> LabWindow::tabsOf(Mode mode, bool twoParameters) {
    switch (mode) {
    case Mode::Polynomial:
        return {HurwitzTab, RouthTab, RootsTab, MikhailovTab};
    case Mode::Parameter:
        return {twoParameters ? RegionTab : ParameterTab};
    case Mode::Transfer:
        return {NyquistTab, BodeTab, MarginsTab};
    case Mode::Discrete:
        return {JuryTab, WTransformTab, ZRootsTab, DiscreteHodographTab};
    }
    return {};
}

Mode LabWindow::mode() const {
    return Mode(m_mode->currentData().toInt());
}

// Records the mode as the user's wish and shows it. showMode() alone only shows: a formula with K
// typed in the polynomial mode may come back as a parameter outcome, and the box then says so,
// while the next run is still requested as a polynomial.
void LabWindow::setMode(Mode mode) {
    m_requested = mode;
    showMode(mode);
}

void LabWindow::showMode(Mode mode) {
    m_mode->setCurrentIndex(m_mode->findData(int(mode)));
    const ModeTexts &t = textsOf(mode);
    m_line->setPlaceholderText(QString::fromUtf8(t.placeholder));
    // The delay field also stays visible if the transfer mode was requested but the outcome has
    // another mode, because calculate() still passes the delay along.
    const bool delay = mode == Mode::Transfer || m_requested == Mode::Transfer;
    m_delayLabel->setVisible(delay);
    m_delay->setVisible(delay);
}

void LabWindow::modeChosen() {
    setMode(Mode(m_mode->currentData().toInt()));
    // A new mode reads the same line anew; an empty line only shows what the mode takes.
    if (!m_line->text().trimmed().isEmpty()) {
        calculate();
        return;
    }
    // With nothing to analyse, the mode is explained by its tabs and its hint.
    showTabs(tabsOf(mode()));
    m_reason->setResult(QString::fromUtf8(textsOf(mode()).hint));
}

void LabWindow::showTabs(const std::vector<Tab> &tabs) {
    // For the same set of tabs nothing changes, so recalculating within a mode leaves the user on
    // the tab being looked at.
    if (tabs == m_shownTabs)
        return;
    const bool wasShown = !m_shownTabs.empty();
    m_shownTabs = tabs;
    // Tabs are hidden, not removed, so page indexes keep matching the Tab values.
    for (int i = 0; i < TabCount; ++i)
        m_tabs->setTabVisible(i, std::find(tabs.begin(), tabs.end(), Tab(i)) != tabs.end());
    if (wasShown || !tabs.empty())
        m_tabs->setCurrentIndex(tabs.front());
    // The actions are counted by position, not by tab. The transfer mode has three tabs, so the
    // fourth action is hidden and, being disabled, its shortcut Ctrl+4 does nothing.
    for (std::size_t i = 0; i < m_tabActions.size(); ++i) {
        QAction *a = m_tabActions[i];
        a->setVisible(i < tabs.size());
        a->setEnabled(i < tabs.size());
        if (i < tabs.size())
            a->setText(m_tabs->tabText(tabs[i]));
    }
}

// The index is a position among the shown tabs: in the transfer mode 1 means Bode. Positions past
// the end are ignored.
void LabWindow::goToTab(int visibleIndex) {
    if (visibleIndex >= int(m_shownTabs.size()))
        return;
    const Tab tab = m_shownTabs[visibleIndex];
    m_tabs->setCurrentIndex(tab);
    // The figure takes the focus, so its zoom and pan keys work at once after the shortcut.
    if (FigureView *v = viewOf(tab))
        v->setFocus();
}

// clear() drops the waiting runs first, so waitForDone() blocks only for the one being calculated.
// A result already posted but not yet delivered is discarded by Qt together with its receiver.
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
    // A work area of 1920 x 1080 gives 1344 x 864. One of 1366 x 768 asks for 1000 x 760 and is
    // cut to 1000 x 720 by the 48 pixels kept for the frame. The minimum size is applied last and
    // so wins over the screen.
    const QSize size = wanted.boundedTo(area.size() - frame).expandedTo(minimumSizeHint());
    resize(size);
    // Centres the window with its assumed frame: at 1344 x 864 on 1920 x 1080 the offsets are 280
    // and 84. The lower limit of 0 keeps the top left corner inside the work area.
    move(area.x() + std::max(0, (area.width() - size.width() - frame.width()) / 2),
         area.y() + std::max(0, (area.height() - size.height() - frame.height()) / 2));
}

// Shrinks and moves the window only if some part of it lies outside the work area, so a place the
// user chose inside it is respected. A maximized or full-screen window is left to the window
// manager.
void LabWindow::keepInWorkArea() {
    const QScreen *s = screen();
    if (!s || isMaximized() || isFullScreen())
        return;
    const QRect area = s->availableGeometry();
    const QRect outer = frameGeometry();
    if (area.contains(outer))
        return;
    // The frame is the difference between the outer and the inner size. resize() takes the inner
    // size and move() the outer corner, so the two must be kept apart.
    const QSize frame = outer.size() - size();
    const QSize fitted = size().boundedTo(area.size() - frame).expandedTo(minimumSize());
    if (fitted != size())
        resize(fitted);
    // The frame is added back, because the move must bring the whole window inside. QRect::right()
    // is left + width - 1, hence the + 1 in the limits: in an area 1920 wide, a window 1000 wide
    // at 1200 moves to 1920 - 1000 = 920.
    const QSize whole = fitted + frame;
    // The caption stays on screen where the window cannot fit whole.
    move(std::max(area.left(), std::min(outer.left(), area.right() + 1 - whole.width())),
         std::max(area.top(), std::min(outer.top(), area.bottom() + 1 - whole.height())));
}

void LabWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // Show events come again each time the window is hidden and shown, so the connection and the
    // delayed fits are made only at the first one.
    if (!m_placed) {
        m_placed = true;
        // Before the window is shown the toolkit may not know the work area (a panel's room)
        // nor the window manager's frame: the window is fitted again once both are known.
        if (const QScreen *s = screen())
            connect(s, &QScreen::availableGeometryChanged, this, [this] { keepInWorkArea(); });
        // There is no single moment at which the window manager has surely reported its frame, so
        // the fit is tried three times; a fit that finds the window inside changes nothing.
        for (int delay : {0, 250, 1000})
            QTimer::singleShot(delay, this, [this] { keepInWorkArea(); });
    }
    if (m_restorePending)
        QTimer::singleShot(0, this, [this] {
            // Checked again when the timer fires, because the user may have started a calculation
            // meanwhile or a second show event may have queued another timer. The first
            // calculate() clears the flag, and the later timers then do nothing.
            if (m_restorePending)
                calculate();
        });
}

// The figure commands look up their target when they are triggered, not here, so they follow the
// current tab. On a tab without a figure they act on the last figure of the mode.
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
    QAction *modeAction = view->addAction(QStringLiteral("К выбору режима"), this, [this] {
        m_mode->setFocus();
        m_mode->showPopup();
    });
    modeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    QAction *line = view->addAction(QStringLiteral("К строке ввода"), this, [this] {
        m_line->setFocus();
        m_line->selectAll();
    });
    line->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    view->addSeparator();
    // Ctrl+1 … Ctrl+4 go to the tabs of the mode shown, in order.
    const Qt::Key keys[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4};
    for (int i = 0; i < 4; ++i) {
        // The title given here is only a start; showTabs() replaces it with that of the tab at
        // this position in the mode.
        QAction *a = view->addAction(m_tabs->tabText(i), this, [this, i] { goToTab(i); });
        a->setShortcut(QKeySequence(Qt::CTRL | keys[i]));
        m_tabActions.push_back(a);
    }
    view->addSeparator();
    QAction *in = view->addAction(QStringLiteral("Увеличить рисунок"), this,
                                  [this] { viewOf(figureTabOrCurrent())->zoomIn(); });
    // Two shortcuts, because on many keyboards plus is typed as Shift with the equals key.
    in->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
    QAction *out = view->addAction(QStringLiteral("Уменьшить рисунок"), this,
                                   [this] { viewOf(figureTabOrCurrent())->zoomOut(); });
    out->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    QAction *reset = view->addAction(QStringLiteral("Сбросить вид рисунка"), this,
                                     [this] { viewOf(figureTabOrCurrent())->resetView(); });
    reset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    // Toggles the check box on the Mikhailov pane, so menu and box share one state.
    QAction *compressed = view->addAction(QStringLiteral("Сжатый масштаб годографа"), this,
                                          [this] { compressedScale()->toggle(); });
    compressed->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
}

// Runs the text through the same path as typed input and blocks until the outcome is shown, with
// the event loop still turning. True means that the analysis succeeded in time.
bool LabWindow::calculateText(const QString &text) {
    m_line->setText(text);
    calculate();
    return waitForAnalysis();
}

// Starts an analysis of the present input and returns at once. The outcome comes back later
// through finishAnalysis(), which shows it only if no newer run has been started by then.
void LabWindow::calculate() {
    // The remembered line needs no run of its own any more, since this one reads the same field.
    m_restorePending = false;
    const quint64 run = ++m_started;
    // The inputs are copied here, on the GUI thread, because widgets must not be touched from the
    // worker; the lambda captures only these copies.
    const QString text = m_line->text();
    const Mode requested = m_requested;
    const QString delay = requested == Mode::Transfer ? m_delay->text() : QString();
    showBusy();
    // A run that has not started yet is of no use any more.
    m_pool.clear();
    m_pool.start([this, run, text, requested, delay] {
        // The outcome is held by a shared pointer to const, so passing it between the threads
        // copies the pointer and not the tables and figures inside.
        const auto outcome =
            std::make_shared<const AnalysisOutcome>(analyseText(text, requested, delay));
        // The queued call runs finishAnalysis() on the window's own thread, where it may change
        // widgets. The pointer to this stays valid because the destructor waits for the worker.
        QMetaObject::invokeMethod(
            this, [this, run, outcome] { finishAnalysis(run, *outcome); }, Qt::QueuedConnection);
    });
}

// True from the start of a run until its outcome, good or bad, has been accepted, and also while
// the remembered line waits for the window to show.
bool LabWindow::busy() const {
    return m_restorePending || m_shown != m_started;
}

// Returns false both for a failed analysis and for a timeout; busy() tells the two apart.
bool LabWindow::waitForAnalysis(int msecs) {
    const QDeadlineTimer deadline(msecs);
    while (busy() && !deadline.hasExpired()) {
        // A new loop is made for each round, of at most 50 ms. busy() is asked again after each,
        // so a signal that arrives between two loops is not missed.
        QEventLoop loop;
        connect(this, &LabWindow::analysisFinished, &loop, &QEventLoop::quit);
        // Also wakes for the remembered polynomial's run, started by a timer.
        QTimer::singleShot(std::min<qint64>(deadline.remainingTime(), 50), &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
    return !busy() && m_lastOk;
}

// With run 5 still calculating when run 6 is started, the result of 5 arrives, differs from
// m_started and is dropped without a signal. busy() stays true until 6 arrives.
void LabWindow::finishAnalysis(quint64 run, const AnalysisOutcome &outcome) {
    // A newer input has superseded this run.
    if (run != m_started)
        return;
    // Set before the signal is emitted, so a listener that asks busy() gets false and finds
    // m_lastOk up to date.
    m_shown = run;
    m_lastOk = outcome.ok();
    unsetCursor();
    // A failed run returns before the settings are written, so the last line that could be
    // analysed remains the remembered one.
    if (!outcome.ok()) {
        showError(qs(platform::errorDisplayText(outcome.error)));
        emit analysisFinished(false);
        return;
    }
    showOutcome(outcome);
    const auto settings = userSettings();
    // The requested mode is saved, not the one the outcome ended in, so the next start repeats the
    // same request.
    settings->setValue(QLatin1String(kLastModeKey), int(m_requested));
    settings->setValue(QLatin1String(kLastDelayKey), outcome.delay.trimmed());
    // Taken from the outcome, because the user may have edited the line while the analysis ran.
    settings->setValue(QLatin1String(kLastPolynomialKey), outcome.text.trimmed());
    // Writes the file now and does not leave it to a later turn of the event loop.
    settings->sync();
    emit analysisFinished(true);
}

// Only the verdict, the reason and the status bar change; the panes keep the previous result until
// the new one arrives. The colour of the last verdict is removed, and finishAnalysis() takes the
// busy cursor away.
void LabWindow::showBusy() {
    m_verdict->setResult(kBusy);
    m_verdict->setStyleSheet(QString());
    m_reason->clearResult();
    statusBar()->showMessage(kBusy);
    setCursor(Qt::BusyCursor);
}

// Drops the stored outcome and empties all the panes, so nothing of an earlier mode is left in a
// hidden tab. The verdict and the reason are not touched; the caller sets them.
void LabWindow::clearPanes() {
    m_polynomialValue.reset();
    m_analysis.reset();
    m_outcome.reset();
    m_polynomial->clearResult();
    m_leadNote->clearResult();
    m_loopNote->clearResult();
    m_hurwitz->clear();
    m_routh->clear();
    m_roots->clear();
    m_mikhailov->clear();
    m_parameter->clear();
    m_region->clear();
    m_nyquist->clear("Амплитудно-фазовая характеристика");
    m_bode->clear();
    m_margins->clear();
    m_jury->clear();
    m_wTransform->clear();
    m_zRoots->clear();
    m_discreteHodograph->clear("Дискретный годограф");
}

// Clears the panes first, so no old result stands beside the error message. The shown tabs and the
// mode stay as they were.
void LabWindow::showError(const QString &message) {
    clearPanes();
    m_verdict->setResult(QStringLiteral("Ошибка"));
    m_verdict->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_reason->setResult(message);
    statusBar()->showMessage(message);
}

void LabWindow::setVerdict(const QString &text, stability::Verdict tone) {
    m_verdict->setResult(text);
    // Green for stable, amber for the boundary; whatever else the verdict says is shown in red.
    const char *colour = tone == stability::Verdict::Stable     ? "#006400"
                         : tone == stability::Verdict::Boundary ? "#a05a00"
                                                                : "#b00000";
    m_verdict->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    statusBar()->showMessage(text);
}

// Expects the member that belongs to outcome.mode to be set, since it is dereferenced without a
// test. Only the parameter mode has two forms, told apart by whether region is null.
void LabWindow::showOutcome(const AnalysisOutcome &outcome) {
    clearPanes();
    showMode(outcome.mode);
    // Stored after clearPanes(), which resets it, and before the switch, because showRegion() and
    // showTransfer() hand pointers from m_outcome to their panes.
    m_outcome = outcome;
    switch (outcome.mode) {
    case Mode::Polynomial:
        m_polynomialValue = outcome.polynomial;
        m_analysis = outcome.analysis;
        m_loopNote->setResult(qs(outcome.closedLoopNote));
        showTabs(tabsOf(Mode::Polynomial));
        showAnalysis(*outcome.polynomial, *outcome.analysis);
        break;
    case Mode::Parameter:
        showTabs(tabsOf(Mode::Parameter, outcome.region != nullptr));
        if (outcome.region)
            showRegion(*outcome.region);
        else
            showParameter(*outcome.parameter);
        break;
    case Mode::Transfer:
        showTabs(tabsOf(Mode::Transfer));
        showTransfer(*outcome.transfer);
        break;
    case Mode::Discrete:
        showTabs(tabsOf(Mode::Discrete));
        showDiscrete(*outcome.discrete);
        break;
    }
}

// Writes the labels above the tabs and then gives the same polynomial and analysis to the four
// panes of the polynomial mode, so they cannot disagree about the input.
void LabWindow::showAnalysis(const stability::Polynomial &p, const stability::Analysis &a) {
    m_polynomial->setResult(QStringLiteral("D(p) = ") + qs(stability::PolynomialText(p)) +
                            QStringLiteral(", степень %1").arg(a.degree));
    m_leadNote->setResult(qs(a.leadNote));
    setVerdict(QStringLiteral("Система ") + qs(report::verdictWord(a.verdict)), a.verdict);
    m_reason->setResult(qs(a.reason));

    m_hurwitz->show(p, a);
    m_routh->show(p, a);
    m_roots->show(p, a);
    m_mikhailov->show(p, a);
}

void LabWindow::showParameter(const ParameterResult &r) {
    const stability::RangeResult &range = r.range;
    m_polynomial->setResult(QStringLiteral("D(p) = ") + qs(r.characteristicText) +
                            QStringLiteral(", параметр ") + qs(range.parameter));
    m_loopNote->setResult(qs(r.closedLoopNote));
    QString verdict = qs(report::stableSetSentence(range.stable, range.parameter));
    // The sentence serves as a headline here, so its full stop is cut off.
    if (verdict.endsWith(QLatin1Char('.')))
        verdict.chop(1);
    // Any stable range, however small, makes the headline green; it turns red only if no value of
    // the parameter is stable.
    setVerdict(verdict,
               range.stable.empty() ? stability::Verdict::Unstable : stability::Verdict::Stable);
    QStringList bounds;
    // A boundary can be of several kinds at once, and these are joined with "и". For
    // K/(p(p+2)(p+4)) the closed loop is p^3 + 6p^2 + 8p + K: a root passes through zero at K = 0,
    // the aperiodic kind, and a pair crosses the imaginary axis at K = 48, the oscillatory kind.
    for (const stability::RangeBoundary &b : range.boundaries) {
        QString kind;
        for (stability::BoundaryKind k : b.kinds)
            kind +=
                (kind.isEmpty() ? QString() : QStringLiteral(" и ")) +
                (k == stability::BoundaryKind::Aperiodic ? QStringLiteral("апериодическая")
                 : k == stability::BoundaryKind::Oscillatory ? QStringLiteral("колебательная")
                                                             : QStringLiteral("степень падает"));
        bounds << qs(range.parameter) + QStringLiteral(" = ") + qs(report::numberText(b.value)) +
                      QStringLiteral(" (") + kind + QLatin1Char(')');
    }
    // With no boundary the number of roots on the right is the same for all values of the
    // parameter, and the text says so in place of an empty list.
    m_reason->setResult(bounds.isEmpty()
                            ? QStringLiteral("Границ нет: число корней справа не зависит от ") +
                                  qs(range.parameter) + QLatin1Char('.')
                            : QStringLiteral("Границы: ") + bounds.join(QStringLiteral(", ")) +
                                  QLatin1Char('.'));
    m_parameter->show(r);
}

void LabWindow::showRegion(const RegionResult &r) {
    const stability::TwoParameterPartition &d = r.partition;
    const QString names = qs(d.polynomial.first) + QStringLiteral(" и ") + qs(d.polynomial.second);
    m_polynomial->setResult(QStringLiteral("D(p) = ") + qs(r.characteristicText) +
                            QStringLiteral(", параметры ") + names);
    m_loopNote->setResult(qs(r.closedLoopNote));
    int stable = 0;
    // The comparison adds 1 or 0. A region counts as stable only with no root on the right and
    // none on the imaginary axis.
    for (const stability::PartitionRegion &rg : d.regions)
        stable += rg.counts.right == 0 && rg.counts.imaginary == 0;
    QStringList conditions;
    for (const std::string &c : d.conditions)
        conditions << qs(c);
    // Three cases: no stable region, a stable one described by conditions, and a stable one
    // without any condition, which reads as stable for any values of both parameters.
    if (stable == 0)
        setVerdict(QStringLiteral("Система не устойчива ни в одной области"),
                   stability::Verdict::Unstable);
    else
        setVerdict(QStringLiteral("Система устойчива при ") +
                       (conditions.isEmpty() ? QStringLiteral("любых ") + names
                                             : conditions.join(QStringLiteral(", "))),
                   stability::Verdict::Stable);
    m_reason->setResult(
        QStringLiteral("Областей D-разбиения: %1, из них устойчивых %2. Щелчок по рисунку или "
                       "точка, введённая справа, — корни в этой точке.")
            .arg(d.regions.size())
            .arg(stable));
    // The pane gets the pointer held in m_outcome and not the reference r, so this method must be
    // called after showOutcome() has stored the outcome.
    m_region->show(m_outcome->region);
}

void LabWindow::showTransfer(const TransferResult &r) {
    m_polynomial->setResult(qs(stability::transferText(r.w)));
    // The characteristic lists its coefficients in the opposite order to Polynomial, so it is
    // copied from the back: {10, 8, 6, 1} becomes {1, 6, 8, 10}.
    stability::Polynomial c;
    for (auto it = r.w.characteristic.rbegin(); it != r.w.characteristic.rend(); ++it)
        c.coefficients.emplace_back(*it);
    // With a delay the closed loop has the factor e^(-τp) and is no longer a polynomial, so the
    // equation is given in general form and the coefficients built above are not printed.
    m_loopNote->setResult(
        r.w.hasDelay()
            ? QStringLiteral("Замкнутая система с единичной отрицательной обратной связью: "
                             "D(p) + N(p)·e^(-τp) = 0")
            : QStringLiteral("Замкнутая система с единичной отрицательной обратной связью: "
                             "D + N = ") +
                  qs(stability::PolynomialTextIn(c, r.w.variable)));
    const bool stable = r.nyquist.closedLoopStable;
    // The Nyquist result is a yes or no here, so the amber of a boundary case does not occur.
    setVerdict(QStringLiteral("Замкнутая система ") +
                   (stable ? QStringLiteral("устойчива") : QStringLiteral("неустойчива")),
               stable ? stability::Verdict::Stable : stability::Verdict::Unstable);
    QStringList reason;
    // A margin is optional and is left out of the sentence if it is missing. Six significant
    // digits are printed: 45.12345678 appears as 45.1235.
    if (r.margins.phaseMarginDeg)
        reason << QStringLiteral("запас по фазе %1°").arg(*r.margins.phaseMarginDeg, 0, 'g', 6);
    if (r.margins.gainMarginUpper)
        reason << QStringLiteral("по амплитуде %1 (при увеличении усиления)")
                      .arg(r.margins.gainMarginUpper->value, 0, 'g', 6);
    // An undetermined criterion comes first, because its reason replaces any comparison. Where
    // exact roots are available the text says whether they agree with the criterion; otherwise it
    // names the criterion as the only source.
    if (!r.nyquist.determined)
        reason << qs(r.nyquist.undeterminedReason);
    else if (r.nyquist.exactAvailable)
        reason << (r.nyquist.agrees ? QStringLiteral("критерий Найквиста и корни D + N совпадают")
                                    : QStringLiteral("критерий Найквиста расходится с корнями"));
    else
        reason << QStringLiteral("вывод по критерию Найквиста");
    // The parts begin in lower case so that any of them can stand first; the joined text then gets
    // its capital. The test for empty protects the access to the first character.
    QString text = reason.join(QStringLiteral("; "));
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    m_reason->setResult(text + QLatin1Char('.'));
    m_nyquist->setFigure(r.nyquistFigure);
    // As with the region, the pointer comes from m_outcome, while the margins pane is content with
    // the reference.
    m_bode->show(m_outcome->transfer);
    m_margins->show(r);
}

// One DiscreteResult feeds the three panes of the discrete mode, and the hodograph tab, being a
// plain FigurePane, gets just its figure.
void LabWindow::showDiscrete(const DiscreteResult &r) {
    const stability::DiscreteAnalysis &a = r.analysis;
    m_polynomial->setResult(QStringLiteral("D(z) = ") +
                            qs(stability::PolynomialTextIn(r.polynomial, 'z')) +
                            QStringLiteral(", степень %1").arg(a.degree));
    m_loopNote->setResult(qs(r.closedLoopNote));
    m_leadNote->setResult(qs(a.leadNote));
    setVerdict(QStringLiteral("Система ") + qs(report::verdictWord(a.verdict)), a.verdict);
    m_reason->setResult(qs(a.reason));
    m_jury->show(r);
    m_wTransform->show(r);
    m_zRoots->show(r);
    m_discreteHodograph->setFigure(r.hodographFigure);
}

// This and the accessors below reach into the panes and return plain Qt types or a FigureView, so
// a caller can read what is shown without knowing the pane classes. The objects belong to the
// panes and must not be deleted.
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
// viewOf() uses this for the roots tab, and setupTabs() uses it to set the file name offered by
// the save dialog.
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
