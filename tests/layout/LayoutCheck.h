#pragma once
// What a user cannot read or reach on a window: a window larger than its
// screen, a control outside the visible part of its window (and not inside a
// scroll area), a layout squeezed below its minimum, and labels, buttons,
// check boxes, combo boxes, date fields, table headers and cells and chart
// texts that show less than their whole text, and entries too narrow for a
// short value.

#include <QStringList>

class QWidget;

namespace LayoutCheck {

// One line per fault, naming the widget and what it lacks; empty when the
// whole window can be read and reached.
QStringList problems(QWidget *window);

} // namespace LayoutCheck
