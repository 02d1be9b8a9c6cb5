#pragma once
// A framer fed the arrivals of a `_data()` row one after another, as the link
// feeds it: the replies it cut off and the partial rest it kept.

#include <QByteArray>
#include <QList>
#include <QTest>

namespace FramerCases {

using Framer = void (*)(QByteArray &buffer, QList<QByteArray> &replies);

inline void addColumns()
{
    QTest::addColumn<QList<QByteArray>>("arrivals");
    QTest::addColumn<QList<QByteArray>>("replies");
    QTest::addColumn<QByteArray>("rest");
}

// The row's arrivals through framer; compares replies and rest.
inline void check(Framer framer)
{
    QFETCH(QList<QByteArray>, arrivals);
    QFETCH(QList<QByteArray>, replies);
    QFETCH(QByteArray, rest);
    QByteArray buffer;
    QList<QByteArray> got;
    for (const QByteArray &a : arrivals) {
        buffer += a;
        framer(buffer, got);
    }
    QCOMPARE(got, replies);
    QCOMPARE(buffer, rest);
}

} // namespace FramerCases
