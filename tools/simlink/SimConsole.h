#pragma once
// Command line and stdin control shared by the simulator programs.

#include <QObject>

#include <functional>

class QCommandLineParser;
class QSocketNotifier;
class SimLink;

class SimConsole : public QObject
{
    Q_OBJECT
public:
    // Handles an instrument-specific control word; false when unknown.
    using Handler = std::function<bool(const QString &word, const QString &arg)>;

    SimConsole(SimLink *link, Handler handler);

    // --tcp, --listen, --pty, --record, --fault, --fault-count
    static void addCommonOptions(QCommandLineParser &parser);
    // Applies the common options, opens the links, prints where they are
    // and starts reading control lines. False (with a message) on failure.
    bool start(const QCommandLineParser &parser);

private:
    void readControl();
    void control(const QString &line);

    SimLink *m_link;
    Handler m_handler;
    QSocketNotifier *m_stdin = nullptr;
    QByteArray m_pending;
};
