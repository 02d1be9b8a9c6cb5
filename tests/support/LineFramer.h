#pragma once
// A link framer for tests whose peer speaks in lines: every reply ends in a
// line feed, and a line not yet ended stays in the buffer.

#include <QByteArray>
#include <QList>

inline void lineFramer(QByteArray &buffer, QList<QByteArray> &replies)
{
    int end;
    while ((end = buffer.indexOf('\n')) >= 0) {
        replies.append(buffer.left(end + 1));
        buffer.remove(0, end + 1);
    }
}
