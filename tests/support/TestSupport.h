#pragma once
// Shared test fixtures: scripted dialogs and a scratch working folder.

#include "widgets/Dialogs.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <functional>

// Answers dialogs from a queue and remembers every request. With an empty
// queue a message box gets Ok and an input or file dialog is cancelled.
class ScriptedDialogs : public Dialogs::Backend
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void push(const Dialogs::Answer &answer) { m_answers.append({answer, false}); }
    void pushButton(QMessageBox::StandardButton button);
    void pushText(const QString &text);           // accepted input or chosen path
    void pushCancel();                            // cancelled input or file dialog
    // The message or question is shown as the program shows it, and Return
    // is pressed on it: the answer is what Enter gives (no button: NoButton).
    void pushReturn();

    Dialogs::Answer answer(const Dialogs::Request &request) override;

    // Runs as each dialog is shown, before it is answered: what the program
    // has done (or not yet done) by the time the user sees the box.
    std::function<void(const Dialogs::Request &)> onRequest;

    QList<Dialogs::Request> seen;
    QStringList texts() const;                    // the text of every request, in order
    QString lastText() const { return seen.isEmpty() ? QString() : seen.last().text; }

private:
    struct Scripted {
        Dialogs::Answer answer;
        bool pressReturn = false;
    };
    QList<Scripted> m_answers;
};

// Makes a fresh temporary folder the working directory for the fixture's life.
class ScratchDir
{
public:
    ScratchDir();
    ~ScratchDir();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// The whole file, or nothing when it cannot be read.
QByteArray fileContents(const QString &path);

// Serves events until done() holds (true) or timeoutMs have passed (false),
// looking every millisecond: QTRY_VERIFY looks every 50 ms and qWaitFor every
// 10, which a test that waits for many short steps pays each time.
bool waitUntil(const std::function<bool()> &done, int timeoutMs);
