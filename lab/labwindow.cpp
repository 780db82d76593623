#include "lab/labwindow.h"

#include "figures/core/stabilityfigures.h"
#include "figures/core/stabilitytexts.h"
#include "figures/render.h"
#include "lab/figureview.h"
#include "platform/application.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace lab {
namespace {

QString qs(const std::string &s) {
    return QString::fromStdString(s);
}

// The user's own settings file (~/.config/zelmar/zelmar-lab.conf), never the machine-wide one.
std::unique_ptr<QSettings> userSettings() {
    auto settings =
        std::make_unique<QSettings>(QSettings::UserScope, QCoreApplication::organizationName(),
                                    QCoreApplication::applicationName());
    settings->setFallbacksEnabled(false);
    return settings;
}

QTableWidget *readOnlyTable(const QString &name) {
    auto *t = new QTableWidget;
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table instead of walking its cells.
    t->setTabKeyNavigation(false);
    t->setAccessibleName(name);
    t->setAlternatingRowColors(true);
    return t;
}

QTableWidgetItem *cell(const QString &text, Qt::Alignment align = Qt::AlignRight) {
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    return item;
}

QLabel *wrappingLabel(const QString &name) {
    auto *l = new QLabel;
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    l->setAccessibleName(name);
    return l;
}

const QColor kEpsilonRow(255, 244, 200);
const QColor kZeroRow(255, 221, 204);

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

    m_polynomial = wrappingLabel(QStringLiteral("Полином"));
    m_verdict = new QLabel;
    m_verdict->setAccessibleName(QStringLiteral("Вывод"));
    QFont big = m_verdict->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    m_verdict->setFont(big);
    m_reason = wrappingLabel(QStringLiteral("Пояснение вывода"));
    layout->addWidget(m_polynomial);
    layout->addWidget(m_verdict);
    layout->addWidget(m_reason);

    m_tabs = new QTabWidget;
    m_tabs->setAccessibleName(QStringLiteral("Результаты"));
    m_tabs->addTab(setupHurwitzTab(), QStringLiteral("Матрица Гурвица"));
    m_tabs->addTab(setupRouthTab(), QStringLiteral("Таблица Рауса"));
    m_tabs->addTab(setupRootsTab(), QStringLiteral("Корни"));
    m_tabs->addTab(setupMikhailovTab(), QStringLiteral("Годограф Михайлова"));
    layout->addWidget(m_tabs, 1);
    setCentralWidget(central);

    connect(m_line, &QLineEdit::returnPressed, this, [this] { calculate(); });
    connect(m_calculate, &QPushButton::clicked, this, [this] { calculate(); });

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
    m_verdict->setText(QStringLiteral("Введите коэффициенты и нажмите Enter"));
    m_reason->setText(QStringLiteral(
        "Коэффициенты a0 a1 … an полинома a0·p^n + a1·p^(n-1) + … + an, степень от 1 до 40; "
        "числа точные: 12, -2,5, 1.5, 1e-3, 3/7."));
    resize(1000, 760);
    restoreLastPolynomial();
    m_line->setFocus();
}

QWidget *LabWindow::setupHurwitzTab() {
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    m_hurwitzMatrix = readOnlyTable(QStringLiteral("Матрица Гурвица"));
    m_minors = readOnlyTable(QStringLiteral("Миноры Гурвица"));
    m_minors->setColumnCount(2);
    m_minors->setHorizontalHeaderLabels({QStringLiteral("Минор"), QStringLiteral("Значение")});
    m_minors->verticalHeader()->hide();
    m_hurwitzSummary = wrappingLabel(QStringLiteral("Условие Гурвица"));
    auto *right = new QVBoxLayout;
    right->addWidget(m_minors, 1);
    right->addWidget(m_hurwitzSummary);
    layout->addWidget(m_hurwitzMatrix, 3);
    layout->addLayout(right, 2);
    return page;
}

QWidget *LabWindow::setupRouthTab() {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_routh = readOnlyTable(QStringLiteral("Таблица Рауса"));
    m_routhNotes = wrappingLabel(QStringLiteral("Особые строки таблицы Рауса"));
    layout->addWidget(m_routh, 1);
    layout->addWidget(m_routhNotes);
    return page;
}

QWidget *LabWindow::setupRootsTab() {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    auto *split = new QSplitter(Qt::Horizontal);
    m_roots = readOnlyTable(QStringLiteral("Корни"));
    m_roots->setColumnCount(4);
    m_roots->setHorizontalHeaderLabels({QStringLiteral("Re"), QStringLiteral("Im"),
                                        QStringLiteral("Кратность"),
                                        QStringLiteral("Погрешность")});
    m_roots->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_rootsView = new FigureView;
    m_rootsView->setAccessibleName(QStringLiteral("Корни на комплексной плоскости"));
    split->addWidget(m_roots);
    split->addWidget(m_rootsView);
    split->setStretchFactor(1, 1);
    split->setSizes({400, 560});
    m_rootCounts = wrappingLabel(QStringLiteral("Число корней"));
    layout->addWidget(split, 1);
    layout->addWidget(m_rootCounts);
    layout->addWidget(figureButtons(RootsTab, m_rootsView));
    return page;
}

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

QWidget *LabWindow::figureButtons(Tab tab, FigureView *view) {
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto add = [&](const QString &caption, const QString &tip, auto handler) {
        auto *b = new QPushButton(caption);
        b->setAccessibleName(caption.endsWith(QStringLiteral("…")) ? caption.chopped(1) : caption);
        b->setToolTip(tip);
        connect(b, &QPushButton::clicked, this, handler);
        layout->addWidget(b);
        return b;
    };
    add(QStringLiteral("Увеличить"), QStringLiteral("Увеличить (+ или колесо мыши)"),
        [view] { view->zoomIn(); });
    add(QStringLiteral("Уменьшить"), QStringLiteral("Уменьшить (-)"), [view] { view->zoomOut(); });
    add(QStringLiteral("Сбросить вид"),
        QStringLiteral("Исходный масштаб (0); сдвиг — стрелки "
                       "или перетаскивание"),
        [view] { view->resetView(); });
    layout->addStretch(1);
    add(QStringLiteral("Печать…"), QStringLiteral("Печать рисунка (Ctrl+P)"),
        [this, tab] { printFigure(tab); });
    add(QStringLiteral("Сохранить…"),
        QStringLiteral("Сохранить рисунок в SVG, PNG или PDF (Ctrl+S)"),
        [this, tab] { saveFigure(tab); });
    return row;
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
                                          [this] { m_compressed->toggle(); });
    compressed->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
}

void LabWindow::restoreLastPolynomial() {
    const QString last = userSettings()->value(QLatin1String(kLastPolynomialKey)).toString();
    if (last.trimmed().isEmpty())
        return;
    m_line->setText(last);
    calculate();
}

bool LabWindow::calculateText(const QString &text) {
    m_line->setText(text);
    return calculate();
}

bool LabWindow::calculate() {
    const QString text = m_line->text();
    std::vector<std::string> words;
    for (const QString &w :
         text.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts))
        words.push_back(w.toStdString());
    // Wide-ranging coefficients of a high degree can take the exact analysis a while.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    try {
        stability::Polynomial p = stability::ParsePolynomial(words);
        stability::Analysis a = stability::Analyze(p);
        showAnalysis(p, a);
        m_polynomialValue = std::move(p);
        m_analysis = std::move(a);
        refreshMikhailov();
    } catch (const std::exception &e) {
        showError(qs(platform::errorDisplayText(e.what())));
        return false;
    }
    const auto settings = userSettings();
    settings->setValue(QLatin1String(kLastPolynomialKey), text.trimmed());
    settings->sync();
    return true;
}

void LabWindow::clearPanes() {
    m_polynomialValue.reset();
    m_analysis.reset();
    m_polynomial->clear();
    m_hurwitzMatrix->clear();
    m_hurwitzMatrix->setRowCount(0);
    m_hurwitzMatrix->setColumnCount(0);
    m_minors->setRowCount(0);
    m_hurwitzSummary->clear();
    m_routh->clear();
    m_routh->setRowCount(0);
    m_routh->setColumnCount(0);
    m_routhNotes->clear();
    m_roots->setRowCount(0);
    m_rootCounts->clear();
    figures::Figure none;
    none.title = "Нет данных";
    none.caption = "Введите коэффициенты и нажмите Enter";
    none.description = "Рисунок пуст: полином не рассчитан";
    figures::Figure rootsNone = none;
    rootsNone.title = "Корни характеристического уравнения";
    m_rootsView->setFigure(rootsNone);
    figures::Figure hodographNone = none;
    hodographNone.title = "Годограф Михайлова";
    m_mikhailovView->setFigure(hodographNone);
}

void LabWindow::showError(const QString &message) {
    clearPanes();
    m_verdict->setText(QStringLiteral("Ошибка"));
    m_verdict->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_reason->setText(message);
    m_reason->setAccessibleDescription(message);
    statusBar()->showMessage(message);
}

void LabWindow::showAnalysis(const stability::Polynomial &p, const stability::Analysis &a) {
    m_polynomial->setText(QStringLiteral("D(p) = ") + qs(stability::PolynomialText(p)) +
                          QStringLiteral(", степень %1").arg(a.degree));
    const QString verdict = QStringLiteral("Система ") + qs(figures::verdictWord(a.verdict));
    m_verdict->setText(verdict);
    const char *colour = a.verdict == stability::Verdict::Stable     ? "#006400"
                         : a.verdict == stability::Verdict::Boundary ? "#a05a00"
                                                                     : "#b00000";
    m_verdict->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    m_reason->setText(qs(a.reason));
    m_reason->setAccessibleDescription(qs(a.reason));
    statusBar()->showMessage(verdict);

    // Hurwitz.
    const int n = a.degree;
    m_hurwitzMatrix->clear();
    m_hurwitzMatrix->setRowCount(n);
    m_hurwitzMatrix->setColumnCount(n);
    QStringList numbers;
    for (int i = 1; i <= n; ++i)
        numbers << QString::number(i);
    m_hurwitzMatrix->setHorizontalHeaderLabels(numbers);
    m_hurwitzMatrix->setVerticalHeaderLabels(numbers);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m_hurwitzMatrix->setItem(i, j, cell(qs(stability::ExactText(a.hurwitzMatrix[i][j]))));
    m_hurwitzMatrix->resizeColumnsToContents();
    m_minors->setRowCount(int(a.hurwitzMinors.size()));
    int positive = 0;
    for (size_t k = 0; k < a.hurwitzMinors.size(); ++k) {
        const mpq_class &m = a.hurwitzMinors[k];
        m_minors->setItem(int(k), 0, cell(QStringLiteral("Δ%1").arg(k + 1), Qt::AlignLeft));
        const std::string exact = stability::ExactText(m);
        auto *value = cell(qs(sgn(m) == 0 ? exact : exact + " " + figures::signText(m)));
        if (sgn(m) <= 0)
            value->setForeground(QColor(176, 0, 0));
        else
            ++positive;
        m_minors->setItem(int(k), 1, value);
    }
    m_minors->resizeColumnsToContents();
    m_hurwitzSummary->setText(
        positive == int(a.hurwitzMinors.size())
            ? QStringLiteral("Все %1 миноров положительны (при a0 > 0): условие Гурвица "
                             "выполнено.")
                  .arg(positive)
            : QStringLiteral("Положительны %1 из %2 миноров: условие Гурвица не выполнено.")
                  .arg(positive)
                  .arg(a.hurwitzMinors.size()));
    if (sgn(p.coefficients.front()) < 0)
        m_hurwitzSummary->setText(m_hurwitzSummary->text() +
                                  QStringLiteral(" Старший коэффициент отрицателен: условие "
                                                 "относится к полиному −D(p)."));

    // Routh.
    const stability::RouthTable &t = a.routh;
    int width = 0;
    for (const auto &row : t.rows)
        width = std::max(width, int(row.size()));
    m_routh->clear();
    m_routh->setRowCount(int(t.rows.size()));
    m_routh->setColumnCount(width + 1);
    QStringList headers{QStringLiteral("Знак")};
    for (int j = 1; j <= width; ++j)
        headers << QString::number(j);
    m_routh->setHorizontalHeaderLabels(headers);
    QStringList powers;
    for (size_t k = 0; k < t.rows.size(); ++k) {
        QString label = k < t.powers.size() ? qs(t.powers[k]) : QString();
        QColor background;
        QString tip;
        for (const stability::RouthSpecial &s : t.special) {
            if (s.row != int(k))
                continue;
            const bool eps = s.kind == stability::RouthSpecial::Kind::Epsilon;
            label += eps ? QStringLiteral(" (ε)") : QStringLiteral(" (нулевая)");
            background = eps ? kEpsilonRow : kZeroRow;
            if (!tip.isEmpty())
                tip += QLatin1Char('\n');
            tip += qs(figures::routhSpecialText(t, s));
        }
        powers << label;
        const int sign = k < t.firstColumnSigns.size() ? t.firstColumnSigns[k] : 0;
        m_routh->setItem(
            int(k), 0, cell(sign > 0 ? QStringLiteral("+") : QStringLiteral("−"), Qt::AlignCenter));
        for (size_t j = 0; j < t.rows[k].size(); ++j)
            m_routh->setItem(int(k), int(j) + 1, cell(qs(t.rows[k][j])));
        for (int j = 0; j <= width; ++j) {
            QTableWidgetItem *item = m_routh->item(int(k), j);
            if (!item) {
                item = cell(QString());
                m_routh->setItem(int(k), j, item);
            }
            if (background.isValid())
                item->setBackground(background);
            if (!tip.isEmpty())
                item->setToolTip(tip);
        }
    }
    m_routh->setVerticalHeaderLabels(powers);
    m_routh->resizeColumnsToContents();
    QStringList notes;
    notes << QStringLiteral("Перемен знака в первом столбце: %1.").arg(t.signChanges);
    for (const stability::RouthSpecial &s : t.special)
        notes << qs(figures::routhSpecialText(t, s));
    if (!t.decisive)
        notes << qs(t.note);
    m_routhNotes->setText(notes.join(QLatin1Char('\n')));

    // Roots.
    m_roots->setRowCount(int(a.roots.size()));
    for (size_t k = 0; k < a.roots.size(); ++k) {
        const stability::Root &r = a.roots[k];
        m_roots->setItem(int(k), 0, cell(qs(figures::rootNumber(r.re, std::hypot(r.re, r.im)))));
        m_roots->setItem(int(k), 1, cell(qs(figures::rootNumber(r.im, std::hypot(r.re, r.im)))));
        m_roots->setItem(int(k), 2, cell(QString::number(r.multiplicity), Qt::AlignCenter));
        m_roots->setItem(int(k), 3,
                         cell(std::isinf(r.errorBound) ? QStringLiteral("∞")
                                                       : QString::number(r.errorBound, 'g', 2)));
        if (r.re >= 0)
            for (int j = 0; j < 2; ++j)
                m_roots->item(int(k), j)->setForeground(QColor(176, 0, 0));
    }
    m_rootCounts->setText(QStringLiteral("Справа от мнимой оси: %1, на мнимой оси: %2 (нулевых: "
                                         "%3), слева: %4.")
                              .arg(a.right)
                              .arg(a.imaginary)
                              .arg(a.zeroRoots)
                              .arg(a.left));
    m_rootsView->setFigure(figures::RootsFigure(a));
}

void LabWindow::refreshMikhailov() {
    if (!m_polynomialValue || !m_analysis)
        return;
    m_mikhailovView->setFigure(
        figures::MikhailovFigure(*m_polynomialValue, *m_analysis, m_compressed->isChecked()));
}

FigureView *LabWindow::viewOf(Tab tab) const {
    switch (tab) {
    case RootsTab:
        return m_rootsView;
    case MikhailovTab:
        return m_mikhailovView;
    default:
        return nullptr;
    }
}

LabWindow::Tab LabWindow::figureTabOrCurrent() const {
    const Tab current = Tab(m_tabs->currentIndex());
    return current == RootsTab ? RootsTab : MikhailovTab;
}

void LabWindow::setFileChooser(std::function<QString(const QString &)> chooser) {
    m_chooseFile = std::move(chooser);
}

void LabWindow::setPrintDialog(std::function<bool(QPrinter &)> dialog) {
    m_printDialog = std::move(dialog);
}

void LabWindow::saveFigure(Tab tab) {
    FigureView *view = viewOf(tab);
    if (!view)
        return;
    // The dialog opens where the last figure went, at first in the user's home folder.
    if (m_saveFolder.isEmpty())
        m_saveFolder = QDir::homePath();
    const QString name =
        tab == RootsTab ? QStringLiteral("korni.svg") : QStringLiteral("godograf.svg");
    const QString path = m_chooseFile(QDir(m_saveFolder).filePath(name));
    if (path.isEmpty())
        return;
    m_saveFolder = QFileInfo(path).absolutePath();
    try {
        figures::saveFigure(view->figure(), view->view(), path,
                            view->size().expandedTo(QSize(640, 480)));
        statusBar()->showMessage(QStringLiteral("Рисунок сохранён: %1").arg(path));
    } catch (const std::exception &e) {
        const QString message = qs(platform::errorDisplayText(e.what()));
        statusBar()->showMessage(message);
        platform::reportError(e.what());
    }
}

void LabWindow::printFigure(Tab tab) {
    FigureView *view = viewOf(tab);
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
    const QSize page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    figures::paintFitted(painter, view->figure(), view->view(), QRectF(QPointF(0, 0), QSizeF(page)),
                         QSizeF(view->size().expandedTo(QSize(640, 480))));
    painter.end();
    statusBar()->showMessage(QStringLiteral("Рисунок отправлен на печать"));
}

} // namespace lab
