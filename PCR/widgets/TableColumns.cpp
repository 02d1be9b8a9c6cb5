/*
 * Two event filters, children of the table they serve, adjust its sizes as it changes. One raises
 * the minimum height after font, style, polish and show events. The other decides on resize and
 * show whether the last visible column stretches or keeps the width it needs. New cell contents
 * trigger neither, so keepLastColumnWhole() has to be called after a fill.
 */
#include "widgets/TableColumns.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

namespace TableColumns {
namespace {

class RowsInView : public QObject
{
public:
    // The form's minimum is read before apply() first changes it; read later, it would be this
    // class's own result, and the height could not go down again with a smaller font.
    RowsInView(QTableView *table, int rows)
        : QObject(table), m_table(table), m_rows(rows), m_designed(table->minimumHeight())
    {
        table->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_table
            && (event->type() == QEvent::Polish || event->type() == QEvent::FontChange
                || event->type() == QEvent::StyleChange || event->type() == QEvent::Show))
            apply();
        return false;
    }

private:
    void apply()
    {
        const QHeaderView *header = m_table->horizontalHeader();
        const int headerHeight = header->isHidden() ? 0 : header->sizeHint().height();
        const int bar = m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_table);
        // With a 1 px frame, a 25 px header, 3 rows of 30 and a 16 px bar this is 2 + 25 + 90 + 16
        // = 133; a form minimum of 200 would win.
        const int wanted = qMax(m_designed, 2 * m_table->frameWidth() + headerHeight
                                                + m_rows * m_table->verticalHeader()->defaultSectionSize() + bar);
        if (m_table->minimumHeight() != wanted)
            m_table->setMinimumHeight(wanted);
    }

    QTableView *m_table;
    int m_rows;
    int m_designed;   // the form's own minimum
};

class LastColumnFit : public QObject
{
public:
    explicit LastColumnFit(QTableView *table) : QObject(table), m_table(table)
    {
        setObjectName(QStringLiteral("LastColumnFit"));
        table->installEventFilter(this);
    }

    void fit()
    {
        // Decided once the table is on screen and its width is known.
        if (m_fitting || !m_table->isVisible())
            return;
        m_fitting = true;
        QHeaderView *header = m_table->horizontalHeader();
        int last = -1;
        int used = 0;
        // Goes from right to left as shown, since the logical number of a moved column does not
        // tell its place; the first one not hidden is the last column, the rest add up in used.
        for (int visual = header->count() - 1; visual >= 0; --visual) {
            const int logical = header->logicalIndex(visual);
            if (header->isSectionHidden(logical))
                continue;
            if (last < 0)
                last = logical;
            else
                used += header->sectionSize(logical);
        }
        if (last >= 0) {
            // Public only through the base class.
            const QAbstractItemView *view = m_table;
            const int need = qMax(view->sizeHintForColumn(last),
                                  header->isHidden() ? 0 : header->sectionSizeHint(last));
            // With 400 used and 120 needed, a viewport of 600 fits and the column stretches to
            // 200; at 500 the stretch goes off and the column gets at least 120.
            const bool fits = used + need <= m_table->viewport()->width();
            if (header->stretchLastSection() != fits)
                header->setStretchLastSection(fits);
            if (!fits && header->sectionSize(last) < need)
                header->resizeSection(last, need);
        }
        m_fitting = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_table && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView *m_table;
    bool m_fitting = false;
};

} // namespace

void keepLastColumnWhole(QTableView *table)
{
    auto *fit = table->findChild<LastColumnFit *>(QStringLiteral("LastColumnFit"), Qt::FindDirectChildrenOnly);
    if (!fit)
        fit = new LastColumnFit(table);
    fit->fit();
}

void keepRowsInView(QTableView *table, int rows)
{
    table->setProperty("rowsInView", rows);
    new RowsInView(table, rows);
}

} // namespace TableColumns
