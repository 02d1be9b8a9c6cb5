#pragma once
// Copies of the database file: the backups (automatic and manual) and the
// restore of PCR.db3 from a chosen file. No widgets and no messages: every
// function says what went wrong as data and the caller decides what to show.

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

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
    NoAdministrator,    // no administrator could log in to it (all locked, expired or without password)
    DatabaseBusy,       // the current database has an unfinished transaction
    ReplaceFailed,      // the restored file could not take the database's place
};

// Copies the database file `source` to `target` and checks the copy: it must
// exist and equal the source byte for byte. A copy that fails the check is
// removed, so a folder never holds a half-written file (the restore's
// safety copy).
Error copyDatabase(const QString &source, const QString &target);

// Why `file` cannot replace the database, or None: it must open as SQLite,
// pass SQLite's integrity check, and hold the ten tables with their columns
// in order.
Error checkDatabaseFile(const QString &file);

// Whether at least one administrator could log in to the database `file` at
// `now` (LoginRules::isUsableAdministrator), judged on the row that the
// login's own lookup (Tool::findLoginUser) finds under his name.
bool hasUsableAdministrator(const QString &file, const QDateTime &now);

// First half of a restore, while the database is still open: copies the
// chosen file to a temporary file beside `database` that only its owner can
// read, whatever the chosen file's mode, checks the copy (as
// checkDatabaseFile, and that an administrator could log in to it at
// Clock::now()) and puts it into rollback-journal mode. Returns the
// temporary file, or an empty text with *error set (nothing is left behind
// then).
QString prepareRestore(const QString &chosen, const QString &database, Error *error);

// Between the halves, while the database is still open on the program's
// connection: whether it can be replaced now. No other program may hold it
// or have a change of its own under way (its journal beside the file): the
// rename would take the database from under that change, and the program
// could not open the file again while the other holds it. Found out with the
// connection's short wait for a lock; nothing is changed. DatabaseBusy when
// it cannot.
Error canReplace(const QString &database);

// Second half, with the database closed: an owner-only safety copy of
// `database` to `safetyCopy`, then the prepared file replaces `database` in one rename. On
// any failure `database` is left exactly as it was and the prepared file is
// removed.
Error installRestore(const QString &prepared, const QString &database, const QString &safetyCopy);

// Where installRestore keeps the database it replaces: beside it, named by
// the time, as PCR_before_restore_yyyy_MM_dd_hh_mm_ss.db3.
QString safetyCopyName(const QString &database, const QDateTime &time);

// --- Backups that never hold the GUI thread ---------------------------------
// The copy is SQLite's online backup of the program's own open connection,
// taken in slices of a few milliseconds from the GUI thread's event loop (the
// connection belongs to that thread): the copy is consistent, a sample stored
// meanwhile through that same connection goes into it as well, and the GUI
// thread is never held for longer than one slice. The new file is created
// readable by its owner only (it holds the password hashes), checked (every
// page copied, the ten tables present), written back to the disk by a worker
// while it grows (so that the final sync is short and never holds up the
// program's own commits), synced once more on a worker, and only then given
// its name; an existing file is never replaced.

// Due when automatic backup is on and there is no valid last backup, or the
// cycle of whole days since it has passed (a cycle of 0: at every tick).
bool isDue(bool autoBackup, int cycleDays, const QDateTime &last, const QDateTime &now);

// Starts copying the database of the default connection into target (GUI
// thread). done(ok, error) is called once on the GUI thread when the copy
// has ended, unless context has been destroyed by then; error says why a
// copy failed (also for a copy that could not start).
void start(const QString &target, QObject *context,
           std::function<void(bool ok, const QString &error)> done);

// Whether a copy is in progress.
bool running();

// Ends every copy in progress (they fail and leave no file); the main window
// calls it before it closes the database.
void cancelAll();

} // namespace Backup
