#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTest>

ScriptedDialogs::ScriptedDialogs()
{
    Dialogs::setBackend(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    Dialogs::setBackend(nullptr);
}

void ScriptedDialogs::pushButton(QMessageBox::StandardButton button)
{
    Dialogs::Answer a;
    a.button = button;
    m_answers.append(a);
}

void ScriptedDialogs::pushText(const QString &text)
{
    Dialogs::Answer a;
    a.text = text;
    m_answers.append(a);
}

void ScriptedDialogs::pushCancel()
{
    Dialogs::Answer a;
    a.accepted = false;
    a.button = QMessageBox::Cancel;
    m_answers.append(a);
}

Dialogs::Answer ScriptedDialogs::answer(const Dialogs::Request &request)
{
    seen.append(request);
    if (onRequest)
        onRequest(request);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    Dialogs::Answer a;
    if (request.kind != Dialogs::Request::Information && request.kind != Dialogs::Request::Warning
        && request.kind != Dialogs::Request::Question)
        a.accepted = false;
    return a;
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const auto &r : seen)
        out << r.text;
    return out;
}

ScratchDir::ScratchDir() : m_previous(QDir::currentPath())
{
    QDir::setCurrent(m_dir.path());
}

ScratchDir::~ScratchDir()
{
    QDir::setCurrent(m_previous);
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(1);
    }
    return true;
}
