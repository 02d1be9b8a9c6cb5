/*
 * Runs a page's database reads, shows or hides a warning line by the outcome, and repeats the
 * reads after a lock. Each read() records whether it failed and whether a lock was met as it did;
 * when DatabaseWatch signals freed, readAgainIfNeeded() acts only if both were so.
 */
#include "widgets/PageReads.h"

#include "core/DatabaseWatch.h"
#include "core/Tool.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QWidget>

namespace {

// The box layout that holds `widget`, searched from its parent's layout down.
QBoxLayout *boxHolding(QLayout *layout, QWidget *widget, int &index)
{
    if (!layout)
        return nullptr;
    if (auto *box = qobject_cast<QBoxLayout *>(layout)) {
        index = box->indexOf(widget);
        if (index >= 0)
            return box;
    }
    // Widget and spacer items have no layout, so the null check above ends their branch.
    for (int i = 0; i < layout->count(); ++i) {
        if (QBoxLayout *found = boxHolding(layout->itemAt(i)->layout(), widget, index))
            return found;
    }
    return nullptr;
}

} // namespace

// The list owns this object, so whatever readAll refers to has to live as long as the list.
PageReads::PageReads(QWidget *list, std::function<bool()> readAll)
    : QObject(list), m_readAll(std::move(readAll)), m_line(new QLabel(list->parentWidget()))
{
    m_line->setObjectName(QStringLiteral("label_CouldNotRead"));
    m_line->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0);"));
    m_line->setWordWrap(true);
    m_line->hide();
    int index = -1;
    // Inserting at the list's own index pushes the list down one place.
    if (QBoxLayout *box = list->parentWidget() ? boxHolding(list->parentWidget()->layout(), list, index) : nullptr)
        box->insertWidget(index, m_line);
    connect(&DatabaseWatch::instance(), &DatabaseWatch::freed, this, &PageReads::readAgainIfNeeded);
}

bool PageReads::read()
{
    return read(m_readAll);
}

bool PageReads::read(const std::function<bool()> &reads)
{
    bool readAll = false;
    bool held = false;
    {
        const Tool::SharedLockWait wait;
        readAll = reads();
        // Asked while the wait still exists, since it ends with this block.
        held = wait.metLock();
    }
    m_couldNotRead = !readAll;
    // Read again when the database is free only where a lock was the cause;
    // a failure of another kind would only fail again.
    m_waitingForFree = !readAll && held;
    if (readAll) {
        m_line->hide();
    } else {
        m_line->setText(held ? QCoreApplication::translate(
                                   "PageReads", "数据库被其他程序占用，未能读取数据，数据库空闲后将自动重新读取。")
                             : QCoreApplication::translate("PageReads", "未能读取数据！"));
        m_line->show();
    }
    return readAll;
}

// Runs all the page's reads, even if only some were tried last. Failing on a lock again sets the
// flag again, so the next signal retries.
void PageReads::readAgainIfNeeded()
{
    if (m_waitingForFree)
        read();
}
