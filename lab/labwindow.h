#pragma once

// The stability workbench: one window that takes the coefficients a0 … an (highest power first)
// in one line, runs the exact analysis, and shows it on four tabs (the Hurwitz matrix and
// minors, the Routh table with its special rows, the roots with their plot, the Mikhailov
// hodograph) under a verdict that stays in view. Each tab is a pane of its own that fills itself
// from an analysis. All numbers come from stability::Analyze, run on a worker thread so the
// window stays responsive while a large polynomial is analysed; the figures are drawn by
// figures/render.h, the same code that writes the files. The last polynomial calculated is kept
// in the user's own settings and analysed again once the window shows at the next start.

#include "stability/analysis.h"

#include <QMainWindow>
#include <QThreadPool>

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

struct AnalysisOutcome;
class FigureView;
class HurwitzPane;
class MikhailovPane;
class ResultLabel;
class RootsPane;
class RouthPane;

class LabWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit LabWindow(QWidget *parent = nullptr);
    ~LabWindow() override;

    enum Tab { HurwitzTab, RouthTab, RootsTab, MikhailovTab };

    // Starts the analysis of the coefficient line; the result (the panes filled, or the error in
    // the verdict area) comes with analysisFinished. A run still going is superseded: its result
    // is dropped when it arrives.
    void calculate();
    // Puts the text in the coefficient line, calculates it and waits for the result (the event
    // loop runs meanwhile). Gives whether the analysis succeeded.
    bool calculateText(const QString &text);
    // Waits until no analysis is pending, up to `msecs`; gives whether the last one succeeded.
    bool waitForAnalysis(int msecs = 60000);
    // An analysis started (or the remembered polynomial's, due once the window shows) has not
    // come back yet.
    bool busy() const;

    // Saves or prints the figure of the given tab (roots or hodograph) as it is shown now.
    void saveFigure(Tab tab);
    void printFigure(Tab tab);

    // Seams for tests: the file chosen in the save dialog (empty: cancelled), and the print
    // dialog (false: cancelled).
    void setFileChooser(std::function<QString(const QString &suggested)> chooser);
    void setPrintDialog(std::function<bool(QPrinter &)> dialog);

    QLineEdit *coefficientLine() const { return m_line; }
    QPushButton *calculateButton() const { return m_calculate; }
    ResultLabel *polynomialLabel() const { return m_polynomial; }
    // Empty and hidden unless the leading coefficient is negative.
    ResultLabel *leadNoteLabel() const { return m_leadNote; }
    ResultLabel *verdictLabel() const { return m_verdict; }
    ResultLabel *reasonLabel() const { return m_reason; }
    QTabWidget *tabs() const { return m_tabs; }
    HurwitzPane *hurwitzPane() const { return m_hurwitz; }
    RouthPane *routhPane() const { return m_routh; }
    RootsPane *rootsPane() const { return m_roots; }
    MikhailovPane *mikhailovPane() const { return m_mikhailov; }
    QTableWidget *hurwitzMatrix() const;
    QTableWidget *hurwitzMinors() const;
    QTableWidget *routhTable() const;
    QLabel *routhNotes() const;
    QTableWidget *rootsTable() const;
    FigureView *rootsView() const;
    FigureView *mikhailovView() const;
    QCheckBox *compressedScale() const;
    const std::optional<stability::Analysis> &analysis() const { return m_analysis; }

    // The settings key of the last polynomial.
    static const char *const kLastPolynomialKey;

signals:
    // The latest analysis started has come back and is shown; ok: it succeeded.
    void analysisFinished(bool ok);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setupMenus();
    void placeOnScreen();
    void keepInWorkArea();
    void finishAnalysis(quint64 run, const AnalysisOutcome &outcome);
    void showBusy();
    void showAnalysis(const stability::Polynomial &p, const stability::Analysis &a);
    void showError(const QString &message);
    void clearPanes();
    FigureView *viewOf(Tab tab) const;
    Tab figureTabOrCurrent() const;

    QLineEdit *m_line = nullptr;
    QPushButton *m_calculate = nullptr;
    ResultLabel *m_polynomial = nullptr;
    ResultLabel *m_leadNote = nullptr;
    ResultLabel *m_verdict = nullptr;
    ResultLabel *m_reason = nullptr;
    QTabWidget *m_tabs = nullptr;
    HurwitzPane *m_hurwitz = nullptr;
    RouthPane *m_routh = nullptr;
    RootsPane *m_roots = nullptr;
    MikhailovPane *m_mikhailov = nullptr;

    std::optional<stability::Polynomial> m_polynomialValue;
    std::optional<stability::Analysis> m_analysis;
    std::function<QString(const QString &)> m_chooseFile;
    QString m_saveFolder;
    std::function<bool(QPrinter &)> m_printDialog;

    // One worker: a run waiting for it is dropped when a newer one comes.
    QThreadPool m_pool;
    quint64 m_started = 0;         // the number of the latest run started
    quint64 m_shown = 0;           // the number of the latest run whose result is shown
    bool m_restorePending = false; // the remembered polynomial waits for the window to show
    bool m_placed = false;
};

} // namespace lab
