/*
 * Turns a message into one line and appends it to the file of its day. messageOutput supplies the
 * current time to writeLogLine, which formats and writes under one mutex. deleteOldLogs stands
 * apart from that path and reads the days back out of the file names.
 */
#include "core/LogHandler.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QTextStream>

namespace {

QString levelLabel(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("Debug:");
    case QtWarningMsg:
        return QStringLiteral("Warning:");
    case QtCriticalMsg:
        return QStringLiteral("Critical:");
    case QtFatalMsg:
        return QStringLiteral("Fatal:");
    // QtInfoMsg lands here, so an info line starts with a blank instead of a label.
    default:
        return QString();
    }
}

// Set while this thread writes a line: a message raised meanwhile (by the
// file or the text codec) is dropped instead of recursing into the handler
// and locking the mutex this thread already holds.
thread_local bool t_writing = false;

} // namespace

QString logLine(QtMsgType type, const QMessageLogContext &context, const QString &message, const QDateTime &now)
{
    const QString time = QLocale::system().toString(now, QStringLiteral("yyyy-MM-dd hh:mm:ss ddd"));
    const QString where = QStringLiteral("File:(%1) Line:(%2)")
                              .arg(QString::fromLocal8Bit(context.file))
                              .arg(context.line);
    // One multi-argument arg(): a "%1" inside the message stays as it is.
    return QStringLiteral("%1 %2   %3 %4")
        .arg(levelLabel(type), QStringLiteral("(") + time + QStringLiteral(")"), where, message);
}

QString logFileName(const QDate &day)
{
    return QStringLiteral("log_") + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
}

void writeLogLine(QtMsgType type, const QMessageLogContext &context, const QString &message, const QDateTime &now)
{
    if (t_writing)
        return;
    t_writing = true;
    {
        // Shared by all threads and held from formatting to close, so that two threads' lines
        // cannot mix.
        static QMutex mutex;
        QMutexLocker lock(&mutex);
        const QString line = logLine(type, context, message, now);
        // Named from the same time as the line, so a message around midnight goes to the day it
        // shows.
        QFile file(logFileName(now.date()));
        if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            QTextStream out(&file);   // the system's local 8-bit encoding
            out << line << "\n";
            out.flush();
            file.close();
        }
    }
    t_writing = false;
}

void messageOutput(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    writeLogLine(type, context, message, QDateTime::currentDateTime());
}

void deleteOldLogs(const QDir &dir, const QDate &today)
{
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.log")}, QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &info : files) {
        // Only the last suffix is cut off: "log_<day>.1.log" leaves "<day>.1" after the prefix,
        // which does not parse, so that file stays.
        const QString base = info.completeBaseName();
        if (!base.startsWith(QLatin1String("log_")))
            continue;
        const QDate day = QDate::fromString(base.mid(4), QStringLiteral("yyyy-MM-dd"));
        if (!day.isValid())
            continue;
        // The count is positive for past days: a file of 90 days stays, one of 91 goes.
        if (day.daysTo(today) > 90)
            QFile::remove(dir.filePath(info.fileName()));
    }
}
