#include "platform/form.h"

#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/printer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPolygon>
#include <QScreen>
#include <QTimer>

namespace platform {

QFont uiFont(int height) {
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families(QFontDatabase::Cyrillic);
        for (const char *name : {"Liberation Sans", "DejaVu Sans", "FreeSans", "Noto Sans"}) {
            if (installed.contains(QString::fromLatin1(name)))
                return QString::fromLatin1(name);
        }
        return QString::fromLatin1("Sans Serif");
    }();
    QFont font(family);
    // A positive height is the character cell (ascent plus descent); these faces have an em of
    // about 0.87 of their cell.
    const int pixels = height < 0 ? -height : std::max(1, qRound(height * 0.87));
    font.setPixelSize(pixels);
    return font;
}

// The client area: the controls' parent, the retained canvas, the background click.
class ClientArea : public QWidget {
public:
    explicit ClientArea(Form *form)
        : QWidget(form)
        , m_form(form) {
        setAutoFillBackground(true);
    }

    Canvas &canvas() {
        ensureLayer();
        if (!m_canvas)
            m_canvas = std::make_unique<LayerCanvas>(this);
        return *m_canvas;
    }

    QImage image() {
        flush();
        return m_layer;
    }

    void clearLayer() {
        flush();
        m_layer = QImage();
    }

    void flush() {
        if (m_canvas)
            m_canvas->flush();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        if (m_layer.isNull())
            return;
        flush();
        QPainter p(this);
        p.drawImage(0, 0, m_layer);
    }

    void resizeEvent(QResizeEvent *) override {
        if (m_layer.isNull() || m_layer.size() == size())
            return;
        flush();
        QImage grown(size(), QImage::Format_ARGB32_Premultiplied);
        grown.fill(Qt::transparent);
        QPainter p(&grown);
        p.drawImage(0, 0, m_layer);
        p.end();
        m_layer = grown;
    }

    void mousePressEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton)
            m_pressed = true;
    }

    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() != Qt::LeftButton || !m_pressed)
            return;
        m_pressed = false;
        if (rect().contains(event->position().toPoint()) && m_form->onClick)
            invokeGuarded(m_form->onClick);
    }

private:
    // Draws into the layer; the painter stays open over a burst of drawing and is closed when
    // control returns to the event loop, so a pass of thousands of dots opens it once.
    class LayerCanvas : public DeviceCanvas {
    public:
        explicit LayerCanvas(ClientArea *area)
            : DeviceCanvas(&area->m_layer)
            , m_area(area) {}

    protected:
        QPainter &painter() override {
            m_area->ensureLayer();
            return DeviceCanvas::painter();
        }
        void changed() override {
            if (m_updatePending)
                return;
            m_updatePending = true;
            QTimer::singleShot(0, m_area, [this] {
                m_updatePending = false;
                flush();
                m_area->update();
            });
        }

    private:
        ClientArea *m_area;
        bool m_updatePending = false;
    };

    void ensureLayer() {
        if (m_layer.isNull() || m_layer.size() != size()) {
            if (m_layer.isNull()) {
                m_layer =
                    QImage(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
                m_layer.fill(Qt::transparent);
            } else {
                resizeEvent(nullptr);
            }
        }
    }

    Form *m_form;
    QImage m_layer;
    std::unique_ptr<LayerCanvas> m_canvas;
    bool m_pressed = false;
};

Form::Form(QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint)
    , m_client(new ClientArea(this)) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true); // the frame shows where it can be dragged to resize
    setColor(QApplication::palette().color(QPalette::Button));
    setFontSpec(-11);
    setOuterSize(320, 240);
}

Form::~Form() = default;

QWidget *Form::client() const {
    return m_client;
}

int Form::frameWidth() const {
    switch (m_borderStyle) {
    case BorderStyle::None:
        return 0;
    case BorderStyle::Dialog:
        return kDialogFrameWidth;
    case BorderStyle::Sizeable:
        return kSizeableFrameWidth;
    }
    return 0;
}

int Form::captionHeight() const {
    return m_borderStyle == BorderStyle::None ? 0 : kCaptionHeight;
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
    if (m_sizeIsClient)
        outer = QSize(m_setSize.width() + 2 * f, m_setSize.height() + 2 * f + c);
    resize(outer);
    m_client->setGeometry(f, f + c, std::max(0, outer.width() - 2 * f),
                          std::max(0, outer.height() - 2 * f - c));
}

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

QRect Form::closeBoxRect() const {
    const int f = frameWidth();
    const int top = f + (kCaptionHeight - 1 - kCaptionButtonSize) / 2;
    return QRect(width() - f - 2 - kCaptionButtonSize - 2, top, kCaptionButtonSize + 2,
                 kCaptionButtonSize);
}

void Form::paintEvent(QPaintEvent *) {
    if (m_borderStyle == BorderStyle::None)
        return;
    QPainter p(this);
    const QColor face = QApplication::palette().color(QPalette::Button);
    const QRect r = rect();
    p.fillRect(r, face);
    // A raised classic edge: light outside top-left, dark outside bottom-right.
    p.setPen(QColor(223, 223, 223));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(Qt::white);
    p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
    p.drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 1);
    p.setPen(QColor(64, 64, 64));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(QColor(128, 128, 128));
    p.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
    p.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);

    const int f = frameWidth();
    const QRect bar(f, f, width() - 2 * f, kCaptionHeight - 1);
    QLinearGradient gradient(bar.topLeft(), bar.topRight());
    const bool active = isActiveWindow();
    gradient.setColorAt(0, active ? QColor(0, 0, 128) : QColor(128, 128, 128));
    gradient.setColorAt(1, active ? QColor(16, 132, 208) : QColor(192, 192, 192));
    p.fillRect(bar, gradient);
    QFont bold = uiFont(-11);
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(active ? Qt::white : QColor(212, 208, 200));
    p.drawText(bar.adjusted(4, 0, -24, 0), Qt::AlignVCenter | Qt::AlignLeft, m_caption);

    if (m_borderIcons & SystemMenu) {
        const QRect box = closeBoxRect();
        p.fillRect(box, face);
        p.setPen(Qt::white);
        p.drawLine(box.topLeft(), box.topRight());
        p.drawLine(box.topLeft(), box.bottomLeft());
        p.setPen(QColor(64, 64, 64));
        p.drawLine(box.bottomLeft(), box.bottomRight());
        p.drawLine(box.topRight(), box.bottomRight());
        p.setPen(QPen(Qt::black, 1.6));
        const QRect x =
            box.adjusted(5, 3, -5, -4).translated(m_closeBoxDown ? 1 : 0, m_closeBoxDown ? 1 : 0);
        p.drawLine(x.topLeft(), x.bottomRight());
        p.drawLine(x.topRight(), x.bottomLeft());
    }
}

void Form::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (m_centreOnFirstShow && !m_everShown) {
        if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            move(area.left() + (area.width() - width()) / 2,
                 area.top() + (area.height() - height()) / 2);
        }
    }
    m_everShown = true;
    // Activation runs once per showing, after the window is on screen; a window that was only
    // covered by a nested modal window is not shown again, so it does not activate again.
    const quint64 serial = ++m_showSerial;
    QPointer<Form> self(this);
    QTimer::singleShot(0, this, [self, serial] {
        if (self && self->isVisible() && self->m_showSerial == serial && self->onActivate)
            invokeGuarded(self->onActivate);
    });
}

void Form::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    ++m_showSerial;
    m_client->clearLayer();
}

void Form::closeEvent(QCloseEvent *event) {
    // A close request from the desktop is honoured only where the title bar offers a close box.
    if (!m_closingByProgram && event->spontaneous() && !(m_borderIcons & SystemMenu)) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_modalLoop && m_modalResult == mrNone)
        m_modalResult = mrCancel;
    endModal();
    Application *app = Application::instance();
    if (app && app->mainForm() == this)
        QCoreApplication::quit();
}

void Form::changeEvent(QEvent *event) {
    // The caption's colours follow whether the window is active.
    if (event->type() == QEvent::ActivationChange)
        update();
    QWidget::changeEvent(event);
}

void Form::closeForm() {
    m_closingByProgram = true;
    close();
    m_closingByProgram = false;
}

void Form::endModal() {
    if (m_modalLoop)
        m_modalLoop->quit();
}

void Form::setModalResult(int result) {
    m_modalResult = result;
    if (m_modalLoop && result != mrNone)
        m_modalLoop->quit();
}

int Form::showModal() {
    m_modalResult = mrNone;
    QEventLoop loop;
    QEventLoop *outer = m_modalLoop;
    m_modalLoop = &loop;
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    loop.exec(QEventLoop::DialogExec);
    m_modalLoop = outer;
    hide();
    setWindowModality(Qt::NonModal);
    return m_modalResult;
}

Canvas &Form::canvas() {
    return m_client->canvas();
}

QImage Form::canvasImage() const {
    return m_client->image();
}

void Form::setOutline(const std::vector<QPoint> &points) {
    m_outline = QRegion(QPolygon(QList<QPoint>(points.begin(), points.end())), Qt::WindingFill);
    setMask(m_outline);
    update();
}

QImage Form::clientImage() {
    m_client->flush();
    return m_client->grab().toImage();
}

void Form::printImage() {
    const QImage image = clientImage();
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
    platform::printImage(image, dpiX, dpiY);
}

void Form::keyPressEvent(QKeyEvent *event) {
    Button *target = nullptr;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        target = qobject_cast<Button *>(QApplication::focusWidget());
        if (!target || formOf(target) != this)
            target = m_defaultButton;
    } else if (event->key() == Qt::Key_Escape) {
        target = m_cancelButton;
    }
    if (target && target->isVisible() && target->isEnabled()) {
        target->press();
        return;
    }
    QWidget::keyPressEvent(event);
}

Qt::Edges Form::resizeEdgesAt(const QPoint &pos) const {
    Qt::Edges edges;
    if (m_borderStyle != BorderStyle::Sizeable)
        return edges;
    // The frame plus a few pixels of the corners counts, as on the classic desktop.
    const int grip = kSizeableFrameWidth;
    const int corner = kCaptionHeight;
    const bool nearLeft = pos.x() < grip, nearRight = pos.x() >= width() - grip;
    const bool nearTop = pos.y() < grip, nearBottom = pos.y() >= height() - grip;
    if (nearLeft || ((nearTop || nearBottom) && pos.x() < corner))
        edges |= Qt::LeftEdge;
    if (nearRight || ((nearTop || nearBottom) && pos.x() >= width() - corner))
        edges |= Qt::RightEdge;
    if (nearTop || ((nearLeft || nearRight) && pos.y() < corner))
        edges |= Qt::TopEdge;
    if (nearBottom || ((nearLeft || nearRight) && pos.y() >= height() - corner))
        edges |= Qt::BottomEdge;
    if (!(nearLeft || nearRight || nearTop || nearBottom))
        edges = {};
    return edges;
}

void Form::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || m_borderStyle == BorderStyle::None)
        return;
    const QPoint pos = event->position().toPoint();
    if ((m_borderIcons & SystemMenu) && closeBoxRect().contains(pos)) {
        m_closeBoxDown = true;
        update();
        return;
    }
    m_resizeEdges = resizeEdgesAt(pos);
    if (m_resizeEdges) {
        m_pressGlobal = event->globalPosition().toPoint();
        m_pressGeometry = geometry();
        return;
    }
    const int f = frameWidth();
    if (QRect(f, f, width() - 2 * f, kCaptionHeight).contains(pos)) {
        m_dragging = true;
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
}

void Form::mouseMoveEvent(QMouseEvent *event) {
    if (m_dragging) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    if (m_resizeEdges) {
        const QPoint d = event->globalPosition().toPoint() - m_pressGlobal;
        const int minWidth = 2 * frameWidth() + 3 * kCaptionHeight;
        const int minHeight = 2 * frameWidth() + kCaptionHeight;
        QRect r = m_pressGeometry;
        if (m_resizeEdges & Qt::LeftEdge)
            r.setLeft(std::min(r.left() + d.x(), r.right() - minWidth));
        if (m_resizeEdges & Qt::RightEdge)
            r.setRight(std::max(r.right() + d.x(), r.left() + minWidth));
        if (m_resizeEdges & Qt::TopEdge)
            r.setTop(std::min(r.top() + d.y(), r.bottom() - minHeight));
        if (m_resizeEdges & Qt::BottomEdge)
            r.setBottom(std::max(r.bottom() + d.y(), r.top() + minHeight));
        setGeometry(r);
        return;
    }
    const Qt::Edges edges = resizeEdgesAt(event->position().toPoint());
    if ((edges & Qt::LeftEdge && edges & Qt::TopEdge) ||
        (edges & Qt::RightEdge && edges & Qt::BottomEdge))
        setCursor(Qt::SizeFDiagCursor);
    else if (edges & (Qt::LeftEdge | Qt::RightEdge) && edges & (Qt::TopEdge | Qt::BottomEdge))
        setCursor(Qt::SizeBDiagCursor);
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        setCursor(Qt::SizeHorCursor);
    else if (edges)
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
}

void Form::mouseReleaseEvent(QMouseEvent *event) {
    m_dragging = false;
    m_resizeEdges = {};
    if (m_closeBoxDown) {
        m_closeBoxDown = false;
        update();
        if (closeBoxRect().contains(event->position().toPoint())) {
            m_closingByProgram = true;
            close();
            m_closingByProgram = false;
        }
    }
}

} // namespace platform
