#include "calibration/MyGraphicsLineItem.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainterPathStroker>
#include <QPen>

MyGraphicsLineItem::MyGraphicsLineItem(QGraphicsItem *parent)
    : QGraphicsLineItem(parent)
{
}

QPainterPath MyGraphicsLineItem::shape() const
{
    QPainterPath path;
    if (line().isNull())
        return path;
    path.moveTo(line().p1());
    path.lineTo(line().p2());
    QPainterPathStroker stroker;
    stroker.setWidth(qMax(GrabWidth, pen().widthF()));
    stroker.setCapStyle(Qt::FlatCap);
    return stroker.createStroke(path);
}

QRectF MyGraphicsLineItem::boundingRect() const
{
    const qreal half = qMax(GrabWidth, pen().widthF()) / 2;
    return QRectF(line().p1(), line().p2()).normalized().adjusted(-half, -half, half, half);
}

void MyGraphicsLineItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QGraphicsLineItem::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    QGraphicsLineItem::mousePressEvent(event);
    // The base class ignores a press on an item that is neither movable nor
    // selectable, and the scene then hands it to the marker underneath too.
    event->accept();
}

void MyGraphicsLineItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    QGraphicsLineItem::mouseReleaseEvent(event);
}
