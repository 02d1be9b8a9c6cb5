#pragma once
// Keeps looking, once a statement has met another program's lock on the
// database, whether the database can be read again; each look gives up at
// once instead of waiting for the lock, so the window never freezes for it.
// When the database reads again it says so: the status bar drops its notice
// and the pages that could not read read again. One for the program, GUI
// thread.

#include <QObject>
#include <QTimer>

class DatabaseWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultLookMs = 1000;

    static DatabaseWatch &instance();

    // A statement met another program's lock: look until the database reads
    // again.
    void heldSeen();
    bool held() const { return m_held; }
    // Looks made since the database was last seen held.
    int looks() const { return m_looks; }
    // Test seam: the time between looks.
    void setLookMs(int ms);

signals:
    // The database, seen held, reads again.
    void freed();

private:
    DatabaseWatch();
    void look();

    QTimer m_timer;
    bool m_held = false;
    int m_looks = 0;
};
