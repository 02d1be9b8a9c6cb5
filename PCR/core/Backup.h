#pragma once
// Copies of the database file: the backups (automatic and manual) and the
// restore of PCR.db3 from a chosen file. No widgets and no messages: every
// function says what went wrong as data and the caller decides what to show.

#include <QDateTime>
#include <QString>

namespace Backup {

// The backup of `time` in `folder`: folder/yyyy_MM_dd_hh_mm_PCR.db3, with the
// platform's separators.
QString fileName(const QString &folder, const QDateTime &time);

enum class Error {
    None,
    FolderMissing,      // the backup folder is empty or no directory
    TargetExists,       // a file of that name is there already; never overwritten
    CopyFailed,         // the copy could not be written
    CopyIncomplete,     // written, but not equal to the source (disk full, cut off)
    NotReadable,        // the chosen file cannot be read
    NotDatabase,        // the chosen file is no SQLite database
    Damaged,            // a SQLite file that fails its integrity check (e.g. truncated)
    WrongTables,        // a SQLite database without the ten tables and their columns
    DatabaseBusy,       // the current database has an unfinished transaction
    ReplaceFailed,      // the restored file could not take the database's place
};

// Copies the database file `source` to `target` and checks the copy: it must
// exist and equal the source byte for byte. A copy that fails the check is
// removed, so a backup folder never holds a half-written file. The one place
// that copies the database; both the timer and the settings page come here.
Error copyDatabase(const QString &source, const QString &target);

// A backup of `database` into `folder`, named by `time` (see fileName);
// *target receives the file name.
Error backupDatabase(const QString &database, const QString &folder, const QDateTime &time,
                     QString *target = nullptr);

// Why `file` cannot replace the database, or None: it must open as SQLite,
// pass SQLite's integrity check, and hold the ten tables with their columns
// in order.
Error checkDatabaseFile(const QString &file);

// First half of a restore, while the database is still open: copies the
// chosen file to a temporary file beside `database`, checks the copy and puts
// it into rollback-journal mode. Returns the temporary file, or an empty text
// with *error set (nothing is left behind then).
QString prepareRestore(const QString &chosen, const QString &database, Error *error);

// Second half, with the database closed: a safety copy of `database` to
// `safetyCopy`, then the prepared file replaces `database` in one rename. On
// any failure `database` is left exactly as it was and the prepared file is
// removed.
Error installRestore(const QString &prepared, const QString &database, const QString &safetyCopy);

// Where installRestore keeps the database it replaces: beside it, named by
// the time, as PCR_before_restore_yyyy_MM_dd_hh_mm_ss.db3.
QString safetyCopyName(const QString &database, const QDateTime &time);

} // namespace Backup
