#include "skin/WindowEffects.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QGuiApplication>
#include <QPainter>
#include <QTimerEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace platform {

std::vector<int> fadeInSteps(int target) {
    const int step = std::max(1, target / 15);
    std::vector<int> steps;
    for (int opacity = 0; opacity < target; opacity += step)
        steps.push_back(opacity);
    steps.push_back(target);
    return steps;
}

QPoint centredPosition(QRect monitor, QSize outer) {
    return {monitor.left() + monitor.width() / 2 - outer.width() / 2,
            monitor.top() + monitor.height() / 2 - outer.height() / 2};
}

// Paints the window with its children into a pixmap, then that at the opacity into
// the surface. Qt repaints an effect's widget over the bounding rectangle of what
// changed, but clears only what changed: the rest is cleared here, else the pixels
// there would be blended over themselves at each repaint and grow opaque.
class SurfaceOpacity : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

    [[nodiscard]] qreal opacity() const { return opacity_; }
    void setOpacity(qreal opacity) {
        opacity_ = opacity;
        update();
    }

protected:
    void draw(QPainter *painter) override {
        QPoint offset;
        const QPixmap window = sourcePixmap(Qt::DeviceCoordinates, &offset, NoPad);
        painter->save();
        painter->setWorldTransform(QTransform());
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->fillRect(QRect(offset, window.deviceIndependentSize().toSize()), Qt::transparent);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        // The raster engine blends at an opacity in 256ths, rounded down: 234/255
        // would come out as 233/255.
        painter->setOpacity(std::ceil(opacity_ * 256) / 256);
        painter->drawPixmap(offset, window);
        painter->restore();
    }

private:
    qreal opacity_ = 1;
};

OpacityCarrier opacityCarrierOfPlatform() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform == QLatin1String("windows")
               ? OpacityCarrier::Window
               : OpacityCarrier::Surface;
}

FadeIn::FadeIn(QWidget *window, int target, OpacityCarrier carrier)
    : QObject(window)
    , window_(window)
    , steps_(fadeInSteps(target)) {
    if (carrier == OpacityCarrier::Surface) {
        window->setAttribute(Qt::WA_TranslucentBackground);
        surface_ = new SurfaceOpacity(window);
        window->setGraphicsEffect(surface_);
    }
    show(target);
    window->installEventFilter(this);
}

qreal FadeIn::opacity() const {
    return surface_ ? surface_->opacity() : window_->windowOpacity();
}

void FadeIn::show(int opacity) {
    if (surface_)
        surface_->setOpacity(opacity / 255.0);
    else
        window_->setWindowOpacity(opacity / 255.0);
}

bool FadeIn::eventFilter(QObject *, QEvent *event) {
    if (event->type() == QEvent::Show) {
        next_ = 0;
        show(steps_[next_++]);
        sinceLastStep_.start();
        if (!timer_)
            timer_ = startTimer(1, Qt::PreciseTimer);
    }
    return false;
}

void FadeIn::timerEvent(QTimerEvent *) {
    if (sinceLastStep_.elapsed() <= 5)
        return;
    sinceLastStep_.start();
    show(steps_[next_++]);
    if (next_ == steps_.size()) {
        killTimer(timer_);
        timer_ = 0;
    }
}

} // namespace platform
