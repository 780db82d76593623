/*
 * Implements a window's geometry, colours, showing and picture output around one client-area
 * widget that holds the controls. The requested size is kept together with whether it meant the
 * outer or the client size, so a change of border style can lay the window out again. Showing goes
 * through setVisible(), which places the window, and then showEvent(), which sets the focus and
 * queues the activation handler. Hiding advances the serial number that the queued handler
 * compares, which cancels an activation that has not run yet.
 */
#include "platform/form.h"

#include "platform/accessibility.h"
#include "platform/canvashost.h"
#include "platform/errorhandler.h"
#include "platform/printer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QPolygon>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>

namespace platform {

Form *formOf(QWidget *widget) {
    // The search starts at the widget itself, so a form yields itself, and null yields null. It
    // also crosses window borders: a window that is not a Form finds the Form that owns it.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *form = qobject_cast<Form *>(w))
            return form;
    }
    return nullptr;
}

Form::Form(QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint)
    , m_client(new ClientArea(this, [this] {
        // onClick is looked up at each click, so it may be bound or replaced after construction.
        if (onClick)
            invokeGuarded(onClick);
    })) {
    installAccessibleInterfaces();
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true); // the frame shows where it can be dragged to resize
    // Must come before setFontSpec(), which applies m_color to the client again and would
    // otherwise pass on an unset colour.
    setColor(QApplication::palette().color(QPalette::Button));
    setFontSpec(-11);
    setOuterSize(320, 240);
}

Form::~Form() = default;

QWidget *Form::client() const {
    return m_client;
}

QPoint Form::clientOrigin() const {
    return QPoint(frameWidth(), frameWidth() + captionHeight());
}

void Form::setLeft(int left) {
    move(left, y());
}
void Form::setTop(int top) {
    move(x(), top);
}

void Form::setOuterSize(int width, int height) {
    m_sizeIsClient = false;
    m_setSize = QSize(width, height);
    layoutClient();
}

void Form::setClientSize(int width, int height) {
    m_sizeIsClient = true;
    m_setSize = QSize(width, height);
    layoutClient();
}

int Form::clientWidth() const {
    return m_client->width();
}
int Form::clientHeight() const {
    return m_client->height();
}

void Form::layoutClient() {
    const int f = frameWidth();
    const int c = captionHeight();
    QSize outer = m_setSize;
    // A client size of 300 x 200 in a Dialog frame (3 wide, caption 19) gives an outer size of 306
    // x 225, with the client at (3, 22).
    if (m_sizeIsClient)
        outer = QSize(m_setSize.width() + 2 * f, m_setSize.height() + 2 * f + c);
    resize(outer);
    m_client->setGeometry(f, f + c, std::max(0, outer.width() - 2 * f),
                          std::max(0, outer.height() - 2 * f - c));
}

// Uses the actual size, which differs from m_setSize once the user has dragged the frame;
// m_setSize keeps what the program asked for.
void Form::resizeEvent(QResizeEvent *) {
    const int f = frameWidth();
    const int c = captionHeight();
    m_client->setGeometry(f, f + c, std::max(0, width() - 2 * f),
                          std::max(0, height() - 2 * f - c));
}

void Form::setCaption(const QString &caption) {
    m_caption = caption;
    setWindowTitle(caption);
    update();
}

void Form::setColor(const QColor &color) {
    m_color = color;
    QPalette pal = m_client->palette();
    pal.setColor(QPalette::Window, color);
    m_client->setPalette(pal);
}

void Form::setFontSpec(int height, const QColor &color) {
    setFont(uiFont(height));
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
    setColor(m_color); // the client's own palette keeps the background
}

void Form::setBorderStyle(BorderStyle style) {
    m_borderStyle = style;
    layoutClient();
    update();
}

void Form::setBorderIcons(int icons) {
    m_borderIcons = icons;
    update();
}

void Form::setVisible(bool visible) {
    // Placed before the window reaches the window system, which takes the position it is mapped
    // at more reliably than a later move.
    if (visible && !isVisible()) {
        if (m_centreOnFirstShow && !m_everShown) {
            if (QScreen *screen =
                    this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
                // Centring uses the whole screen: a window 320 wide on a screen 1920 wide lands
                // 800 from its left edge. keepOnScreen() then corrects the result against the area
                // that panels leave free.
                const QRect area = screen->geometry();
                move(area.left() + (area.width() - width()) / 2,
                     area.top() + (area.height() - height()) / 2);
            }
        }
        keepOnScreen();
    }
    QWidget::setVisible(visible);
}

void Form::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, as when a minimized window is restored,
    // and does not count as a new showing.
    if (event->spontaneous())
        return;
    m_everShown = true;
    if (m_keptOffTaskbar)
        applyTaskbarHints();
    if (m_activeControl)
        m_activeControl->setFocus(Qt::OtherFocusReason);
    // Activation runs once per showing, after the window is on screen; a window that was only
    // covered by a nested modal window is not shown again, so it does not activate again.
    const quint64 serial = ++m_showSerial;
    // The timer fires after control is back in the event loop. If the window was hidden and shown
    // again by then, two timers are pending, but the older one carries an outdated serial, so
    // onActivate runs once.
    QPointer<Form> self(this);
    QTimer::singleShot(0, this, [self, serial] {
        if (self && self->isVisible() && self->m_showSerial == serial && self->onActivate)
            invokeGuarded(self->onActivate);
    });
}

void Form::setNeverMapped(bool never) {
    setAttribute(Qt::WA_DontShowOnScreen, never);
}

void Form::keepOnScreen() {
    if (testAttribute(Qt::WA_DontShowOnScreen))
        return;
    // What shows of a shaped window is its outline; the rest of its rectangle may stay off screen.
    const QRect shown =
        (m_outline.isEmpty() ? rect() : m_outline.boundingRect() & rect()).translated(pos());
    // The screen under the centre of the visible part decides; a window whose centre lies on no
    // screen falls back to its own or the primary one.
    QScreen *screen = QGuiApplication::screenAt(shown.center());
    if (!screen)
        screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen || shown.isEmpty())
        return;
    const QRect area = screen->availableGeometry();
    // Right and bottom first, then left and top, so that a window larger than the area shows its
    // top-left corner, where the caption is.
    auto shift = [](int low, int high, int areaLow, int areaHigh) {
        // Example with an area of 0 to 1919: a window from 1800 to 2119 gets d = -200 and ends
        // flush right. One from -10 to 1999 first gets -80, which would put its left edge at -90,
        // so d becomes 10 and the left edge lands on 0.
        int d = 0;
        if (high > areaHigh)
            d = areaHigh - high;
        if (low + d < areaLow)
            d = areaLow - low;
        return d;
    };
    const int dx = shift(shown.left(), shown.right(), area.left(), area.right());
    const int dy = shift(shown.top(), shown.bottom(), area.top(), area.bottom());
    if (dx != 0 || dy != 0)
        move(pos() + QPoint(dx, dy));
}

void Form::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    ++m_showSerial;
    m_client->clearLayer();
}

void Form::setOutline(const std::vector<QPoint> &points) {
    m_outline = QRegion(QPolygon(QList<QPoint>(points.begin(), points.end())), Qt::WindingFill);
    setMask(m_outline);
    update();
}

Canvas &Form::canvas() {
    return m_client->canvas();
}

QImage Form::canvasImage() const {
    return m_client->image();
}

QImage Form::clientImage() {
    m_client->flush();
    return m_client->grab().toImage();
}

void Form::printImage() {
    const QImage image = clientImage();
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // 96 dpi stands in when there is no screen to ask.
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    platform::printImage(image, dpiX, dpiY);
}

} // namespace platform
