/*
 * Turns each call into a Request and has it answered either by the installed backend or by a real
 * Qt dialog. The message functions meet in message() and the path functions in fileName(), while
 * getText() handles both branches itself because it also reports whether the input was accepted.
 * On the real branch build() makes the dialog, and the caller runs it and reads the result out.
 * The backend pointer is state shared by all calls, so it has to be set before the dialogs it is
 * meant to answer.
 */
#include "widgets/Dialogs.h"

#include "widgets/ScreenFit.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QScreen>

namespace Dialogs {
namespace {
// Not owned here: whoever installs a backend keeps it alive until it is replaced or reset to
// nullptr.
Backend *g_backend = nullptr;

// Dereferences the backend unchecked, so callers test g_backend first.
Answer ask(const Request &request)
{
    return g_backend->answer(request);
}

// The window manager draws the title in bold beside its buttons; a dialog
// made for a short text (an input of one line) would cut a longer title.
void fitTitle(QDialog *dialog)
{
    QFont font = dialog->font();
    font.setBold(true);
    const int titleBarButtons = 120;
    // A bold title of 300 pixels asks for 420; on a screen 400 pixels wide that is cut to 360, so
    // this minimum stays within the screen.
    int wanted = QFontMetrics(font).horizontalAdvance(dialog->windowTitle()) + titleBarButtons;
    if (const QScreen *screen = dialog->screen())
        wanted = qMin(wanted, screen->availableGeometry().width() * 9 / 10);
    if (dialog->minimumWidth() < wanted)
        dialog->setMinimumWidth(wanted);
}

QMessageBox::Icon iconOf(Request::Kind kind)
{
    switch (kind) {
    case Request::Warning:
        return QMessageBox::Warning;
    case Request::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::Information;
    }
}

// A box that asks Yes or No and names no default of its own answers No to
// Enter: Yes is the answer that acts (deletes, replaces, drops), and a key
// pressed for something else must never do that. Qt would pick Yes.
Request withSafeDefault(Request request)
{
    // Both buttons must be offered: a box with only Ok, or one whose caller chose a default,
    // passes through unchanged.
    if (request.defaultButton == QMessageBox::NoButton && request.buttons.testFlag(QMessageBox::Yes)
        && request.buttons.testFlag(QMessageBox::No))
        request.defaultButton = QMessageBox::No;
    return request;
}

QMessageBox::StandardButton message(QWidget *parent, const Request &asked)
{
    // The default is settled before the branch, so a backend sees the same default button as a
    // user would. build() does not add it by itself.
    const Request request = withSafeDefault(asked);
    if (g_backend)
        return ask(request).button;
    std::unique_ptr<QDialog> box = build(parent, request);
    // A box that ended without a result counts as Cancel, even when it offered no Cancel button.
    if (box->exec() == -1)
        return QMessageBox::Cancel;
    // The casts hold because build() makes a QMessageBox for the three message kinds.
    return static_cast<QMessageBox *>(box.get())->standardButton(static_cast<QMessageBox *>(box.get())->clickedButton());
}

// Returns an empty string when the user cancels or nothing is selected, so callers check the path
// for being empty.
QString fileName(QWidget *parent, const Request &request)
{
    if (g_backend) {
        const Answer a = ask(request);
        return a.accepted ? a.text : QString();
    }
    std::unique_ptr<QDialog> dialog = build(parent, request);
    auto *files = static_cast<QFileDialog *>(dialog.get());
    if (files->exec() != QDialog::Accepted || files->selectedFiles().isEmpty())
        return QString();
    return files->selectedFiles().first();
}
} // namespace

void setBackend(Backend *backend)
{
    g_backend = backend;
}

std::unique_ptr<QDialog> build(QWidget *parent, const Request &request)
{
    std::unique_ptr<QDialog> dialog;
    // The class made for each kind is what message(), fileName() and getText() cast back to;
    // changing one here means changing its cast there.
    switch (request.kind) {
    case Request::Information:
    case Request::Warning:
    case Request::Question: {
        auto box = std::make_unique<QMessageBox>(iconOf(request.kind), request.title, request.text,
                                                 request.buttons, parent);
        // With NoButton left in place, Qt picks the default itself.
        if (request.defaultButton != QMessageBox::NoButton)
            box->setDefaultButton(request.defaultButton);
        dialog = std::move(box);
        break;
    }
    case Request::Text: {
        auto input = std::make_unique<QInputDialog>(parent);
        input->setWindowTitle(request.title);
        input->setLabelText(request.text);
        input->setTextEchoMode(request.echo);
        input->setTextValue(request.value);
        dialog = std::move(input);
        break;
    }
    case Request::OpenFile:
    case Request::SaveFile:
    case Request::Directory: {
        auto files = std::make_unique<QFileDialog>(parent, request.title, request.value, request.text);
        if (request.kind == Request::SaveFile) {
            files->setAcceptMode(QFileDialog::AcceptSave);
        } else if (request.kind == Request::Directory) {
            files->setFileMode(QFileDialog::Directory);
            files->setOption(QFileDialog::ShowDirsOnly);
        } else {
            files->setFileMode(QFileDialog::ExistingFile);
        }
        dialog = std::move(files);
        break;
    }
    }
    // The title's minimum width comes first, since it can widen the dialog and keepOnScreen()
    // takes the size it finds as the wanted one.
    fitTitle(dialog.get());
    ScreenFit::keepOnScreen(dialog.get());
    return dialog;
}

QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons)
{
    Request request{Request::Information, title, text};
    request.buttons = buttons;
    return message(parent, request);
}

QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                    QMessageBox::StandardButtons buttons)
{
    Request request{Request::Warning, title, text};
    request.buttons = buttons;
    return message(parent, request);
}

QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton)
{
    Request request{Request::Question, title, text};
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    return message(parent, request);
}

// An accepted empty text and a cancelled input both return an empty string; only *ok tells them
// apart. A null ok is allowed.
QString getText(QWidget *parent, const QString &title, const QString &label, QLineEdit::EchoMode mode,
                const QString &text, bool *ok)
{
    Request request{Request::Text, title, label, mode};
    request.value = text;
    if (g_backend) {
        const Answer a = ask(request);
        if (ok)
            *ok = a.accepted;
        return a.accepted ? a.text : QString();
    }
    std::unique_ptr<QDialog> dialog = build(parent, request);
    auto *input = static_cast<QInputDialog *>(dialog.get());
    const bool accepted = input->exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    return accepted ? input->textValue() : QString();
}

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    Request request{Request::OpenFile, caption, filter};
    request.value = dir;
    return fileName(parent, request);
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    Request request{Request::SaveFile, caption, filter};
    request.value = dir;
    return fileName(parent, request);
}

QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    Request request{Request::Directory, caption, QString()};
    request.value = dir;
    return fileName(parent, request);
}

} // namespace Dialogs
