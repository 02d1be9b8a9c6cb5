#include "admin/UserDialog.h"

#include "widgets/Dialogs.h"
#include "core/Tool.h"

#include <QDialog>

namespace UserDialog {

void finishStored(QDialog *dialog, const QString &title, const QString &message, Tool::Audit::Code code,
                  const QString &details)
{
    Dialogs::information(dialog, title, message);
    Tool::SaveAuditLog(code, details);
    dialog->accept();
}

} // namespace UserDialog
