#pragma once
// Simulators that stand in for one bench share the bath's temperature
// through a small state file: the bath simulator writes it, the reference
// and the acquisition unit read it.

#include <QObject>
#include <QString>

#include <functional>

class QTimer;

// Writes the value of source to path every intervalMs (atomically).
class SimStateWriter : public QObject
{
    Q_OBJECT
public:
    SimStateWriter(const QString &path, std::function<double()> source, int intervalMs = 100,
                   QObject *parent = nullptr);
    void writeNow();

private:
    QString m_path;
    std::function<double()> m_source;
    QTimer *m_timer;
};

// The bath temperature as last written to path; fallback until the file
// holds a number.
std::function<double()> simFollowFile(const QString &path, double fallback);
