#include "admin/UserDialog.h"

#include "widgets/Dialogs.h"
#include "core/Tool.h"

#include <QDialog>

namespace UserDialog {

// Audited when it happened, not when the user closes the message: a program
// ended while the message is shown keeps its entry, with the right time.
void finishStored(QDialog *dialog, const QString &title, const QString &message, Tool::Audit::Code code,
                  const QString &details)
{
    Tool::SaveAuditOutcome(code, details, true);
    Dialogs::information(dialog, title, message);
    dialog->accept();
}

void tellFailed(QDialog *dialog, const QString &title, const QString &message, Tool::Audit::Code code,
                const QString &details)
{
    Tool::SaveAuditOutcome(code, details, false);
    Dialogs::information(dialog, title, message);
}

} // namespace UserDialog
