#include "lab/labwindow.h"

#include "figures/core/stabilityfigures.h"
#include "report/texts.h"
#include "figures/render.h"
#include "lab/figureview.h"
#include "lab/panes.h"
#include "platform/application.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace lab {
namespace {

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
    const QString verdict = QStringLiteral("Система ") + qs(report::verdictWord(a.verdict));
    m_verdict->setText(verdict);
    const char *colour = a.verdict == stability::Verdict::Stable     ? "#006400"
                         : a.verdict == stability::Verdict::Boundary ? "#a05a00"
                                                                     : "#b00000";
    m_verdict->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    m_reason->setText(qs(a.reason));
    m_reason->setAccessibleDescription(qs(a.reason));
    statusBar()->showMessage(verdict);

    showHurwitz(m_hurwitzMatrix, m_minors, m_hurwitzSummary, p, a);
    showRouth(m_routh, m_routhNotes, a.routh);
    showRoots(m_roots, m_rootCounts, m_rootsView, a);
}

} // namespace lab
