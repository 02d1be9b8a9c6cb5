#pragma once
// The ten tables of PCR.db3 with their columns in order, and the indexes.
// The program itself creates no tables: pcr-initdb and the tests use this.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Schema {

// The ten table names.
const QStringList &tableNames();

// CREATE TABLE and CREATE INDEX statements, in the order to run them.
const QStringList &statements();

// Creates every table and index on an open, empty database in one
// transaction, in rollback-journal mode. On failure *error says why.
bool create(QSqlDatabase db, QString *error = nullptr);

// Whether the database holds all ten tables (used to vet a file before it
// replaces PCR.db3).
bool hasAllTables(QSqlDatabase db);

// Whether the open database can be used: its file is an SQLite database that
// is not cut short, and every one of the ten tables can be read to its end.
// Reads the file's header and one row at each end of every table, so it
// takes no longer for a large database. On failure *why says what is wrong.
bool check(QSqlDatabase db, QString *why = nullptr);

} // namespace Schema
