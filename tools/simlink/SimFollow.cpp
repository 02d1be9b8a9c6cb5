/*
 * Passes a number between processes through a file: a timer rewrites it, and the reading side
 * parses it afresh on each call.
 */
#include "SimFollow.h"

#include <QFile>
#include <QSaveFile>
#include <QTimer>

#include <memory>

SimStateWriter::SimStateWriter(const QString &path, std::function<double()> source, int intervalMs,
                               QObject *parent)
    : QObject(parent), m_path(path), m_source(std::move(source)), m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &SimStateWriter::writeNow);
    m_timer->start(intervalMs);
    // Writes once immediately, so source must be callable during construction.
    writeNow();
}

void SimStateWriter::writeNow()
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QByteArray::number(m_source(), 'f', 6) + '\n');
    // Only commit() replaces the old file, so readers don't see a half-written number.
    file.commit();
}

std::function<double()> simFollowFile(const QString &path, double fallback)
{
    // Copies of the returned function share this last good value.
    auto last = std::make_shared<double>(fallback);
    return [path, last] {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            bool ok = false;
            const double v = file.readAll().trimmed().toDouble(&ok);
            if (ok)
                *last = v;
        }
        return *last;
    };
}
