#include "admin/SystemSet.h"
#include "ui_SystemSet.h"

#include "core/Backup.h"
#include "core/Clock.h"
#include "core/SampleStore.h"
#include "widgets/Dialogs.h"
#include "core/Tool.h"
#include "core/WorkerHost.h"
#include "registers/RegisterTable.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

namespace {
const char *const Database = "PCR.db3";

void selectText(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    box->setCurrentIndex(index >= 0 ? index : 0);
}
} // namespace

SystemSet::SystemSet(QWidget *parent) : SettingsPage(parent), ui(new Ui::SystemSet)
{
    takeTexts();
    m_languages = QStringList{QStringLiteral("中文"), QStringLiteral("English")};
    m_decimals = QStringList{"0", "1", "2", "3", "4"};
    m_units = QStringList{QStringLiteral("℃"), QStringLiteral("℉")};
    m_formats = QStringList{"Word", "Excel", "PDF"};
    ui->setupUi(this);
    RegisterTable::setBackground(this);

    ui->comboBox_Language->addItems(m_languages);
    ui->comboBox_DataNumber->addItems(m_decimals);
    ui->comboBox_TemperatureUnit->addItems(m_units);
    ui->comboBox_Format->addItems(m_formats);

    ui->lineEdit_CompanyName->setText(Tool::CorporateName);
    selectText(ui->comboBox_DataNumber, QString::number(Tool::TemperatureAccuracy));
    selectText(ui->comboBox_TemperatureUnit, Tool::TemperatureUnit);
    selectText(ui->comboBox_Language, Tool::Language);
    selectText(ui->comboBox_Format, Tool::Format);

    const bool backups = Tool::getRights(QStringLiteral("数据库备份"));
    for (QWidget *widget : {static_cast<QWidget *>(ui->checkBox_AutoBackup),
                            static_cast<QWidget *>(ui->lineEdit_BackupsCycle),
                            static_cast<QWidget *>(ui->pushButton_Select),
                            static_cast<QWidget *>(ui->lineEdit_BackupPath),
                            static_cast<QWidget *>(ui->pushButton_Backups),
                            static_cast<QWidget *>(ui->pushButton_Recovery)})
        widget->setEnabled(backups);
    ui->lineEdit_CompanyName->setEnabled(Tool::getRights(QStringLiteral("公司名称")));
    ui->pushButton_Set->setEnabled(Tool::getRights(QStringLiteral("系统设置")));
    ui->comboBox_Format->setEnabled(Tool::getRights(QStringLiteral("导出格式")));
}

SystemSet::~SystemSet()
{
    delete ui;
}

void SystemSet::takeTexts()
{
    m_information = tr("提示");
    m_warning = tr("警告");
}

void SystemSet::SetBackups(bool autoBackup, int cycle, QString path)
{
    m_backupPath = path;
    ui->checkBox_AutoBackup->setChecked(autoBackup);
    ui->lineEdit_BackupsCycle->setText(QString::number(cycle));
    ui->lineEdit_BackupPath->setText(path);
}

void SystemSet::retranslateUi()
{
    // The form's own text of the cycle entry would replace the stored cycle.
    const QString cycle = ui->lineEdit_BackupsCycle->text();
    ui->retranslateUi(this);
    ui->lineEdit_BackupsCycle->setText(cycle);
    takeTexts();
}

void SystemSet::SetBusyCheck(BusyCheck busy)
{
    m_busy = std::move(busy);
}

void SystemSet::SetBackupOwner(QObject *owner, BackupStored stored)
{
    m_backupOwner = owner;
    m_backupStored = std::move(stored);
}

bool SystemSet::busy() const
{
    // Connection tests run detached from any page and may still write.
    if (DetachedWorkers::alive() > 0 || (m_busy && m_busy()))
        return true;
    // What waits in the sample store (samples, audit entries, a run's
    // record or deletion, linearity values) belongs to the database now in
    // use: written into the restored one it would split a run between the
    // two files. It is written now if the database takes it.
    return !SampleStore::instance().flush();
}

void SystemSet::pt_AutoBackup_clicked()
{
    const bool on = ui->checkBox_AutoBackup->isChecked();
    const int cycle = ui->lineEdit_BackupsCycle->text().toInt();
    if (cycle == 0) {
        ui->checkBox_AutoBackup->setChecked(!on);
        Dialogs::information(this, m_warning, tr("备份周期不能为0！"));
        return;
    }
    // The folder the user sees is the one the backups go to, as for the
    // manual backup. Only switching on needs it: a folder that has gone must
    // not keep automatic backup from being switched off.
    const QString folder = ui->lineEdit_BackupPath->text();
    if (on && (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir())) {
        // The box shows what is stored, and nothing was.
        ui->checkBox_AutoBackup->setChecked(!on);
        Dialogs::information(this, m_information, tr("备份路径不存在！"));
        return;
    }
    if (on && folder != m_backupPath) {
        Tool::writeSetting(QStringLiteral("Backups/BackupPath"), folder);
        m_backupPath = folder;
        Tool::SaveAuditLog(Tool::Audit::BackupPathChange, QStringLiteral("修改备份保存路径。"));
    }
    Tool::writeSetting(QStringLiteral("Backups/AutoBackup"), on);
    Tool::writeSetting(QStringLiteral("Backups/BackupsCycle"), cycle);
    Tool::SaveAuditLog(Tool::Audit::AutoBackup, on ? QStringLiteral("自动数据备份开。") : QStringLiteral("自动数据备份关。"));
}

void SystemSet::pt_Backups_clicked()
{
    const QString folder = ui->lineEdit_BackupPath->text();
    if (folder.isEmpty()) {
        Dialogs::information(this, m_warning, tr("请选择备份路径！"));
        return;
    }
    if (!QFileInfo(folder).isDir()) {
        Dialogs::information(this, m_information, tr("备份失败：路径不存在！"));
        return;
    }
    // The copy runs in slices from the event loop, so a large database never
    // freezes the window (or a calibration's readings); the button waits.
    const QDateTime now = Clock::now();
    const QString target = Backup::fileName(folder, now);
    // Backups are named by the minute: a second one within the same minute
    // would need the first one's name, which is never overwritten.
    if (QFileInfo::exists(target)) {
        qDebug().noquote() << target << "exists";
        Dialogs::information(this, m_information, tr("备份失败：备份文件已存在！"));
        return;
    }
    ui->pushButton_Backups->setEnabled(false);
    // The outcome is carried out when the copy ends, whatever page is shown
    // by then: the entry and the backup time say when the backup was made.
    QPointer<SystemSet> page(this);
    QObject *owner = m_backupOwner ? m_backupOwner.data() : QCoreApplication::instance();
    const QString title = m_information;
    const QString doneText = tr("备份成功！");
    const QString existsText = tr("备份失败：备份文件已存在！");
    const QString failedText = tr("备份失败！");
    Backup::start(target, owner,
                  [page, now, target, title, doneText, existsText, failedText,
                   stored = m_backupStored](bool ok, const QString &error) {
        if (page)
            page->ui->pushButton_Backups->setEnabled(true);
        qDebug().noquote() << target << error;
        if (!ok) {
            // A failed copy leaves no file behind: one there now came meanwhile.
            Dialogs::information(page, title, QFileInfo::exists(target) ? existsText : failedText);
            return;
        }
        Tool::writeSetting(QStringLiteral("Backups/BackupTime"), now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        Tool::SaveAuditLog(Tool::Audit::ManualBackup, QStringLiteral("手动数据备份。"));
        if (stored)
            stored(now);
        Dialogs::information(page, title, doneText);
    });
}

void SystemSet::pt_Select_clicked()
{
    const QString folder = Dialogs::getExistingDirectory(this, tr("选择目录"), QStringLiteral("./"));
    if (folder.isEmpty())
        return;
    ui->lineEdit_BackupPath->setText(folder);
    Tool::writeSetting(QStringLiteral("Backups/BackupPath"), folder);
    m_backupPath = folder;
    Tool::SaveAuditLog(Tool::Audit::BackupPathChange, QStringLiteral("修改备份保存路径。"));
}

void SystemSet::pt_Recovery_clicked()
{
    const QString busyText = tr("有任务正在使用数据库，请结束后再恢复！");
    if (busy()) {
        Dialogs::information(this, m_information, busyText);
        return;
    }
    const QString chosen = Dialogs::getOpenFileName(this, tr("选择文件"), QStringLiteral("/"),
                                                    tr("Config Files (*.db3)"));
    if (chosen.isEmpty())
        return;

    // The chosen file is copied and checked while the database stays open and
    // in use: a file that is no database of this program never closes it.
    const QString database = QString::fromLatin1(Database);
    Backup::Error error = Backup::Error::None;
    const QString prepared = Backup::prepareRestore(chosen, database, &error);
    if (prepared.isEmpty()) {
        tellRestoreRefused(error);
        return;
    }
    // Writes may have been kept meanwhile (the file dialog runs the event
    // loop): they belong to the database now in use.
    if (busy()) {
        QFile::remove(prepared);
        Dialogs::information(this, m_information, busyText);
        return;
    }
    // Found out before anything is closed: another program that holds the
    // database would lose its change, and keep the program from opening it.
    if (Backup::canReplace(database) != Backup::Error::None) {
        QFile::remove(prepared);
        Dialogs::information(this, m_information, tr("恢复失败：数据库正被其他程序使用，数据库未改变，请稍后再试！"));
        return;
    }
    emit sp_SQListClose_signals();
    error = Backup::installRestore(prepared, database, Backup::safetyCopyName(database, Clock::now()));
    // Whatever became of the restore, the working database is opened again.
    emit sp_SQListOpen_signals();
    const bool open = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).isOpen();
    if (error == Backup::Error::None) {
        // Written when the restore happened, into the restored database: an
        // entry left for the message to close could be lost with the program.
        Tool::SaveAuditLog(Tool::Audit::ManualRestore, QStringLiteral("手动恢复数据。"));
        Dialogs::information(this, m_information,
                             open ? tr("恢复成功！") : tr("恢复成功，但数据库未能打开，请重新启动程序！"));
        return;
    }
    qWarning().noquote() << "restore not installed:" << int(error);
    Dialogs::information(this, m_information,
                         open ? tr("恢复失败：数据库未改变！")
                              : tr("恢复失败：数据库未改变，但未能打开，请重新启动程序！"));
}

void SystemSet::tellRestoreRefused(Backup::Error error)
{
    switch (error) {
    case Backup::Error::NotReadable:
        Dialogs::information(this, m_information, tr("恢复失败：无法读取所选文件！"));
        return;
    case Backup::Error::NotDatabase:
        Dialogs::information(this, m_information, tr("恢复失败：所选文件不是数据库文件！"));
        return;
    case Backup::Error::Damaged:
        Dialogs::information(this, m_information, tr("恢复失败：所选数据库文件已损坏或不完整！"));
        return;
    case Backup::Error::WrongTables:
        Dialogs::information(this, m_information, tr("恢复失败：所选文件不是本系统的数据库！"));
        return;
    case Backup::Error::NoAdministrator:
        Dialogs::information(this, m_information, tr("恢复失败：所选数据库中没有能够登录的管理员！"));
        return;
    default:
        Dialogs::information(this, m_information, tr("恢复失败！"));
        return;
    }
}

void SystemSet::pt_Set_clicked()
{
    const QString company = ui->lineEdit_CompanyName->text();
    const int decimals = ui->comboBox_DataNumber->currentText().toInt();
    const QString unit = ui->comboBox_TemperatureUnit->currentText();
    const QString language = ui->comboBox_Language->currentText();
    const QString format = ui->comboBox_Format->currentText();

    if (company != Tool::CorporateName)
        Tool::SaveAuditLog(Tool::Audit::CompanyNameChange, QStringLiteral("修改公司名称。"));
    if (decimals != Tool::TemperatureAccuracy)
        Tool::SaveAuditLog(Tool::Audit::TemperatureAccuracyChange, QStringLiteral("修改温度精度。"));
    if (unit != Tool::TemperatureUnit)
        Tool::SaveAuditLog(Tool::Audit::TemperatureUnitChange, QStringLiteral("修改温度单位。"));
    if (language != Tool::Language)
        Tool::SaveAuditLog(Tool::Audit::LanguageChange, QStringLiteral("修改语言设置。"));
    if (format != Tool::Format)
        Tool::SaveAuditLog(Tool::Audit::ExportFormatChange, QStringLiteral("修改导出格式。"));

    Tool::CorporateName = company;
    Tool::TemperatureAccuracy = decimals;
    Tool::TemperatureUnit = unit;
    Tool::Language = language;
    Tool::Format = format;

    emit sp_Language_signals(Tool::Language);
    Tool::writeSystemSet();
    Dialogs::information(this, m_warning, tr("设置成功！"));
}
