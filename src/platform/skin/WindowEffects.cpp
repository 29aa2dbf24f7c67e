#include "skin/WindowEffects.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QTimerEvent>
#include <QWidget>

#include <algorithm>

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
        // The effect paints the window with its children into a pixmap, then that
        // at the opacity into the surface.
        surface_ = new QGraphicsOpacityEffect(window);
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
