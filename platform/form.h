#pragma once

// The toolkit's window. Every window draws its own classic frame and caption with the fixed metrics
// of frame.h, whatever the desktop's window manager would draw: window positions, outer sizes and
// the outline tables of shaped windows (which are given in window coordinates, frame included) then
// hold to the pixel on every desktop. Controls live in client(), at client coordinates.
// The frame is drawn and dragged in frame.cpp, modal showing and closing live in modalloop.cpp, and
// the client area that hosts the canvas in canvashost.*.
//
// A window's definition is applied in its constructors, base class first, so a derived class
// overrides what it sets and keeps the rest; handlers it does not rebind stay the base's.

#include "platform/frame.h"
#include "platform/modalresult.h"
#include "platform/uifont.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QEventLoop;
class QPushButton;

namespace platform {

class Canvas;
class ClientArea;
class Form;

// The window a widget belongs to.
Form *formOf(QWidget *widget);

class Form : public QWidget {
    Q_OBJECT
public:
    enum class BorderStyle { None, Dialog, Sizeable };
    enum BorderIcon { NoIcons = 0, SystemMenu = 1, Minimize = 2, Maximize = 4 };

    // An owner makes the window a transient window of it that is freed with it.
    explicit Form(QWidget *owner = nullptr);
    ~Form() override;

    // Where the controls go; its origin is the client area's top-left corner.
    QWidget *client() const;

    int left() const { return x(); }
    int top() const { return y(); }
    void setLeft(int left);
    void setTop(int top);
    void setOuterSize(int width, int height);
    void setClientSize(int width, int height);
    int clientWidth() const;
    int clientHeight() const;
    QPoint clientOrigin() const; // in window coordinates

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    // Height as the classic font height: negative for the character height in pixels, positive for
    // the character cell height.
    void setFontSpec(int height, const QColor &color = Qt::black);
    void setBorderStyle(BorderStyle style);
    BorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderIcons(int icons);
    int borderIcons() const { return m_borderIcons; }
    // Centres the window on the screen at its first showing only, after any move made before it.
    void setCentreOnFirstShow(bool centre) { m_centreOnFirstShow = centre; }
    // A window the user does not take for one of the program's windows (the splash, the main
    // window behind the menu): no taskbar or pager entry.
    void setKeptOffTaskbar(bool kept) { m_keptOffTaskbar = kept; }
    // The window counts as shown (it activates, and closing it ends the program if it is the main
    // window) but is never mapped, so no window manager can pull it into view.
    void setNeverMapped(bool never);
    // Screen readers announce the window as a dialog rather than as a frame.
    void setDialogRole(bool dialog) { m_dialogRole = dialog; }
    bool dialogRole() const { return m_dialogRole; }
    // The control that has the focus each time the window is shown.
    void setActiveControl(QWidget *control) { m_activeControl = control; }

    // Places the window (centring, the work area) before it is shown.
    void setVisible(bool visible) override;

    // Modal showing: returns when the window closes, with its modal result.
    int showModal();
    bool isShownModal() const { return m_modalLoop != nullptr; }
    int modalResult() const { return m_modalResult; }
    // Setting a result other than mrNone closes a modally shown window once the running handler
    // returns.
    void setModalResult(int result);
    // Closes the window: a modal showing ends with mrCancel unless a result is set; closing the
    // main window ends the program.
    void closeForm();
    // What the desktop's close request (Alt+F4, a taskbar's close) does: a window with a close box
    // closes, one without presses its close button (setCloseButton), if it has one.
    void requestClose();

    // The retained picture of the client area: it survives covering and repainting while the
    // window stays shown, lies under the controls, and is cleared when the window is hidden.
    Canvas &canvas();
    QImage canvasImage() const;

    // The window's shape: a polygon in window coordinates, nonzero winding. Clicks outside it do
    // not reach the window.
    void setOutline(const std::vector<QPoint> &points);
    QRegion outline() const { return m_outline; }

    // Prints the client area's image as one job on the default printer.
    void printImage();
    // The client area as currently shown, controls and texts included.
    QImage clientImage();

    // Event bindings; each runs through the program-wide error handler.
    std::function<void()> onCreate;
    std::function<void()> onActivate;
    std::function<void()> onClick; // a click on the client area's own background

    // The buttons that Enter and Esc press.
    void setDefaultButton(QAbstractButton *button) { m_defaultButton = button; }
    void setCancelButton(QAbstractButton *button) { m_cancelButton = button; }
    // The button that the desktop's close request presses in a window without a close box, so
    // that the window closes with exactly the effect of its own button.
    void setCloseButton(QAbstractButton *button) { m_closeButton = button; }

signals:
    // The window has closed; the application ends the program when it is the main window.
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int frameWidth() const;
    int captionHeight() const;
    void layoutClient();
    QRect closeBoxRect() const;
    // The frame edges a press at this window point drags, for a resizable frame.
    Qt::Edges resizeEdgesAt(const QPoint &pos) const;
    void endModal();
    // Moves a window that would stand partly outside the screen's work area just enough to show
    // its caption and as much of its visible part as fits.
    void keepOnScreen();
    // Skip-taskbar and skip-pager hints, set before the window is mapped.
    void applyTaskbarHints();

    ClientArea *m_client;
    QString m_caption;
    QColor m_color;
    BorderStyle m_borderStyle = BorderStyle::Sizeable;
    int m_borderIcons = SystemMenu | Minimize | Maximize;
    bool m_sizeIsClient = false;
    QSize m_setSize{0, 0};
    QRegion m_outline;
    bool m_centreOnFirstShow = false;
    bool m_keptOffTaskbar = false;
    bool m_dialogRole = false;
    QWidget *m_activeControl = nullptr;
    bool m_everShown = false;
    bool m_closingByProgram = false;
    int m_modalResult = mrNone;
    QEventLoop *m_modalLoop = nullptr;
    QAbstractButton *m_defaultButton = nullptr;
    QAbstractButton *m_cancelButton = nullptr;
    QAbstractButton *m_closeButton = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
    Qt::Edges m_resizeEdges;
    QPoint m_pressGlobal;
    QRect m_pressGeometry;
    bool m_closeBoxDown = false;
    quint64 m_showSerial = 0;
};

} // namespace platform
