#pragma once
// Keeps a top-level window within the free part of its screen together with
// the frame and title bar that the window manager puts around it: a window
// sized to the screen without them has its title bar or its bottom (the
// status bar, the OK button) off the screen.

#include <QSize>

class QWidget;

namespace ScreenFit {

// The size the inside of `window` may take on its screen: the free area less
// the window's frame. Before the window is shown its frame is not known yet;
// the frame of a window already on the screen stands in for it, or a usual
// one.
QSize room(const QWidget *window);

// Bounds `window` to room() now and, once the window is on the screen and its
// real frame is known, shrinks and moves it so that the frame fits the free
// area. A maximized or full-screen window is left to the window manager.
void keepOnScreen(QWidget *window);

} // namespace ScreenFit
