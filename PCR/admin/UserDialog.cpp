#include "admin/UserDialog.h"

#include "core/Dialogs.h"
#include "core/Tool.h"

#include <QDialog>

namespace UserDialog {

void finishStored(QDialog *dialog, const QString &title, const QString &message, int code, const QString &details)
{
    Dialogs::information(dialog, title, message);
    Tool::SaveAuditLog(code, details);
    dialog->accept();
}

} // namespace UserDialog
