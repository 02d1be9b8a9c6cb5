/*
 * Carries out add, modify, delete and view for a register from the texts and codes in its
 * description, and builds the two kinds of description. A write passes its refusals first, then
 * stores, audits, refreshes and tells the user, in that order. A delete is only translated into a
 * request here; RegisterTable::confirmDelete asks the question and does the work. The builders
 * start from one set of shared texts and derive the later audit codes by counting up from add's.
 */
#include "registers/Register.h"

#include "widgets/DatabaseTrouble.h"
#include "widgets/Dialogs.h"

#include <QCoreApplication>

namespace RegisterActions {

Outcome write(const RegisterDescription &description, const RegisterDescription::Write &write, bool valid,
              const QString &key, const std::function<bool()> &store, const QString &name,
              const std::function<void()> &refresh, const RegisterTable::RememberOutcome &remembered)
{
    // A key holding the separator would be cut apart wherever the record is
    // offered as "key--field--field", and pick another record there.
    const bool separatorInKey = !description.separatorInKeyText.isEmpty() && key.contains(itemSeparator());
    const bool stores = valid && !separatorInKey;
    // For example, failed 2 with held true stays silent if the store will run, but is told if the
    // write is refused; failed 2 with held false is told either way.
    if (remembered.failed > 0 && !(stores && remembered.held))
        Dialogs::information(description.messageParent, description.warningTitle,
                             remembered.held ? DatabaseTrouble::heldText() : description.notRememberedText);
    if (!valid) {
        if (!write.invalidText.isEmpty())
            Dialogs::information(description.messageParent, description.warningTitle, write.invalidText);
        return Outcome::Invalid;
    }
    if (separatorInKey) {
        Dialogs::information(description.messageParent, description.warningTitle,
                             description.separatorInKeyText);
        return Outcome::Invalid;
    }
    // An earlier failure must not be mistaken for the cause of this one when the text is chosen
    // below.
    Tool::forgetLastFailure();
    const bool stored = store();
    // Told by why it failed, before the audit uses the database.
    const QString failedText = stored ? QString() : DatabaseTrouble::changeFailedText(write.failedText);
    // Audited when it happened, not when the user closes the message.
    if (stored || write.auditFailure)
        Tool::SaveAuditOutcome(write.auditCode, write.auditPrefix + name, stored);
    // The table is refilled before the success message opens, so the new state already shows
    // behind it.
    if (stored) {
        if (refresh)
            refresh();
        if (!write.doneText.isEmpty())
            Dialogs::information(description.messageParent, write.doneTitle, write.doneText);
    } else {
        Dialogs::information(description.messageParent, write.failedTitle, failedText);
    }
    return stored ? Outcome::Stored : Outcome::Failed;
}

// With the shared prefix, key "P01" gives the question "是否删除编号P01?". The same key feeds the
// question, the audit detail and the erase function, so they cannot name different records.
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

namespace {

// The cast is unchecked, so the enumerators behind an add code must stay consecutive: n to n+3 for
// an instrument's add, modify, delete and view, n to n+2 for a file list's add, delete and view.
// One inserted between them would file actions under the wrong code.
Tool::Audit::Code nextCode(Tool::Audit::Code code, int after)
{
    return Tool::Audit::Code(int(code) + after);
}

// The titles and texts every register shares.
RegisterDescription sharedTexts(const QString &noSelectionText)
{
    // translate looks the text up at this moment, so a description built before a translator is
    // installed keeps the source text.
    RegisterDescription t;
    t.infoTitle = QCoreApplication::translate("Register", "提示");
    t.warningTitle = QCoreApplication::translate("Register", "警告");
    t.separatorInKeyText = QCoreApplication::translate("Register", "编号不能包含“--”！");
    t.add.failedTitle = t.warningTitle;
    t.remove.noSelectionText = noSelectionText;
    t.remove.questionPrefix = QCoreApplication::translate("Register", "是否删除编号");
    t.remove.failedTitle = t.warningTitle;
    t.remove.failedText = QCoreApplication::translate("Register", "删除数据库失败!");
    return t;
}

} // namespace

RegisterDescription instrumentDescription(const QString &subject, Tool::Audit::Code add,
                                          const QString &duplicateText, const QString &noSelectionText)
{
    RegisterDescription t = sharedTexts(noSelectionText);
    t.notRememberedText = QCoreApplication::translate("Register", "添加数据失败！");
    t.add.invalidText = QCoreApplication::translate("Register", "请先输入参数！");
    // Copies the titles and the incomplete-form text while add holds nothing of its own yet;
    // placed after modify's lines below, it would overwrite them with add's.
    t.modify = t.add;
    t.add.failedText = duplicateText;
    t.add.auditCode = add;
    t.add.auditPrefix = subject + QStringLiteral("添加：");
    t.modify.failedText = QCoreApplication::translate("Register", "修改数据失败!");
    t.modify.auditCode = nextCode(add, 1);
    t.modify.auditPrefix = subject + QStringLiteral("修改：");
    t.remove.auditCode = nextCode(add, 2);
    t.remove.auditPrefix = subject + QStringLiteral("删除编号为：");
    t.viewCode = nextCode(add, 3);
    t.viewPrefix = subject + QStringLiteral("查看：");
    return t;
}

RegisterDescription fileListDescription(Tool::Audit::Code add, const QStringList &prefixes,
                                        const QString &noSelectionText)
{
    // modify and notRememberedText keep their defaults here, and the empty invalidText gives an
    // invalid add no message about the form.
    RegisterDescription t = sharedTexts(noSelectionText);
    t.add.doneTitle = t.infoTitle;
    t.add.doneText = QCoreApplication::translate("Register", "添加成功！");
    t.add.failedText = QCoreApplication::translate("Register", "添加数据失败！");
    t.add.auditCode = add;
    // value() gives an empty string for a missing prefix, where at() would require it to be there.
    t.add.auditPrefix = prefixes.value(0);
    t.remove.auditCode = nextCode(add, 1);
    t.remove.auditPrefix = prefixes.value(1);
    t.viewCode = nextCode(add, 2);
    t.viewPrefix = prefixes.value(2);
    return t;
}

} // namespace RegisterActions
