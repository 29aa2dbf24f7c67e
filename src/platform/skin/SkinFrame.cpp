/*
 * Wraps one client widget in a frameless top-level window sized around it, and paints a border, a
 * caption bar and round buttons laid out from the right. paintFrame and buttonAt both place the
 * buttons through buttonRectIn, so what is drawn matches what is hit-tested. The mouse handlers
 * keep two indices into buttons_: hovered_ drives the glow, and pressed_ turns a press and release
 * on the same button into press(). The constructor attaches a fade-in, an Alt+Space shortcut and
 * the accessibility factory.
 */
#include "skin/SkinFrame.h"
#include "skin/SkinSettings.h"

#include "skin/SkinFrameAccessible.h"
#include "skin/SystemMenu.h"
#include "skin/WindowEffects.h"
#include "skin/WindowMover.h"
#include "skin/WindowShortcut.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace platform {

namespace {

QFont captionFont() {
    QFont font(QString::fromLatin1(SkinSettings::kFontFamily));
    font.setPointSize(10);
    font.setBold(true);
    return font;
}

} // namespace

// The client is placed below the caption inside the border, and the frame is fixed to the client's
// size plus the frame: a 400 x 300 client with border 4 and caption 24 gives 408 x 332.
SkinFrame::SkinFrame(QWidget *client, const FrameLook &look, QList<Button> buttons)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , client_(client)
    , look_(look)
    , buttons_(std::move(buttons)) {
    setMouseTracking(true);
    client->setParent(this);
    client->move(look.border, look.border + look.captionHeight);
    client->show();
    setFixedSize(client->width() + 2 * look.border,
                 client->height() + look.captionHeight + 2 * look.border);
    setWindowTitle(client->windowTitle());
    setWindowIcon(client->windowIcon());
    client->installEventFilter(this);
    // Snapping to the screen's edges while the window is dragged; WindowMover reads it.
    new FadeIn(this, SkinSettings::kWindowOpacity);
    auto *systemMenuKey = new WindowShortcut(this, {Qt::ALT | Qt::Key_Space});
    connect(systemMenuKey, &WindowShortcut::activated, this,
            [this] { openSystemMenu(mapToGlobal(captionRect().bottomLeft())); });
    installSkinFrameAccessibility();
}

// Always returns false, so the client still handles every event itself. For a new title only the
// caption is repainted.
bool SkinFrame::eventFilter(QObject *watched, QEvent *event) {
    if (watched == client_ && event->type() == QEvent::WindowTitleChange) {
        setWindowTitle(client_->windowTitle());
        update(captionRect());
    }
    return false;
}

// Places buttons from the right edge inwards, index 0 rightmost, each size + gap from the next.
// With right() 407, border 4, gap 6, size 16 and caption 24, index 0 spans x 382..397 and index 1
// spans x 360..375, both at y 8. The + 1 is needed because QRect::right() is the last pixel
// inside.
QRect SkinFrame::buttonRectIn(const FrameLook &look, QRect outer, int indexFromRight) {
    const int size = look.buttonSize;
    const int right =
        outer.right() - look.border - look.buttonGap - indexFromRight * (size + look.buttonGap);
    const int top = outer.top() + look.border + (look.captionHeight - size) / 2;
    return {right - size + 1, top, size, size};
}

QRect SkinFrame::captionRect() const {
    return {look_.border, look_.border, width() - 2 * look_.border, look_.captionHeight};
}

// The list's last button is the rightmost. A button not in the list gives a null rect, and a
// repeated button gives the rect of its first place.
QRect SkinFrame::buttonRect(Button button) const {
    const auto index = buttons_.indexOf(button);
    return index < 0 ? QRect()
                     : buttonRectIn(look_, rect(), static_cast<int>(buttons_.size() - 1 - index));
}

// Allows 2 pixels of slack on each side and returns an index into buttons_, not a Button. Where
// slack areas overlap, the first match wins; no match gives -1.
int SkinFrame::buttonAt(QPoint point) const {
    for (int i = 0; i < buttons_.size(); ++i)
        if (buttonRect(buttons_[i]).adjusted(-2, -2, 2, 2).contains(point))
            return i;
    return -1;
}

void SkinFrame::paintFrame(QPainter &painter, const FrameLook &look, QRect outer,
                           const QString &title, bool active, const QList<Button> &buttons,
                           int hoveredButton) {
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient frame(outer.topLeft(), outer.bottomLeft());
    frame.setColorAt(0, look.frameTop);
    frame.setColorAt(1, look.frameBottom);
    painter.fillRect(outer, frame);

    const QRect caption(outer.left() + look.border, outer.top() + look.border,
                        outer.width() - 2 * look.border, look.captionHeight);
    QLinearGradient bar(caption.topLeft(), caption.bottomLeft());
    bar.setColorAt(0, look.captionTop);
    bar.setColorAt(1, look.captionBottom);
    painter.fillRect(caption, bar);
    painter.setPen(look.highlight);
    painter.drawLine(outer.topLeft() + QPoint(1, 1), outer.topRight() + QPoint(-1, 1));
    painter.setPen(look.outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(outer.adjusted(0, 0, -1, -1));

    painter.setFont(captionFont());
    painter.setPen(active ? look.activeText : look.inactiveText);
    // Keeps room right of the title for the buttons: 3 buttons of 16 with gap 6 take 3 * 22 + 6 =
    // 72 pixels.
    const int buttonsWidth =
        static_cast<int>(buttons.size()) * (look.buttonSize + look.buttonGap) + look.buttonGap;
    painter.drawText(caption.adjusted(8, 0, -buttonsWidth, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     title);

    for (int i = 0; i < buttons.size(); ++i) {
        const QRect circle = buttonRectIn(look, outer, static_cast<int>(buttons.size() - 1 - i));
        const QColor colour = buttons[i] == Button::Close      ? look.closeButton
                              : buttons[i] == Button::Minimize ? look.minimizeButton
                                                               : look.systemMenuButton;
        // Drawn before the ball so the ball covers the glow's centre. The halo fades from alpha
        // 170 at 45% of the radius to nothing at the edge.
        if (i == hoveredButton) {
            // The glow frame of a hovered caption button.
            QRadialGradient glow(QRectF(circle).center(), circle.width());
            QColor halo = look.buttonGlow;
            halo.setAlpha(170);
            glow.setColorAt(0.45, halo);
            halo.setAlpha(0);
            glow.setColorAt(1, halo);
            painter.setPen(Qt::NoPen);
            painter.setBrush(glow);
            painter.drawEllipse(QRectF(circle).adjusted(-5, -5, 5, 5));
        }
        QRadialGradient ball(QRectF(circle).center() - QPointF(2, 3), circle.width() * 0.8);
        ball.setColorAt(0, colour.lighter(150));
        ball.setColorAt(1, colour.darker(115));
        painter.setBrush(ball);
        painter.setPen(QPen(colour.darker(170), 1));
        painter.drawEllipse(circle);
    }
}

void SkinFrame::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    paintFrame(painter, look_, rect(), windowTitle(), isActiveWindow(), buttons_, hovered_);
}

void SkinFrame::press(Button button) {
    switch (button) {
    case Button::Close:
        close();
        break;
    case Button::Minimize:
        showMinimized();
        break;
    case Button::SystemMenu:
        openSystemMenu(mapToGlobal(buttonRect(button).bottomLeft()));
        break;
    }
}

// exec runs the menu's own event loop, so this returns only once the menu closes.
void SkinFrame::openSystemMenu(QPoint at) {
    const auto menu = createSystemMenu(this);
    menu->exec(at);
}

// A press on a button is only recorded, and acts on release. A left press elsewhere in the caption
// hands the drag to WindowMover. Any other press starts nothing here.
void SkinFrame::mousePressEvent(QMouseEvent *event) {
    const QPoint at = event->position().toPoint();
    pressed_ = buttonAt(at);
    if (pressed_ >= 0 || !captionRect().contains(at))
        return;
    if (event->button() == Qt::LeftButton)
        WindowMover::moveWithPointer(this, SkinSettings::kMagneticDistance);
}

void SkinFrame::mouseReleaseEvent(QMouseEvent *event) {
    const QPoint at = event->position().toPoint();
    const int released = buttonAt(at);
    // A click counts only when the left button goes down and comes up over the same caption
    // button, so sliding off before the release cancels it.
    if (pressed_ >= 0 && released == pressed_ && event->button() == Qt::LeftButton)
        press(buttons_[released]);
    // The caption's menu opens when the right button comes up, as Windows' does: opened
    // on the press, the release would choose whatever item it lands on (关闭 too).
    else if (event->button() == Qt::RightButton && released < 0 && captionRect().contains(at))
        openSystemMenu(event->globalPosition().toPoint());
    pressed_ = -1;
}

// Mouse tracking makes this arrive even with no button held. The caption is repainted only when
// the hovered index changes.
void SkinFrame::mouseMoveEvent(QMouseEvent *event) {
    const int hovered = buttonAt(event->position().toPoint());
    if (hovered != hovered_) {
        hovered_ = hovered;
        update(captionRect());
    }
}

void SkinFrame::leaveEvent(QEvent *) {
    hovered_ = -1;
    update(captionRect());
}

void SkinFrame::keyPressEvent(QKeyEvent *event) {
    if (event->modifiers() == Qt::AltModifier && event->key() == Qt::Key_F4)
        close();
    else
        QWidget::keyPressEvent(event);
}

void SkinFrame::changeEvent(QEvent *event) {
    if (event->type() == QEvent::ActivationChange)
        update(captionRect());
    QWidget::changeEvent(event);
}

void SkinFrame::showEvent(QShowEvent *event) {
    // Centred on the nearest monitor the first time it shows in its normal state.
    if (!centred_ && windowState() == Qt::WindowNoState && screen()) {
        centred_ = true;
        move(centredPosition(screen()->geometry(), frameGeometry().size()));
    }
    QWidget::showEvent(event);
}

} // namespace platform
