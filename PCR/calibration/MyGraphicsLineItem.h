#pragma once
// The line of a chart marker. It remembers whether the left button went down
// on it, so that the view knows which marker a drag moves. A press on it is
// taken by it alone: markers standing on one another are never dragged as a
// stack. It can be grabbed a few pixels beside its thin stroke.

#include <QGraphicsLineItem>
#include <QPainterPath>
#include <QRectF>

class MyGraphicsLineItem : public QGraphicsLineItem
{
public:
    // Width of the band around the line in which a press grabs it.
    static constexpr qreal GrabWidth = 9;

    explicit MyGraphicsLineItem(QGraphicsItem *parent = nullptr);

    bool isPressed() const { return m_pressed; }
    void setPressed(bool pressed) { m_pressed = pressed; }

    QPainterPath shape() const override;
    QRectF boundingRect() const override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    bool m_pressed = false;
};
