#pragma once
// What the add and edit dialogs do alike once a user record is stored.

#include "core/Tool.h"

#include <QString>

class QDialog;

namespace UserDialog {

// Confirms the stored record with `message`, writes the audit entry `code`
// with `details`, and closes `dialog` as accepted.
void finishStored(QDialog *dialog, const QString &title, const QString &message, Tool::Audit::Code code,
                  const QString &details);

} // namespace UserDialog
