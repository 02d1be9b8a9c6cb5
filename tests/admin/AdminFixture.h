#pragma once
// Users, audit rows and modal-dialog helpers shared by the administration tests.

#include "TestDatabase.h"
#include "core/Tool.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace AdminFixture {

inline Tool::Struct_UesrManagement user(const QString &name, const QString &level,
                                        const QString &state = QStringLiteral("正常"),
                                        const QString &expiry = QStringLiteral("2099-12-31 23:59:59"))
{
    Tool::Struct_UesrManagement u;
    u.Name = name;
    u.Password = QStringLiteral("pw-") + name;
    u.Rights = level;
    u.State = state;
    u.RegistrationDate = QStringLiteral("2024-01-01 00:00:00");
    u.ExpirationDate = expiry;
    u.ErrorsNumber = QStringLiteral("0");
    u.Problem = QStringLiteral("你所在的公司为？");
    u.Answer = QStringLiteral("answer-") + name;
    for (const Tool::RightEntry &right : Tool::rightsList())
        u.*(right.flag) = true;
    return u;
}

// Stores a user row as it is, without hashing password and answer (a plain
// value is what an older database holds and is still accepted); hashing is
// slow under the sanitizers and is not what these tests are about.
inline bool insert(const Tool::Struct_UesrManagement &u)
{
    QSqlQuery query;
    QStringList columns{"Name", "Password", "Rights", "State", "RegistrationDate", "ExpirationDate",
                        "ErrorsNumber", "Problem", "Answer", "Remarks"};
    const QVariantList texts{u.Name, u.Password, u.Rights, u.State, u.RegistrationDate, u.ExpirationDate,
                             u.ErrorsNumber, u.Problem, u.Answer, u.Remarks};
    QStringList marks;
    for (int i = 0; i < texts.size(); ++i)
        marks << QStringLiteral("?");
    for (const Tool::RightEntry &right : Tool::rightsList()) {
        columns << QString::fromLatin1(right.column);
        marks << QStringLiteral("?");
    }
    query.prepare(QStringLiteral("INSERT INTO UesrManagement (%1) VALUES (%2)")
                      .arg(columns.join(','), marks.join(',')));
    for (const QVariant &text : texts)
        query.addBindValue(text);
    for (const Tool::RightEntry &right : Tool::rightsList())
        query.addBindValue(u.*(right.flag) ? 1 : 0);
    return query.exec();
}

// Logs `u` in as the current user (as the login does).
inline void logIn(const Tool::Struct_UesrManagement &u)
{
    Tool::CurrentUser = u;
}

inline Tool::Struct_UesrManagement stored(const QString &name)
{
    QList<Tool::Struct_UesrManagement> list;
    Tool::getUesrManagement(list, name);
    return list.value(0);
}

inline QStringList storedNames()
{
    QList<Tool::Struct_UesrManagement> list;
    Tool::getUesrManagement(list, QString());
    QStringList names;
    for (const auto &u : list)
        names << u.Name;
    return names;
}

// The 25 flags as a text of 1 and 0 in the order of the rights list.
inline QString flags(const Tool::Struct_UesrManagement &u)
{
    QString out;
    for (const Tool::RightEntry &right : Tool::rightsList())
        out += u.*(right.flag) ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

inline void exec(const QString &statement)
{
    QSqlQuery query;
    if (!query.exec(statement))
        QFAIL(qPrintable(query.lastError().text()));
}

// Once a modal dialog runs, hands it to `act`, which must close it (accept,
// reject, or press a button that does).
inline void whenModal(std::function<void(QDialog *)> act)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll->stop();
        poll->deleteLater();
        act(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    poll->start();
}

// The first column of the rows a statement selects in the database `file`
// (that of a program killed at a chosen moment), on a connection of its own.
inline QStringList columnIn(const QString &file, const QString &statement)
{
    QStringList values;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("left behind"));
        db.setDatabaseName(file);
        QSqlQuery query(db);
        if (db.open() && query.exec(statement)) {
            while (query.next())
                values << query.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("left behind"));
    return values;
}

// The audit entries in the database `file` as "Type|Details"; an entry whose
// time is not within [from, to] (the time of its operation) is marked so.
inline QStringList auditEntriesWithin(const QString &file, const QDateTime &from, const QDateTime &to)
{
    QStringList entries;
    for (const QString &row : columnIn(file, QStringLiteral("SELECT Time || '|' || Type || '|' || Details "
                                                            "FROM AuditLog"))) {
        const QDateTime time = QDateTime::fromString(row.section('|', 0, 0), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        const QString entry = row.section('|', 1);
        entries << (time >= from && time <= to ? entry : QStringLiteral("at %1: %2").arg(row.section('|', 0, 0), entry));
    }
    return entries;
}

} // namespace AdminFixture
