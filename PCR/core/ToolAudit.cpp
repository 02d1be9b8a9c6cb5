/*
 * Writes audit entries and answers questions about user rights. The three saving functions all end
 * in saveEntry, which turns the code into its stored text, adds the time and operator, and hands
 * the insert to SampleStore; the store may write it at once, keep it for later or refuse it. A
 * kept entry can be taken back through its ticket. Both halves depend on CurrentUser, which
 * supplies the operator name for entries and the flags that getRights reads, so it has to be
 * filled before either is used.
 */
#include "core/SampleStore.h"
#include "core/Tool.h"
#include "core/ToolInternal.h"

#include <QDateTime>
#include <QDebug>

namespace Tool {

// Read at the moment of each call: saveEntry copies the name into the entry, so a change of user
// does not alter entries that are still waiting.
Struct_UesrManagement CurrentUser;

namespace {

// The type texts are stored as they stand; windows show them through the
// catalogue (context "StoredChoices"), the database and reports never.
struct AuditCode {
    // Key of the lookup; the first row with a given code wins.
    Audit::Code code;
    const char *text;
};

// A code needs a row here, otherwise its entries are saved with an empty type. QT_TRANSLATE_NOOP
// only marks the text for extraction and leaves it unchanged. Rewording a text affects new entries
// only: rows already in the database keep the old wording and no longer equal anything
// auditLogTypes() returns.
const AuditCode auditCodes[] = {
    {Audit::ManualBackup, QT_TRANSLATE_NOOP("StoredChoices", "系统设置-手动备份")},
    {Audit::AutoBackup, QT_TRANSLATE_NOOP("StoredChoices", "系统设置-自动备份")},
    {Audit::ManualRestore, QT_TRANSLATE_NOOP("StoredChoices", "系统设置-手动恢复")},
    {Audit::BackupPathChange, QT_TRANSLATE_NOOP("StoredChoices", "系统设置-修改路径")},
    {Audit::CompanyNameChange, QT_TRANSLATE_NOOP("StoredChoices", "系统设置-公司名称")},
    {Audit::LanguageChange, QT_TRANSLATE_NOOP("StoredChoices", "系统设置-语言切换")},
    {Audit::TemperatureUnitChange, QT_TRANSLATE_NOOP("StoredChoices", "系统设置-温度单位")},
    {Audit::TemperatureAccuracyChange, QT_TRANSLATE_NOOP("StoredChoices", "系统设置-温度精度")},
    {Audit::ExportFormatChange, QT_TRANSLATE_NOOP("StoredChoices", "系统设置-导出格式")},
    {Audit::PCRDeviceAdd, QT_TRANSLATE_NOOP("StoredChoices", "PCR设备管理-添加")},
    {Audit::PCRDeviceModify, QT_TRANSLATE_NOOP("StoredChoices", "PCR设备管理-修改")},
    {Audit::PCRDeviceDelete, QT_TRANSLATE_NOOP("StoredChoices", "PCR设备管理-删除")},
    {Audit::PCRDeviceView, QT_TRANSLATE_NOOP("StoredChoices", "PCR设备管理-查看")},
    {Audit::ElectrometerAdd, QT_TRANSLATE_NOOP("StoredChoices", "测温仪管理-添加")},
    {Audit::ElectrometerModify, QT_TRANSLATE_NOOP("StoredChoices", "测温仪管理-修改")},
    {Audit::ElectrometerDelete, QT_TRANSLATE_NOOP("StoredChoices", "测温仪管理-删除")},
    {Audit::ElectrometerView, QT_TRANSLATE_NOOP("StoredChoices", "测温仪管理-查看")},
    {Audit::ElectrometerScan, QT_TRANSLATE_NOOP("StoredChoices", "测温仪管理-通信设置")},
    {Audit::StandardizerAdd, QT_TRANSLATE_NOOP("StoredChoices", "探头文件管理-添加")},
    {Audit::StandardizerDelete, QT_TRANSLATE_NOOP("StoredChoices", "探头文件管理-删除")},
    {Audit::StandardizerView, QT_TRANSLATE_NOOP("StoredChoices", "探头文件管理-查看")},
    {Audit::CyclicFileAdd, QT_TRANSLATE_NOOP("StoredChoices", "循环文件管理-添加")},
    {Audit::CyclicFileDelete, QT_TRANSLATE_NOOP("StoredChoices", "循环文件管理-删除")},
    {Audit::CyclicFileView, QT_TRANSLATE_NOOP("StoredChoices", "循环文件管理-查看")},
    {Audit::LayoutAdd, QT_TRANSLATE_NOOP("StoredChoices", "布点图管理-添加")},
    {Audit::LayoutDelete, QT_TRANSLATE_NOOP("StoredChoices", "布点图管理-删除")},
    {Audit::LayoutView, QT_TRANSLATE_NOOP("StoredChoices", "布点图管理-查看")},
    {Audit::Calibrate, QT_TRANSLATE_NOOP("StoredChoices", "设备校准-校准")},
    {Audit::CalibrationDataDelete, QT_TRANSLATE_NOOP("StoredChoices", "设备校准-数据删除")},
    {Audit::ExportCertificate, QT_TRANSLATE_NOOP("StoredChoices", "数据导出-校准报告")},
    {Audit::ExportRecord, QT_TRANSLATE_NOOP("StoredChoices", "数据导出-校准记录")},
    {Audit::ExportRawData, QT_TRANSLATE_NOOP("StoredChoices", "数据导出-原始记录")},
    {Audit::UserAdd, QT_TRANSLATE_NOOP("StoredChoices", "用户管理-添加")},
    {Audit::UserModify, QT_TRANSLATE_NOOP("StoredChoices", "用户管理-修改")},
    {Audit::UserDelete, QT_TRANSLATE_NOOP("StoredChoices", "用户管理-删除")},
    {Audit::UserLogin, QT_TRANSLATE_NOOP("StoredChoices", "用户管理-登录")},
    {Audit::AuditLogDownload, QT_TRANSLATE_NOOP("StoredChoices", "审计日志-下载")},
};

} // namespace

// A code without a row gives an empty string that is not null, and saveEntry still writes the
// entry with it.
QString getAuditLogType(Audit::Code code)
{
    for (const AuditCode &entry : auditCodes) {
        if (entry.code == code)
            return QString::fromUtf8(entry.text);
    }
    return QString("");
}

// Returns the untranslated texts in table order, so an element can be compared directly with the
// Type column; translate it for display only.
QStringList auditLogTypes()
{
    QStringList types;
    for (const AuditCode &entry : auditCodes)
        types << QString::fromUtf8(entry.text);
    return types;
}

void SaveAuditOutcome(Audit::Code code, const QString &details, bool done)
{
    // Success and failure share the same type and differ only in the details: "A" stays "A" when
    // done and becomes "A（失败）" when not.
    SaveAuditLog(code, done ? details : details + QStringLiteral("（失败）"));
}

namespace {

// Common path of the saving functions. The ticket pointer goes straight to the store; SaveAuditLog
// passes null because it offers no way to withdraw.
SampleStore::Outcome saveEntry(Audit::Code code, const QString &details, quint64 *ticket)
{
    // Time and operator are those of the operation, also when the entry has
    // to wait for the database.
    const QVariantList values{QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")),
                              CurrentUser.Name, getAuditLogType(code), details};
    // The values are captured by copy because the store may run this lambda long after saveEntry
    // has returned; a reference to the local list would dangle by then.
    const auto outcome = SampleStore::instance().addAuditEntry(
        [values] {
            return detail::execute(
                QStringLiteral("INSERT INTO AuditLog (Time, Operator, Type, Details) VALUES (?, ?, ?, ?)"), values);
        },
        ticket);
    // Kept is reported here as well as refused, since in both cases the row is not in the database
    // yet; the suffix tells them apart.
    if (outcome != SampleStore::Outcome::Stored)
        qDebug().noquote() << QStringLiteral("添加数据失败！")
                           << (outcome == SampleStore::Outcome::Kept ? "(kept, written later)" : "(refused)");
    return outcome;
}

} // namespace

// The outcome is dropped, so a caller learns of a refused entry only from the debug output.
void SaveAuditLog(Audit::Code code, QString details)
{
    saveEntry(code, details, nullptr);
}

// Gives a ticket only while the entry is waiting. The result is 0 both when the entry was stored
// at once and when it was refused, so 0 means that there is nothing to withdraw, not that saving
// failed.
quint64 SaveWithdrawableAuditLog(Audit::Code code, const QString &details)
{
    quint64 ticket = 0;
    return saveEntry(code, details, &ticket) == SampleStore::Outcome::Kept ? ticket : 0;
}

// Ticket 0 is turned down before the store is asked, so the result of SaveWithdrawableAuditLog can
// be passed in without a check.
bool WithdrawAuditLog(quint64 ticket)
{
    return ticket != 0 && SampleStore::instance().withdraw(ticket);
}

// Ties each label to a pointer to member, so one loop can reach the matching flag in whichever
// user record it is applied to.
const QList<RightEntry> &rightsList()
{
    using T = Struct_UesrManagement;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A right missing from this list is denied by getRights, whatever its flag says.
    static const QList<RightEntry> rights{
        {"数据库备份", "SQLBackups", &T::SQLBackups},
        {"公司名称", "CompanyName", &T::CompanyName},
        {"系统设置", "SystemSet", &T::SystemSet},
        {"PCR设备添加", "PCRDeviceAdd", &T::PCRDeviceAdd},
        {"PCR设备修改", "PCRDeviceModify", &T::PCRDeviceModify},
        {"PCR设备删除", "PCRDeviceDelete", &T::PCRDeviceDelete},
        {"测温仪添加", "ElectrometerAdd", &T::ElectrometerAdd},
        {"测温仪修改", "ElectrometerModify", &T::ElectrometerModify},
        {"测温仪删除", "ElectrometerDelete", &T::ElectrometerDelete},
        {"通信设置", "ElectrometerScan", &T::ElectrometerScan},
        {"探头添加", "StandardizerAdd", &T::StandardizerAdd},
        {"探头删除", "StandardizerDelete", &T::StandardizerDelete},
        {"循环文件添加", "CyclicFileAdd", &T::CyclicFileAdd},
        {"循环文件删除", "CyclicFileDelete", &T::CyclicFileDelete},
        {"布点图添加", "LayoutAdd", &T::LayoutAdd},
        {"布点图删除", "LayoutDelete", &T::LayoutDelete},
        {"开始校准", "CalibrationStartUp", &T::CalibrationStartUp},
        {"数据删除", "DeleteData", &T::DeleteData},
        {"校准报告导出", "CalibrationReport", &T::CalibrationReport},
        {"原始记录导出", "OriginalRecord", &T::OriginalRecord},
        {"自定义导出", "Custom", &T::Custom},
        {"用户添加", "AdminAdd", &T::AdminAdd},
        {"用户删除", "AdminDelete", &T::AdminDelete},
        {"日志下载", "LogDownload", &T::LogDownload},
        {"导出格式", "Format", &T::Format},
    };
    return rights;
}

// The label must equal the untranslated text exactly: "导出格式" reads CurrentUser.Format, while a
// translated or misspelt label matches no row and counts as denied.
bool getRights(QString label)
{
    for (const RightEntry &right : rightsList()) {
        if (label == QString::fromUtf8(right.label))
            return CurrentUser.*(right.flag);
    }
    return false;
}

} // namespace Tool
