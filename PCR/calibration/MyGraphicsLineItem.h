#pragma once
// The line of a chart marker. It remembers whether the left button went down
// on it, so that the view knows which marker a drag moves.

#include <QGraphicsLineItem>

class MyGraphicsLineItem : public QGraphicsLineItem
{
public:
    explicit MyGraphicsLineItem(QGraphicsItem *parent = nullptr);

    bool isPressed() const { return m_pressed; }
    void setPressed(bool pressed) { m_pressed = pressed; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    bool m_pressed = false;
};
