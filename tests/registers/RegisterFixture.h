#pragma once
// Small helpers shared by the register tests.

#include "PageTest.h"
#include "core/Tool.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTableWidget>
#include <QtTest>

namespace RegisterFixture {

inline QStringList dataSheet(const QString &list)
{
    QStringList values;
    Tool::getDataSheet(list, values);
    return values;
}

inline void exec(const QString &statement)
{
    QSqlQuery query;
    if (!query.exec(statement))
        QFAIL(qPrintable(query.lastError().text()));
}

// Makes every update or delete on a table fail, as a refusing database would.
inline void refuse(const QString &table, const QString &operation)
{
    exec(QStringLiteral("CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
             .arg(table, operation));
}

inline QStringList column(QTableWidget *table, int column)
{
    QStringList out;
    for (int row = 0; row < table->rowCount(); ++row)
        out << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return out;
}

inline QStringList row(QTableWidget *table, int row)
{
    QStringList out;
    for (int column = 0; column < table->columnCount(); ++column)
        out << (table->item(row, column) ? table->item(row, column)->text() : QString());
    return out;
}

// Double-clicks a row the way the user does: select it, then the slot.
inline void doubleClickRow(QWidget *page, QTableWidget *table, int row)
{
    table->selectRow(row);
    QVERIFY(QMetaObject::invokeMethod(page, "pt_TableWidget_clicked", Q_ARG(int, row), Q_ARG(int, table->columnCount() - 1)));
}

} // namespace RegisterFixture

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace RegisterFixture {

// Once a modal dialog runs, hands it to `inspect` and then closes it. Call
// before the action that opens the dialog.
inline void whenModal(std::function<void(QDialog *)> inspect)
{
    QTimer *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, inspect] {
        QDialog *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        inspect(dialog);
        dialog->close();
    });
    poll->start();
}

} // namespace RegisterFixture
