#pragma once
// What a user cannot read or reach on a window: a window larger than its
// screen, a control outside the visible part of its window (and not inside a
// scroll area), a layout squeezed below its minimum, and labels, buttons,
// check boxes, combo boxes, date fields, table headers and cells and chart
// texts that show less than their whole text (unless cut with an ellipsis
// and whole in a tool tip), entries too narrow for a short value, and tool
// tips larger than the screen.

#include <QRect>
#include <QStringList>

class QWidget;

namespace LayoutCheck {

// The window on the screen as the user sees it, with the frame and title bar
// that the window manager put around it, asked of the X server itself: Qt
// learns of the frame only a moment later, and not always.
QRect frameOnScreen(const QWidget *window);

// One line per fault, naming the widget and what it lacks; empty when the
// whole window can be read and reached.
QStringList problems(QWidget *window);

} // namespace LayoutCheck
