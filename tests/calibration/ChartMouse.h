#pragma once
// The mouse on a chart view, as a user's hand: events sent to its viewport
// at view positions, and the view position of a point in chart coordinates.

#include "calibration/ChartView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QtCharts/QChart>

namespace ChartMouse {

inline void send(ChartView &view, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
                 const QPoint &pos)
{
    QMouseEvent event(type, pos, view.viewport()->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &event);
}

inline QPoint viewPoint(ChartView &view, const QPointF &chartPos)
{
    return view.mapFromScene(view.chart()->mapToScene(chartPos));
}

// A left-button drag from `from` to `to`.
inline void drag(ChartView &view, const QPoint &from, const QPoint &to)
{
    send(view, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
    send(view, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
    send(view, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
}

} // namespace ChartMouse
