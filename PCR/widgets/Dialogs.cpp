#include "widgets/Dialogs.h"

#include <QFileDialog>
#include <QInputDialog>

namespace Dialogs {
namespace {
Backend *g_backend = nullptr;

Answer ask(const Request &request)
{
    return g_backend->answer(request);
}
} // namespace

void setBackend(Backend *backend)
{
    g_backend = backend;
}

QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons)
{
    if (g_backend)
        return ask({Request::Information, title, text}).button;
    return QMessageBox::information(parent, title, text, buttons);
}

QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                    QMessageBox::StandardButtons buttons)
{
    if (g_backend)
        return ask({Request::Warning, title, text}).button;
    return QMessageBox::warning(parent, title, text, buttons);
}

QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton)
{
    if (g_backend) {
        Request request{Request::Question, title, text};
        request.defaultButton = defaultButton;
        return ask(request).button;
    }
    return QMessageBox::question(parent, title, text, buttons, defaultButton);
}

QString getText(QWidget *parent, const QString &title, const QString &label, QLineEdit::EchoMode mode,
                const QString &text, bool *ok)
{
    if (g_backend) {
        Request request{Request::Text, title, label, mode};
        const Answer a = ask(request);
        if (ok)
            *ok = a.accepted;
        return a.accepted ? a.text : QString();
    }
    return QInputDialog::getText(parent, title, label, mode, text, ok);
}

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (g_backend) {
        const Answer a = ask({Request::OpenFile, caption, filter});
        return a.accepted ? a.text : QString();
    }
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    if (g_backend) {
        const Answer a = ask({Request::SaveFile, caption, filter});
        return a.accepted ? a.text : QString();
    }
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    if (g_backend) {
        const Answer a = ask({Request::Directory, caption, QString()});
        return a.accepted ? a.text : QString();
    }
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

} // namespace Dialogs
