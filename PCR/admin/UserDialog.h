#pragma once
// What the add and edit dialogs do alike once a user record is stored, or
// could not be.

#include "core/Tool.h"

#include <QString>

class QDialog;

namespace UserDialog {

// Writes the audit entry `code` with `details` for the stored record, then
// confirms it with `message` and closes `dialog` as accepted.
void finishStored(QDialog *dialog, const QString &title, const QString &message, Tool::Audit::Code code,
                  const QString &details);

// Audits the change that was tried as failed (entry `code` with `details`,
// marked failed), then tells `message`; the dialog stays open.
void tellFailed(QDialog *dialog, const QString &title, const QString &message, Tool::Audit::Code code,
                const QString &details);

} // namespace UserDialog
