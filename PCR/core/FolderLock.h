#pragma once
// One program per working folder. Two copies on one folder would share
// PCR.db3 without knowing of each other: a restore in one replaces the file
// under a running calibration of the other. The lock file "PCR.lock" in the
// folder is held from before the login to the end of the program; the
// operating system drops the program's hold on it when the process ends in
// any way, and a lock file left by a program that died is recognised by its
// process being gone and taken over.

#include <QLockFile>
#include <QString>

class FolderLock
{
public:
    explicit FolderLock(const QString &folder);
    // Releases the lock when it is held.
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    enum class Result {
        Taken,        // this program holds the folder now
        InUse,        // another living program holds it
        Unwritable,   // no lock file can be made here (a read-only folder)
    };
    // Takes the lock at once or not at all.
    Result take();
    bool isLocked() const;
    // Process id of the program that holds the lock, 0 when none is known.
    qint64 holder() const;
    // The lock file's path.
    QString path() const { return m_path; }

    static QString fileName();   // "PCR.lock"

private:
    QString m_path;
    QLockFile m_file;
};
