#include "core/FolderLock.h"

#include <QDir>

FolderLock::FolderLock(const QString &folder)
    : m_path(QDir(folder).filePath(fileName())), m_file(m_path)
{
    // A calibration runs for hours: the lock must never be taken over for
    // its age, only when the program that holds it is gone.
    m_file.setStaleLockTime(0);
}

FolderLock::~FolderLock()
{
    if (m_file.isLocked())
        m_file.unlock();
}

QString FolderLock::fileName()
{
    return QStringLiteral("PCR.lock");
}

FolderLock::Result FolderLock::take()
{
    if (m_file.isLocked() || m_file.tryLock(0))
        return Result::Taken;
    return m_file.error() == QLockFile::LockFailedError ? Result::InUse : Result::Unwritable;
}

bool FolderLock::isLocked() const
{
    return m_file.isLocked();
}

qint64 FolderLock::holder() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!m_file.getLockInfo(&pid, &host, &application))
        return 0;
    return pid;
}
