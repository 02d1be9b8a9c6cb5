/*
 * While a ScriptedDialogs lives it is the backend of Dialogs, so each request comes to answer(),
 * which records it, runs the hook and then takes the oldest queued entry or a default. ScratchDir
 * moves the whole process to another folder, so relative paths follow it.
 */
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QFile>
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
    push(a);
}

void ScriptedDialogs::pushText(const QString &text)
{
    Dialogs::Answer a;
    a.text = text;
    push(a);
}

void ScriptedDialogs::pushCancel()
{
    Dialogs::Answer a;
    a.accepted = false;
    a.button = QMessageBox::Cancel;
    push(a);
}

void ScriptedDialogs::pushReturn()
{
    m_answers.append({Dialogs::Answer(), true});
}

Dialogs::Answer ScriptedDialogs::answer(const Dialogs::Request &request)
{
    seen.append(request);
    if (onRequest)
        onRequest(request);
    // The queue is looked at after the hook, so onRequest may still push the answer to this very
    // request.
    if (!m_answers.isEmpty()) {
        const Scripted next = m_answers.takeFirst();
        if (!next.pressReturn)
            return next.answer;
        std::unique_ptr<QDialog> dialog = Dialogs::build(nullptr, request);
        auto *box = qobject_cast<QMessageBox *>(dialog.get());
        Dialogs::Answer a;
        a.button = QMessageBox::NoButton;
        if (!box)
            return a;
        box->show();
        // Return goes to the real box, so its own default button decides; when nothing was
        // clicked, NoButton stays.
        QTest::keyClick(box, Qt::Key_Return);
        if (box->clickedButton())
            a.button = box->standardButton(box->clickedButton());
        return a;
    }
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
    // Runs before m_dir is destroyed, so the process has left the folder by the time it is
    // deleted.
    QDir::setCurrent(m_previous);
}

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition comes before the deadline, so it is tested at least once, even with a timeout
    // of 0.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(1);
    }
    return true;
}
