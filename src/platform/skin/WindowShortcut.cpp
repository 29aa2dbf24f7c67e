/*
 * Takes a window's keys from an application-wide event filter, which sees each key press before
 * the focused widget does, and swallows those that match. On Windows, Alt+Space is also caught
 * from the native message queue.
 */
#include "skin/WindowShortcut.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace platform {

WindowShortcut::WindowShortcut(QWidget *inWindow, QList<QKeyCombination> keys)
    : QObject(inWindow)
    , inWindow_(inWindow)
    , keys_(std::move(keys)) {
    qApp->installEventFilter(this);
#ifdef Q_OS_WIN
    if (keys_.contains(Qt::ALT | Qt::Key_Space))
        qApp->installNativeEventFilter(this);
#endif
}

bool WindowShortcut::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *target = qobject_cast<QWidget *>(watched);
    // Key presses aimed at widgets of other top-level windows pass untouched.
    if (!target || target->window() != inWindow_->window())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Keypad Enter with Alt, for example, becomes Alt + Key_Enter here.
    const QKeyCombination typed(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key()));
    if (!keys_.contains(typed))
        return false;
    // A held key acts once; its repeats are swallowed so that no control types them.
    if (!key->isAutoRepeat())
        Q_EMIT activated();
    return true;
}

bool WindowShortcut::nativeEventFilter(const QByteArray &, [[maybe_unused]] void *message,
                                       qintptr *) {
#ifdef Q_OS_WIN
    const auto *msg = static_cast<const MSG *>(message);
    // GetKeyState is negative while a key is down, so Alt+Space with Ctrl or Shift also held is
    // left alone.
    if (msg->message != WM_SYSKEYDOWN || msg->wParam != VK_SPACE || GetKeyState(VK_CONTROL) < 0 ||
        GetKeyState(VK_SHIFT) < 0)
        return false;
    const auto window = HWND(inWindow_->window()->internalWinId());
    // internalWinId is 0 before a native window exists, so nothing matches then. Messages for
    // child native windows match through their root ancestor.
    if (!window || (msg->hwnd != window && GetAncestor(msg->hwnd, GA_ROOT) != window))
        return false;
    // Bit 30 of lParam: the key was already down, a repeat.
    if (!(msg->lParam & (1 << 30)))
        Q_EMIT activated();
    return true;
#else
    return false;
#endif
}

} // namespace platform
