/*
 * Fixes a scroll area's width to what its widget needs. keepWidth() finds or creates one filter
 * object, kept as a named child of the area, and has it apply the width at once; the filter then
 * does so again on layout, show, polish and font events of the widget.
 */
#include "widgets/ScrollColumn.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace ScrollColumn {
namespace {

class WidthKeeper : public QObject
{
public:
    explicit WidthKeeper(QScrollArea *area) : QObject(area), m_owner(area)
    {
        setObjectName(QStringLiteral("ScrollColumnWidth"));
        area->widget()->installEventFilter(this);
    }

    void apply()
    {
        // Looked up each time: while the area is being destroyed it is no
        // longer a scroll area, and its widget's last events are let pass.
        auto *area = qobject_cast<QScrollArea *>(m_owner);
        if (!area)
            return;
        QWidget *widget = area->widget();
        if (!widget)
            return;
        widget->ensurePolished();
        const int frame = 2 * area->frameWidth();
        // Room for the bar is counted even while it is hidden, so the column does not jump when
        // scrolling starts: a 300 px hint, a 16 px bar and a 1 px frame give 318.
        const int width = widget->minimumSizeHint().width() + area->verticalScrollBar()->sizeHint().width() + frame;
        if (area->minimumWidth() != width || area->maximumWidth() != width)
            area->setFixedWidth(width);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched->isWidgetType()
            && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show
                || event->type() == QEvent::Polish || event->type() == QEvent::FontChange))
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    QObject *m_owner;
};

} // namespace

void keepWidth(QScrollArea *area)
{
    if (!area || !area->widget())
        return;
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *keeper = area->findChild<WidthKeeper *>(QStringLiteral("ScrollColumnWidth"), Qt::FindDirectChildrenOnly);
    if (!keeper)
        keeper = new WidthKeeper(area);
    keeper->apply();
}

} // namespace ScrollColumn
