#pragma once
// The daily diagnostic log: every message of every thread is appended to
// "log_<yyyy-MM-dd>.log" in the working directory.

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QString>
#include <QtGlobal>

// The process-wide message handler (qInstallMessageHandler).
void messageOutput(QtMsgType type, const QMessageLogContext &context, const QString &message);

// One log line, without its "\n", for a message raised at the given time.
QString logLine(QtMsgType type, const QMessageLogContext &context, const QString &message, const QDateTime &now);

// "log_yyyy-MM-dd.log" for that day.
QString logFileName(const QDate &day);

// Appends the line for a message raised at the given time to that day's file;
// messageOutput does this with the current time.
void writeLogLine(QtMsgType type, const QMessageLogContext &context, const QString &message, const QDateTime &now);

// Removes the log files in dir dated more than 90 days before today; files
// with other names, an unreadable date or a future date are kept.
void deleteOldLogs(const QDir &dir, const QDate &today);
