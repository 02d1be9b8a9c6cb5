#pragma once
// A page's reads of the database, made in one go: at the page's opening they
// share one bounded wait for another program's lock (the window freezes once,
// not once per read), and when they could not read they are made again by
// themselves once the database is free. Meanwhile a line of the page, above
// its list, says that the page could not read, so that the list is never
// taken for an empty register; the list keeps what it showed.

#include <QObject>

#include <functional>

class QLabel;
class QWidget;

class PageReads : public QObject
{
    Q_OBJECT

public:
    // `list`: the page's list, in a box layout; the line goes above it.
    // `readAll`: every read of the page; false when one of them failed.
    PageReads(QWidget *list, std::function<bool()> readAll);

    // Makes every read now; true when all of them read.
    bool read();
    // Makes some of the reads now (a refresh after a change), in the same way.
    bool read(const std::function<bool()> &reads);
    bool couldNotRead() const { return m_couldNotRead; }
    QLabel *line() const { return m_line; }

private:
    void readAgainIfNeeded();

    std::function<bool()> m_readAll;
    QLabel *m_line;
    bool m_couldNotRead = false;
    bool m_waitingForFree = false;
};
