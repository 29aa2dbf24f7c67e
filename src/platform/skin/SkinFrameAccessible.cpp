/*
 * Puts each caption button into the accessibility tree as its own interface, ahead of the frame's
 * widget children, and keeps their registry ids so the parent can find and release them. The
 * buttons hold the frame through a QPointer, so they report themselves invalid and hidden once it
 * is destroyed. A factory installed once answers for every SkinFrame.
 */
#include "skin/SkinFrameAccessible.h"

#include "skin/SkinFrame.h"

#include <QPointer>
#include <QWindow>

namespace platform {

namespace {

// One caption button. Pressed from assistive technology, it acts once the request
// is answered: the system menu's own event loop must not hold the answer up.
class CaptionButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CaptionButtonAccessible(SkinFrame *frame, SkinFrame::Button button)
        : frame_(frame)
        , button_(button) {}

    // The QPointer becomes null when the frame is destroyed, which ends the interface's validity.
    bool isValid() const override { return frame_; }
    // Returns null because no QObject stands behind a drawn button.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return frame_ ? frame_->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override {
        return QAccessible::queryAccessibleInterface(frame_);
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name)
            return {};
        switch (button_) {
        case SkinFrame::Button::SystemMenu:
            return QStringLiteral("系统菜单");
        case SkinFrame::Button::Minimize:
            return QStringLiteral("最小化");
        case SkinFrame::Button::Close:
            return QStringLiteral("关闭");
        }
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    // Maps the button to screen coordinates. It is empty when the frame is gone or the button is
    // not in its list.
    QRect rect() const override {
        if (!frame_)
            return {};
        const QRect inFrame = frame_->buttonRect(button_);
        return {frame_->mapToGlobal(inFrame.topLeft()), inFrame.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !frame_ || !frame_->isVisible();
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    // Queued with the frame as context, so doAction returns at once, and Qt drops the call if the
    // frame is destroyed before it runs.
    void doAction(const QString &actionName) override {
        if (actionName == pressAction() && frame_)
            QMetaObject::invokeMethod(
                frame_, [frame = frame_, button = button_] { frame->press(button); },
                Qt::QueuedConnection);
    }
    // The keys that do the same from the keyboard, as the caption buttons take no focus.
    QStringList keyBindingsForAction(const QString &actionName) const override {
        if (actionName != pressAction())
            return {};
        switch (button_) {
        case SkinFrame::Button::SystemMenu:
            return {QKeySequence(Qt::ALT | Qt::Key_Space).toString()};
        case SkinFrame::Button::Close:
            return {QKeySequence(Qt::ALT | Qt::Key_F4).toString()};
        case SkinFrame::Button::Minimize:
            break;
        }
        return {};
    }

private:
    QPointer<SkinFrame> frame_;
    SkinFrame::Button button_;
};

// Matches the SkinFrame class name and returns null for everything else, so other factories can
// answer.
QAccessibleInterface *createAccessible(const QString &className, QObject *object) {
    if (className == QLatin1String(SkinFrame::staticMetaObject.className()))
        return new SkinFrameAccessible(static_cast<SkinFrame *>(object));
    return nullptr;
}

} // namespace

void installSkinFrameAccessibility() {
    // The static's initialiser runs only once, so however many frames are made, the factory is
    // installed a single time.
    static const bool installed = [] {
        QAccessible::installFactory(createAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

// Each registered button gets an Id, and the registry keeps the interface until that Id is
// deleted.
SkinFrameAccessible::SkinFrameAccessible(SkinFrame *frame)
    : QAccessibleWidget(frame, QAccessible::Window) {
    for (const SkinFrame::Button button : frame->buttons())
        buttons_ << QAccessible::registerAccessibleInterface(
            new CaptionButtonAccessible(frame, button));
}

SkinFrameAccessible::~SkinFrameAccessible() {
    for (const QAccessible::Id id : std::as_const(buttons_))
        QAccessible::deleteAccessibleInterface(id);
}

int SkinFrameAccessible::childCount() const {
    return static_cast<int>(buttons_.size()) + QAccessibleWidget::childCount();
}

// Buttons come first and the widget's own children follow: with 3 buttons, index 3 is the widget's
// child 0. indexOfChild undoes the same offset.
QAccessibleInterface *SkinFrameAccessible::child(int index) const {
    if (index >= 0 && index < buttons_.size())
        return QAccessible::accessibleInterface(buttons_[index]);
    return QAccessibleWidget::child(index - static_cast<int>(buttons_.size()));
}

int SkinFrameAccessible::indexOfChild(const QAccessibleInterface *child) const {
    for (int i = 0; i < buttons_.size(); ++i)
        if (QAccessible::accessibleInterface(buttons_[i]) == child)
            return i;
    const int index = QAccessibleWidget::indexOfChild(child);
    return index < 0 ? index : index + static_cast<int>(buttons_.size());
}

} // namespace platform
