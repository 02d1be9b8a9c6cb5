#pragma once
// The main window. Its constructor runs the whole start-up (splash, database,
// settings, translation, login); afterwards it shows one page at a time,
// switched by the toolbar, backs the database up on a timer and closes and
// reopens the database around a restore.
//
// The settings page (index 7) is a SettingsPage (widgets/SettingsPage.h): the
// window hands it the backup settings and connects to its signals with typed
// connections.

#include <QDateTime>
#include <QMainWindow>
#include <QSqlDatabase>
#include <QStringList>
#include <QTranslator>

#include <functional>
#include <memory>

class QLabel;
class QTimer;

namespace Ui {
class PCRClass;
}

class PCR : public QMainWindow
{
    Q_OBJECT

public:
    explicit PCR(QWidget *parent = nullptr);
    ~PCR() override;

    void ChangeWidget(int index);
    void InitStatusBar();
    void ReadBackupSet();
    void DeleteLog();

    int currentIndex() const { return m_currentIndex; }
    QWidget *currentPage() const { return m_page; }

    // Test seam: builds the pages in place of the real ones (for example
    // stand-ins with a running worker); an empty function restores them.
    using PageFactory = std::function<QWidget *(int index, const QString &title, QWidget *parent)>;
    static void setPageFactory(PageFactory factory);

public slots:
    void pt_Help_triggeed();
    void pt_Layout_triggered();
    void pt_Admin_triggererd();
    void pt_AuditLog_triggererd();
    void pt_SystemSet_triggered();
    void pt_PCRDevice_triggererd();
    void pt_CyclicFile_triggererd();
    void pt_DataExport_triggererd();
    void pt_Calibration_triggererd();
    void pt_Standardizer_triggererd();
    void pt_Electrometer_triggererd();
    void pt_StandardizerCalibration_triggererd();
    void TimeUpdate_slots();
    void SQListOpen_slots();
    void SQListClose_slots();
    void BackupTimer_slots();
    void sp_Language_slots(QString language);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *createPage(int index);
    void wireSettingsPage(QWidget *page);
    bool pageRunning() const;
    QAction *pageAction(int index) const;
    // heldIsOpen: a file that another program holds counts as opened (it is
    // read once that program lets go); at the start it counts as a failure.
    bool openDatabase(bool heldIsOpen = false);
    void loadTranslation(const QString &language);
    void takeTexts();
    // Asks whether to end the program although the sample store still holds
    // writes; true to end it.
    bool confirmUnsavedLoss();
    void fitToolBarTexts();
    void breakToolBarTexts();
    // The automatic backup's trouble, shown in the status bar until a backup
    // succeeds: a timer's failure must reach the user without a box that
    // would stop anything, a calibration run least of all.
    enum class BackupTrouble { None, FolderMissing, FileExists, Failed };
    void setBackupTrouble(BackupTrouble trouble);
    void showBackupTrouble();
    void showStatusTexts();

    std::unique_ptr<Ui::PCRClass> ui;
    QTranslator m_translator;
    QTranslator m_qtTranslator;   // Qt's own texts in the chosen language
    QSqlDatabase m_db;

    QStringList m_titles;
    QString m_information;
    QString m_warning;

    int m_toolBarSize = 80;
    int m_currentIndex = -1;
    QWidget *m_page = nullptr;

    QLabel *m_version = nullptr;
    QLabel *m_pageTitle = nullptr;
    QLabel *m_clock = nullptr;
    QLabel *m_user = nullptr;
    QLabel *m_backupTroubleLabel = nullptr;
    QLabel *m_databaseHeldLabel = nullptr;   // shown for a while after a read met another program's lock
    BackupTrouble m_backupTrouble = BackupTrouble::None;
    QTimer *m_clockTimer = nullptr;
    QTimer *m_backupTimer = nullptr;
    // What a manual backup reports to when it ends, whatever page is shown;
    // gone before the window cancels the copies as it closes, so that a
    // copy cut off by the exit shows no message.
    QObject *m_manualBackups = nullptr;

    bool m_autoBackup = false;
    int m_backupsCycle = 0;
    QString m_backupPath;
    QDateTime m_backupTime;
};
