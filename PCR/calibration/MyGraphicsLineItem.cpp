#include "calibration/MyGraphicsLineItem.h"

#include <QGraphicsSceneMouseEvent>

MyGraphicsLineItem::MyGraphicsLineItem(QGraphicsItem *parent)
    : QGraphicsLineItem(parent)
{
}

void MyGraphicsLineItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QGraphicsLineItem::mousePressEvent(event);
}

void MyGraphicsLineItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    QGraphicsLineItem::mouseReleaseEvent(event);
}
