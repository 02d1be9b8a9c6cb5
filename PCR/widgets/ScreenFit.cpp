#include "widgets/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace ScreenFit {
namespace {

// A frame as most window managers draw it, for a window not yet shown while
// no other window shows its own.
const QMargins UsualFrame(4, 30, 4, 4);

QMargins frameOf(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inside = window->geometry();
    return QMargins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                    frame.bottom() - inside.bottom());
}

bool hasFrame(const QMargins &frame)
{
    return !frame.isNull();
}

QMargins expectedFrame(const QWidget *window)
{
    if (window->isVisible() && hasFrame(frameOf(window)))
        return frameOf(window);
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && !other->isFullScreen() && !other->isMaximized()
            && hasFrame(frameOf(other)))
            return frameOf(other);
    }
    return UsualFrame;
}

const QScreen *screenOf(const QWidget *window)
{
    if (const QScreen *screen = window->screen())
        return screen;
    return QGuiApplication::primaryScreen();
}

// Sizes a shown window to `wanted` as far as its frame lets it within the
// free area of its screen, and moves it so that the frame lies within that
// area.
void fit(QWidget *window, const QSize &wanted)
{
    const QScreen *screen = screenOf(window);
    if (!screen || window->isMaximized() || window->isFullScreen())
        return;
    const QRect free = screen->availableGeometry();
    // Qt learns of the frame from the window manager a moment after the
    // window is shown, and now and then keeps an empty one: a window without
    // a known frame is fitted with the frame another window has.
    const QMargins frame = expectedFrame(window);
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize inside = wanted.boundedTo(free.size() - extra);
    if (inside != window->size())
        window->resize(inside);
    const QSize outside = window->size() + extra;
    const QPoint at = window->geometry().topLeft() - QPoint(frame.left(), frame.top());
    const QPoint place(qBound(free.left(), at.x(), qMax(free.left(), free.right() + 1 - outside.width())),
                       qBound(free.top(), at.y(), qMax(free.top(), free.bottom() + 1 - outside.height())));
    // The position of a top-level widget is that of its frame.
    if (place != at)
        window->move(place);
}

// Fits the window once each time it has been put on the screen, when the
// window manager has framed it; where the user moves it later is left alone.
// The first time it gets the size it was made with, as far as the real frame
// allows (the guess before the show may have been too large); later, the
// size it had when hidden.
class Keeper : public QObject
{
public:
    Keeper(QWidget *window, const QSize &wanted)
        : QObject(window), m_window(window), m_wanted(wanted), m_bounded(window->size())
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            // A size given since (or since the last show) is the one wanted.
            if (m_shown || m_window->size() != m_bounded)
                m_wanted = m_window->size();
            m_shown = true;
            m_pending = true;
            QWindow *handle = m_window->windowHandle();
            if (handle && handle != m_handle) {
                m_handle = handle;
                handle->installEventFilter(this);
            }
        } else if (watched == m_handle && event->type() == QEvent::Expose && m_pending && m_handle->isExposed()
                   && m_window) {
            m_pending = false;
            fit(m_window, m_wanted);
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    QSize m_wanted;
    QSize m_bounded;   // the size keepOnScreen() gave before the first show
    bool m_shown = false;
    bool m_pending = false;
};

} // namespace

QSize room(const QWidget *window)
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QMargins frame = expectedFrame(window);
    return screen->availableGeometry().size()
           - QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

void keepOnScreen(QWidget *window)
{
    const QSize wanted = window->size();
    window->resize(wanted.boundedTo(room(window)));
    new Keeper(window, wanted);
}

} // namespace ScreenFit
