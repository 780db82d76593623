#pragma once

// The stability workbench: one window that takes the coefficients a0 … an (highest power first)
// in one line, runs the exact analysis, and shows it on four tabs (the Hurwitz matrix and
// minors, the Routh table with its special rows, the roots with their plot, the Mikhailov
// hodograph) under a verdict that stays in view. All numbers come from stability::Analyze; the
// figures are drawn by figures/render.h, the same code that writes the files. The last
// polynomial calculated is kept in the user's own settings and shown again at the next start.

#include "stability/analysis.h"

#include <QMainWindow>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace lab {

class FigureView;

class LabWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit LabWindow(QWidget *parent = nullptr);

    enum Tab { HurwitzTab, RouthTab, RootsTab, MikhailovTab };

    // Reads the coefficient line and fills every pane, or shows the error in the verdict area.
    // Gives whether the analysis succeeded.
    bool calculate();
    // Puts the text in the coefficient line and calculates it.
    bool calculateText(const QString &text);

    // Saves or prints the figure of the given tab (roots or hodograph) as it is shown now.
    void saveFigure(Tab tab);
    void printFigure(Tab tab);

    // Seams for tests: the file chosen in the save dialog (empty: cancelled), and the print
    // dialog (false: cancelled).
    void setFileChooser(std::function<QString(const QString &suggested)> chooser);
    void setPrintDialog(std::function<bool(QPrinter &)> dialog);

    QLineEdit *coefficientLine() const { return m_line; }
    QPushButton *calculateButton() const { return m_calculate; }
    QLabel *verdictLabel() const { return m_verdict; }
    QLabel *reasonLabel() const { return m_reason; }
    QTabWidget *tabs() const { return m_tabs; }
    QTableWidget *hurwitzMatrix() const { return m_hurwitzMatrix; }
    QTableWidget *hurwitzMinors() const { return m_minors; }
    QTableWidget *routhTable() const { return m_routh; }
    QLabel *routhNotes() const { return m_routhNotes; }
    QTableWidget *rootsTable() const { return m_roots; }
    FigureView *rootsView() const { return m_rootsView; }
    FigureView *mikhailovView() const { return m_mikhailovView; }
    QCheckBox *compressedScale() const { return m_compressed; }
    const std::optional<stability::Analysis> &analysis() const { return m_analysis; }

    // The settings key of the last polynomial.
    static const char *const kLastPolynomialKey;

private:
    QWidget *setupHurwitzTab();
    QWidget *setupRouthTab();
    QWidget *setupRootsTab();
    QWidget *setupMikhailovTab();
    QWidget *figureButtons(Tab tab, FigureView *view);
    void setupMenus();
    void restoreLastPolynomial();

    void showAnalysis(const stability::Polynomial &p, const stability::Analysis &a);
    void showError(const QString &message);
    void clearPanes();
    void refreshMikhailov();
    FigureView *viewOf(Tab tab) const;
    Tab figureTabOrCurrent() const;

    QLineEdit *m_line = nullptr;
    QPushButton *m_calculate = nullptr;
    QLabel *m_polynomial = nullptr;
    QLabel *m_verdict = nullptr;
    QLabel *m_reason = nullptr;
    QTabWidget *m_tabs = nullptr;
    QTableWidget *m_hurwitzMatrix = nullptr;
    QTableWidget *m_minors = nullptr;
    QLabel *m_hurwitzSummary = nullptr;
    QTableWidget *m_routh = nullptr;
    QLabel *m_routhNotes = nullptr;
    QTableWidget *m_roots = nullptr;
    QLabel *m_rootCounts = nullptr;
    FigureView *m_rootsView = nullptr;
    FigureView *m_mikhailovView = nullptr;
    QCheckBox *m_compressed = nullptr;

    std::optional<stability::Polynomial> m_polynomialValue;
    std::optional<stability::Analysis> m_analysis;
    std::function<QString(const QString &)> m_chooseFile;
    QString m_saveFolder;
    std::function<bool(QPrinter &)> m_printDialog;
};

} // namespace lab
