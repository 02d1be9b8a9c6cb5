#pragma once
// The settings page: automatic backup (switch, cycle, folder), a manual
// backup, the restore of the database from a chosen file, and the five system
// settings with the language. The main window closes and reopens the
// database around a restore and switches the language on this page's signals.

#include "core/Backup.h"
#include "widgets/SettingsPage.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace Ui {
class SystemSet;
}

// The main window connects to it through SettingsPage, with typed connections.
class SystemSet : public SettingsPage
{
    Q_OBJECT

public:
    explicit SystemSet(QWidget *parent = nullptr);
    ~SystemSet() override;

    void SetBackups(bool autoBackup, int cycle, QString path) override;
    // Re-applies the form's texts after a language switch; the fields keep
    // what they hold.
    void retranslateUi() override;

    // Asked before a restore: true while anything still works on the database
    // (a worker of a page, a backup in progress). A restore is refused then,
    // as it is while the sample store holds writes the database has not
    // taken yet.
    using BusyCheck = std::function<bool()>;
    void SetBusyCheck(BusyCheck busy);

    // A manual backup may end after this page is gone (the user went on to
    // another page): its outcome (Backups/BackupTime, the audit entry, the
    // message) is carried out for `owner`, which outlives the page (the main
    // window); `stored` is told the time of each backup stored. Without an
    // owner the application carries it.
    using BackupStored = std::function<void(const QDateTime &time)>;
    void SetBackupOwner(QObject *owner, BackupStored stored);

    // Signals (from SettingsPage): sp_SQListOpen_signals(),
    // sp_SQListClose_signals(), sp_Language_signals(QString).

public slots:
    void pt_Set_clicked();
    void pt_Backups_clicked();
    void pt_Recovery_clicked();
    void pt_Select_clicked();
    void pt_AutoBackup_clicked();

private:
    void takeTexts();
    // True while a worker, a backup or kept writes still use the database
    // now in use; writes what the sample store keeps first, if it can.
    bool busy() const;
    // Why the chosen file cannot be restored, told before anything closed.
    void tellRestoreRefused(Backup::Error error);

    Ui::SystemSet *ui;
    QString m_backupPath;
    QStringList m_languages;
    QStringList m_decimals;
    QStringList m_units;
    QStringList m_formats;
    QString m_information;
    QString m_warning;
    BusyCheck m_busy;
    QPointer<QObject> m_backupOwner;
    BackupStored m_backupStored;
};
