#pragma once
// Every message, question, input and file dialog of the program goes through
// here, so that tests can script the answers instead of clicking.

#include <QLineEdit>
#include <QMessageBox>
#include <QString>

#include <memory>

class QDialog;

namespace Dialogs {

QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok);
QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok);
// defaultButton: the answer that Enter gives; where one answer loses data,
// the default is the other. Any box offering Yes and No without a default of
// its caller's gives No to Enter.
QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
// Returns the entered text; *ok is false when the user cancelled.
QString getText(QWidget *parent, const QString &title, const QString &label,
                QLineEdit::EchoMode mode = QLineEdit::Normal, const QString &text = QString(),
                bool *ok = nullptr);
QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir = QString(),
                        const QString &filter = QString());
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir = QString(),
                        const QString &filter = QString());
QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir = QString());

// What a dialog was asked to show; tests receive it and answer it.
struct Request {
    enum Kind { Information, Warning, Question, Text, OpenFile, SaveFile, Directory };
    Kind kind;
    QString title;   // caption, or the file dialog's caption
    QString text;    // message, input label, or file filter
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;   // of a question
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;              // of a message or question
    QString value;   // the input's starting text, or the file dialog's starting folder
};

// The dialog that a request shows, built and ready to run: the real dialogs
// run exactly this, and a test can look at it. Every window is wide enough
// for its title in the title bar.
std::unique_ptr<QDialog> build(QWidget *parent, const Request &request);
struct Answer {
    QMessageBox::StandardButton button = QMessageBox::Ok;
    QString text;        // entered text or chosen path
    bool accepted = true;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual Answer answer(const Request &request) = 0;
};

// Test seam: route every dialog to the backend; nullptr restores the real ones.
void setBackend(Backend *backend);

} // namespace Dialogs
