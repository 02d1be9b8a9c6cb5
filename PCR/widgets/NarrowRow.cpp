/*
 * Switches a page's row of boxes between across and stacked by comparing the width the page needs
 * with the room it has. An event filter on the page and its parent calls apply() on events such as
 * resize and show. The needed width is measured once and cached, while the room is read anew each
 * time.
 */
#include "widgets/NarrowRow.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace NarrowRow {
namespace {

class RowKeeper : public QObject
{
public:
    RowKeeper(QWidget *page, QBoxLayout *row, QBoxLayout *across)
        : QObject(page), m_page(page), m_row(row), m_across(across)
    {
        setObjectName(QStringLiteral("NarrowRow"));
        page->installEventFilter(this);
        watchParent();
    }

    void apply()
    {
        if (!m_row || !m_page->layout())
            return;
        if (m_sideBySide < 0)
            m_sideBySide = sideBySideWidth();
        // Needing 900 pixels with 800 available stacks the row; with exactly 900 it stays across.
        const bool stack = m_sideBySide > room();
        const auto direction = stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
        if (m_row->direction() != direction)
            m_row->setDirection(direction);
        if (m_across) {
            const auto turned = stack ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
            if (m_across->direction() != turned)
                m_across->setDirection(turned);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ParentChange:
            if (watched == m_page)
                watchParent();
            apply();
            break;
        case QEvent::LanguageChange:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            m_sideBySide = -1;
            apply();
            break;
        case QEvent::Resize:
        case QEvent::Show:
            apply();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The width the page needs with the row across, measured with the row
    // put across for the moment if it is stacked now.
    int sideBySideWidth()
    {
        const QBoxLayout::Direction now = m_row->direction();
        m_row->setDirection(QBoxLayout::LeftToRight);
        // This is the minimum of the whole page's layout, so margins and the row's neighbours
        // count too.
        const int width = m_page->layout()->totalMinimumSize().width();
        m_row->setDirection(now);
        return width;
    }

    // In a scroll area the page is as wide as the viewport or as its own
    // minimum, whichever is more: the viewport says what there is.
    int room() const
    {
        QWidget *parent = m_page->parentWidget();
        if (parent && qobject_cast<QAbstractScrollArea *>(parent->parentWidget()))
            return parent->width();
        return m_page->width();
    }

    // Moves the filter to the current parent. The parent is watched because a viewport can shrink
    // while the page, held at its minimum width, gets no resize of its own.
    void watchParent()
    {
        if (m_parent)
            m_parent->removeEventFilter(this);
        m_parent = m_page->parentWidget();
        if (m_parent)
            m_parent->installEventFilter(this);
    }

    // A plain pointer is enough because the page owns this object; the layouts may be deleted
    // earlier, so they are guarded.
    QWidget *m_page;
    QPointer<QBoxLayout> m_row;
    QPointer<QBoxLayout> m_across;
    QPointer<QWidget> m_parent;
    // -1 means that the next apply() has to measure.
    int m_sideBySide = -1;
};

} // namespace

void stackWhenNarrow(QBoxLayout *row, QBoxLayout *across)
{
    QWidget *page = row ? row->parentWidget() : nullptr;
    // Only the first call for a page takes effect. RowKeeper has no Q_OBJECT, so the object name
    // is what identifies it among the page's children.
    if (!page || page->findChild<RowKeeper *>(QStringLiteral("NarrowRow"), Qt::FindDirectChildrenOnly))
        return;
    new RowKeeper(page, row, across);
}

} // namespace NarrowRow
