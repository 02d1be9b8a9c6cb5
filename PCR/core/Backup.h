#pragma once
// Backups of PCR.db3: when the automatic one is due, what the file is called,
// and the copy itself.
//
// The copy is SQLite's online backup of the program's own open connection,
// taken in slices of a few milliseconds from the GUI thread's event loop (the
// connection belongs to that thread): the copy is consistent, a sample stored
// meanwhile through that same connection goes into it as well, and the GUI
// thread is never held for longer than one slice. The new file is created
// readable by its owner only (it holds the password hashes), checked (every
// page copied, the ten tables present), synced to the disk on a worker, and
// only then given its name; an existing file is never replaced.

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

namespace Backup {

// Due when automatic backup is on and there is no valid last backup, or the
// cycle of whole days since it has passed (a cycle of 0: at every tick).
bool isDue(bool autoBackup, int cycleDays, const QDateTime &last, const QDateTime &now);

// folder + "/" + time as "yyyy_MM_dd_hh_mm" + "_PCR.db3", native separators.
QString fileName(const QString &folder, const QDateTime &time);

// Starts copying the database of the default connection into target (GUI
// thread). done(ok, error) is called once on the GUI thread when the copy
// has ended, unless context has been destroyed by then; error says why a
// copy failed (also for a copy that could not start).
void start(const QString &target, QObject *context,
           std::function<void(bool ok, const QString &error)> done);

// Whether a copy is in progress.
bool running();

// Ends every copy in progress (they fail and leave no file) and waits for
// their threads; the main window calls it before it closes the database.
void cancelAll();

} // namespace Backup
