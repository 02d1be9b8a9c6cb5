#pragma once
// Shared by the files that make up Tool; not for use outside core.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantList>

namespace Tool::detail {

// Prepares, binds and runs one statement; logs successText with the
// statement (never the bound values) on success.
bool execute(const QString &statement, const QVariantList &values, const char *successText = nullptr);

// Why the last statement of the table access functions that failed did so
// (GUI thread: the only one that uses the database).
QSqlError lastFailure();

// Whether a failure is a modify or delete that ran but changed no row.
bool isNoRowChanged(const QSqlError &error);

// How long the connection waits for another program's lock, in ms (-1 when
// it cannot be told), and setting it. Neither touches the database file, so
// both work while another program holds it.
int lockWaitMs(QSqlDatabase db);
void setLockWaitMs(QSqlDatabase db, int ms);

} // namespace Tool::detail
