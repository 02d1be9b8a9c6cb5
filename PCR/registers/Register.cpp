#include "registers/Register.h"

#include "widgets/Dialogs.h"

namespace RegisterActions {

Outcome write(const RegisterDescription &description, const RegisterDescription::Write &write, bool valid,
              const QString &key, const std::function<bool()> &store, const QString &name,
              const std::function<void()> &refresh)
{
    if (!valid) {
        if (!write.invalidText.isEmpty())
            Dialogs::information(description.messageParent, description.warningTitle, write.invalidText);
        return Outcome::Invalid;
    }
    // A key holding the separator would be cut apart wherever the record is
    // offered as "key--field--field", and pick another record there.
    if (!description.separatorInKeyText.isEmpty() && key.contains(itemSeparator())) {
        Dialogs::information(description.messageParent, description.warningTitle,
                             description.separatorInKeyText);
        return Outcome::Invalid;
    }
    const bool stored = store();
    // Audited when it happened, not when the user closes the message.
    if (stored || write.auditFailure)
        Tool::SaveAuditOutcome(write.auditCode, write.auditPrefix + name, stored);
    if (stored) {
        if (refresh)
            refresh();
        if (!write.doneText.isEmpty())
            Dialogs::information(description.messageParent, write.doneTitle, write.doneText);
    } else {
        Dialogs::information(description.messageParent, write.failedTitle, write.failedText);
    }
    return stored ? Outcome::Stored : Outcome::Failed;
}

RegisterTable::DeleteResult remove(const RegisterDescription &description, const QString &key,
                                   const std::function<bool(const QString &)> &remove,
                                   const std::function<void()> &refresh)
{
    const RegisterDescription::Remove &r = description.remove;
    RegisterTable::Delete request;
    request.key = key;
    request.refuseEmptyKey = r.refuseEmptyKey;
    request.noSelectionTitle = description.warningTitle;
    request.noSelectionText = r.noSelectionText;
    request.questionTitle = description.infoTitle;
    request.questionText = r.questionPrefix + key + QStringLiteral("?");
    request.questionBox = r.questionBox;
    request.questionParent = description.messageParent;
    request.failureTitle = r.failedTitle;
    request.failureText = r.failedText;
    request.auditCode = r.auditCode;
    request.auditDetail = r.auditPrefix + key;
    request.auditOnFailure = r.auditFailure;
    request.remove = remove;
    request.refresh = refresh;
    return RegisterTable::confirmDelete(request);
}

void viewed(const RegisterDescription &description, const QString &name)
{
    Tool::SaveAuditLog(description.viewCode, description.viewPrefix + name);
}

} // namespace RegisterActions
