#pragma once

// The stability workbench: one window that takes the coefficients a0 … an (highest power first)
// or a formula in one line, runs the exact analysis, and shows it on tabs under a verdict that
// stays in view. The mode (the selector beside the line, or the formula itself: parameters, the
// variable z) picks the tabs: a polynomial has four (the Hurwitz matrix and minors, the Routh
// table with its special rows, the roots with their plot, the Mikhailov hodograph); one parameter
// its stable range, locus and D-partition; two parameters the D-partition of their plane; an open
// loop W(p) its Nyquist plot, Bode plot and margins; a discrete D(z) the Jury table, the
// w-transform, the roots in the z plane and the discrete hodograph. Each tab is a pane of its own
// that fills itself from an analysis. The analyses (analysisjob.h) run on a worker thread so the
// window stays responsive while a large polynomial is analysed; the figures are drawn by
// figures/render.h, the same code that writes the files. The last line calculated, with its mode,
// is kept in the user's own settings and analysed again once the window shows at the next start.

#include "lab/analysisjob.h"
#include "stability/analysis.h"

#include <QMainWindow>
#include <QThreadPool>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QAction;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;

namespace lab {

class BodePane;
class FigurePane;
class FigureView;
class HurwitzPane;
class JuryPane;
class MarginsPane;
class MikhailovPane;
class ParameterPane;
class ResultLabel;
class RootsPane;
class RouthPane;
class StabilityRegionPane;
class WTransformPane;
class ZRootsPane;

class LabWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit LabWindow(QWidget *parent = nullptr);
    ~LabWindow() override;

    // Every tab, in the order of the tab bar; a mode shows some of them.
    enum Tab {
        HurwitzTab,
        RouthTab,
        RootsTab,
        MikhailovTab,
        ParameterTab,
        RegionTab,
        NyquistTab,
        BodeTab,
        MarginsTab,
        JuryTab,
        WTransformTab,
        ZRootsTab,
        DiscreteHodographTab,
        TabCount
    };

    // Starts the analysis of the line in the chosen mode; the result (the panes filled, or the
    // error in the verdict area) comes with analysisFinished. A run still going is superseded: its
    // result is dropped when it arrives.
    void calculate();
    // Puts the text in the coefficient line, calculates it and waits for the result (the event
    // loop runs meanwhile). Gives whether the analysis succeeded.
    bool calculateText(const QString &text);
    // Waits until no analysis is pending, up to `msecs`; gives whether the last one succeeded.
    bool waitForAnalysis(int msecs = 60000);
    // An analysis started (or the remembered polynomial's, due once the window shows) has not
    // come back yet.
    bool busy() const;

    // The mode the selector shows: the one chosen, and after an analysis the one it ran in.
    Mode mode() const;
    // The mode chosen: it decides how a line that reads either way is taken (a formula in p as
    // the characteristic or as W(p), coefficients as D(p) or D(z)) until another is chosen.
    Mode requestedMode() const { return m_requested; }
    void setMode(Mode mode);
    // The tabs of a mode, in order.
    static std::vector<Tab> tabsOf(Mode mode, bool twoParameters = false);

    // Saves or prints the figure of the given tab as it is shown now.
    void saveFigure(Tab tab);
    void printFigure(Tab tab);
    void saveView(FigureView *view);
    void printView(FigureView *view);

    // Seams for tests: the file chosen in the save dialog (empty: cancelled), and the print
    // dialog (false: cancelled).
    void setFileChooser(std::function<QString(const QString &suggested)> chooser);
    void setPrintDialog(std::function<bool(QPrinter &)> dialog);

    QLineEdit *coefficientLine() const { return m_line; }
    QComboBox *modeSelector() const { return m_mode; }
    // τ of a transfer function, shown in that mode only.
    QLineEdit *delayLine() const { return m_delay; }
    QPushButton *calculateButton() const { return m_calculate; }
    ResultLabel *polynomialLabel() const { return m_polynomial; }
    // Empty and hidden unless the leading coefficient is negative.
    ResultLabel *leadNoteLabel() const { return m_leadNote; }
    // The closed loop of an open loop typed as a formula; empty and hidden otherwise.
    ResultLabel *loopNoteLabel() const { return m_loopNote; }
    ResultLabel *verdictLabel() const { return m_verdict; }
    ResultLabel *reasonLabel() const { return m_reason; }
    QTabWidget *tabs() const { return m_tabs; }
    HurwitzPane *hurwitzPane() const { return m_hurwitz; }
    RouthPane *routhPane() const { return m_routh; }
    RootsPane *rootsPane() const { return m_roots; }
    MikhailovPane *mikhailovPane() const { return m_mikhailov; }
    ParameterPane *parameterPane() const { return m_parameter; }
    StabilityRegionPane *regionPane() const { return m_region; }
    FigurePane *nyquistPane() const { return m_nyquist; }
    BodePane *bodePane() const { return m_bode; }
    MarginsPane *marginsPane() const { return m_margins; }
    JuryPane *juryPane() const { return m_jury; }
    WTransformPane *wTransformPane() const { return m_wTransform; }
    ZRootsPane *zRootsPane() const { return m_zRoots; }
    FigurePane *discreteHodographPane() const { return m_discreteHodograph; }
    QTableWidget *hurwitzMatrix() const;
    QTableWidget *hurwitzMinors() const;
    QTableWidget *routhTable() const;
    QLabel *routhNotes() const;
    QTableWidget *rootsTable() const;
    FigureView *rootsView() const;
    FigureView *mikhailovView() const;
    QCheckBox *compressedScale() const;
    // The polynomial's analysis; empty in the other modes.
    const std::optional<stability::Analysis> &analysis() const { return m_analysis; }
    // The outcome shown now, of whatever mode; empty before the first and after an error.
    const std::optional<AnalysisOutcome> &outcome() const { return m_outcome; }
    FigureView *viewOf(Tab tab) const;

    // The settings keys of the last line, its mode and the delay.
    static const char *const kLastPolynomialKey;
    static const char *const kLastModeKey;
    static const char *const kLastDelayKey;

signals:
    // The latest analysis started has come back and is shown; ok: it succeeded.
    void analysisFinished(bool ok);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setupMenus();
    void placeOnScreen();
    void keepInWorkArea();
    void setupInputRow(QVBoxLayout *layout);
    void setupTabs();
    void finishAnalysis(quint64 run, const AnalysisOutcome &outcome);
    void showBusy();
    void showOutcome(const AnalysisOutcome &outcome);
    void showAnalysis(const stability::Polynomial &p, const stability::Analysis &a);
    void showParameter(const ParameterResult &r);
    void showRegion(const RegionResult &r);
    void showTransfer(const TransferResult &r);
    void showDiscrete(const DiscreteResult &r);
    void setVerdict(const QString &text, stability::Verdict tone);
    void showTabs(const std::vector<Tab> &tabs);
    void modeChosen();
    void showMode(Mode mode);
    void showError(const QString &message);
    void clearPanes();
    Tab figureTabOrCurrent() const;
    void goToTab(int visibleIndex);

    QComboBox *m_mode = nullptr;
    QLineEdit *m_line = nullptr;
    QLabel *m_delayLabel = nullptr;
    QLineEdit *m_delay = nullptr;
    QPushButton *m_calculate = nullptr;
    ResultLabel *m_polynomial = nullptr;
    ResultLabel *m_leadNote = nullptr;
    ResultLabel *m_loopNote = nullptr;
    ResultLabel *m_verdict = nullptr;
    ResultLabel *m_reason = nullptr;
    QTabWidget *m_tabs = nullptr;
    HurwitzPane *m_hurwitz = nullptr;
    RouthPane *m_routh = nullptr;
    RootsPane *m_roots = nullptr;
    MikhailovPane *m_mikhailov = nullptr;
    ParameterPane *m_parameter = nullptr;
    StabilityRegionPane *m_region = nullptr;
    FigurePane *m_nyquist = nullptr;
    BodePane *m_bode = nullptr;
    MarginsPane *m_margins = nullptr;
    JuryPane *m_jury = nullptr;
    WTransformPane *m_wTransform = nullptr;
    ZRootsPane *m_zRoots = nullptr;
    FigurePane *m_discreteHodograph = nullptr;
    // The View menu's entries for the tabs shown, Ctrl+1 on.
    std::vector<QAction *> m_tabActions;

    std::optional<stability::Polynomial> m_polynomialValue;
    std::optional<stability::Analysis> m_analysis;
    std::optional<AnalysisOutcome> m_outcome;
    // The tabs of the mode shown, in order.
    std::vector<Tab> m_shownTabs;
    std::function<QString(const QString &)> m_chooseFile;
    QString m_saveFolder;
    std::function<bool(QPrinter &)> m_printDialog;

    // One worker: a run waiting for it is dropped when a newer one comes.
    QThreadPool m_pool;
    quint64 m_started = 0; // the number of the latest run started
    quint64 m_shown = 0;   // the number of the latest run whose result is shown
    Mode m_requested = Mode::Polynomial;
    bool m_lastOk = false;         // the latest run shown succeeded
    bool m_restorePending = false; // the remembered polynomial waits for the window to show
    bool m_placed = false;
};

} // namespace lab
