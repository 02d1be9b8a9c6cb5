#include "app/PCR.h"
#include "ui_PCR.h"

#include "admin/Admin.h"
#include "admin/AuditLog.h"
#include "admin/SystemSet.h"
#include "calibration/Calibration.h"
#include "calibration/CalibrationLinear.h"
#include "calibration/DataExport.h"
#include "core/Backup.h"
#include "core/Clock.h"
#include "core/DatabaseWatch.h"
#include "registers/CyclicFile.h"
#include "widgets/Dialogs.h"
#include "widgets/LongNames.h"
#include "widgets/ScreenFit.h"
#include "registers/Electrometer.h"
#include "core/ExitHook.h"
#include "app/Help.h"
#include "registers/Layout.h"
#include "core/LogHandler.h"
#include "core/SampleStore.h"
#include "core/Schema.h"
#include "app/Login.h"
#include "registers/PCRDevice.h"
#include "registers/Standardizer.h"
#include "core/Tool.h"
#include "widgets/SettingsPage.h"
#include "widgets/TrainingMark.h"
#include "core/WorkerHost.h"
#include "probe/Thermistor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QSplashScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTimer>

#include <iterator>

namespace {

PCR::PageFactory g_pageFactory;

template <typename Page>
QWidget *make(QWidget *parent)
{
    return new Page(parent);
}

// The pages in toolbar order: action, icon ("_grey" marks the open page),
// title and how the page is made.
struct PageEntry {
    QAction *Ui::PCRClass::*action;
    const char *icon;
    const char *title;
    QWidget *(*create)(QWidget *parent);
};

const PageEntry kPages[] = {
    {&Ui::PCRClass::Action_RCRDevice, "RCRDevice", QT_TRANSLATE_NOOP("PCR", "PCR仪设备管理"), make<PCRDevice>},
    {&Ui::PCRClass::Action_Electrometer, "Electrometer", QT_TRANSLATE_NOOP("PCR", "测温仪器管理"), make<Electrometer>},
    {&Ui::PCRClass::Action_Layout, "Layout", QT_TRANSLATE_NOOP("PCR", "布点图设置"), make<Layout>},
    {&Ui::PCRClass::Action_Calibration, "Calibrate", QT_TRANSLATE_NOOP("PCR", "PCR仪设备校准"), make<Calibration>},
    {&Ui::PCRClass::Action_DataExport, "DataExport", QT_TRANSLATE_NOOP("PCR", "数据导出"), make<DataExport>},
    {&Ui::PCRClass::Action_Admin, "Admin", QT_TRANSLATE_NOOP("PCR", "用户管理"), make<Admin>},
    {&Ui::PCRClass::Action_AuditLog, "AuditLog", QT_TRANSLATE_NOOP("PCR", "审计日志"), make<AuditLog>},
    {&Ui::PCRClass::Action_SystemSet, "SystemSet", QT_TRANSLATE_NOOP("PCR", "系统设置"), make<SystemSet>},
    {&Ui::PCRClass::Action_StandardizerCalibration, "Standardizer", QT_TRANSLATE_NOOP("PCR", "探头校准"), make<Thermistor>},
};

const int kPageCount = int(std::size(kPages));

// A page's place in the table, found by its toolbar action, so that a page
// inserted into the table cannot rewire the others.
int pageOf(QAction *Ui::PCRClass::*action)
{
    for (int i = 0; i < kPageCount; ++i) {
        if (kPages[i].action == action)
            return i;
    }
    return -1;
}

const int kSettingsPage = pageOf(&Ui::PCRClass::Action_SystemSet);
const int kCalibrationPage = pageOf(&Ui::PCRClass::Action_Calibration);
const int kBackupPeriodMs = 300000;

QIcon pageIcon(int index, bool open)
{
    return QIcon(QString(":/PCR/Image/%1%2.png").arg(kPages[index].icon, open ? "_grey" : ""));
}

} // namespace

void PCR::setPageFactory(PageFactory factory)
{
    g_pageFactory = std::move(factory);
}

PCR::PCR(QWidget *parent) : QMainWindow(parent), ui(new Ui::PCRClass)
{
    takeTexts();
    ui->setupUi(this);
    // The form's size where the screen allows it; on a smaller screen the
    // window takes the screen, frame and title bar included, and the pages
    // scroll.
    ScreenFit::keepOnScreen(this);

    QSplashScreen splash(QPixmap(":/PCR/Image/Open.png"));
    splash.show();
    splash.repaint();
    Tool::Delay(2000);

    if (!openDatabase()) {
        splash.hide();
        Dialogs::information(nullptr, m_warning, tr("打开数据库失败！"));
        ExitHook::request(ExitHook::DatabaseFailed);
        return;
    }

    ReadBackupSet();
    Tool::readSystemSet();

    loadTranslation(Tool::Language);
    ui->retranslateUi(this);
    TrainingMark::markTitle(this);
    // Taken again now that the translation is in force, so that an English
    // program does not keep Chinese page titles and captions.
    takeTexts();

    setAutoFillBackground(true);
    setPalette(QPalette(QColor(245, 245, 245)));
    splash.hide();

    {
        Login login;
        if (login.exec() != QDialog::Accepted) {
            if (!ExitHook::pending())
                ExitHook::request(ExitHook::LoginCancelled);
            return;
        }
    }

    DeleteLog();

    ui->toolBar->setFont(QFont(QStringLiteral("宋体")));
    ui->toolBar->setMovable(false);
    ui->toolBar->setIconSize(QSize(m_toolBarSize - 30, m_toolBarSize - 30));
    ui->toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    fitToolBarTexts();

    connect(ui->Action_Help, &QAction::triggered, this, &PCR::pt_Help_triggeed);
    connect(ui->Action_Layout, &QAction::triggered, this, &PCR::pt_Layout_triggered);
    connect(ui->Action_Admin, &QAction::triggered, this, &PCR::pt_Admin_triggererd);
    connect(ui->Action_AuditLog, &QAction::triggered, this, &PCR::pt_AuditLog_triggererd);
    connect(ui->Action_SystemSet, &QAction::triggered, this, &PCR::pt_SystemSet_triggered);
    connect(ui->Action_RCRDevice, &QAction::triggered, this, &PCR::pt_PCRDevice_triggererd);
    connect(ui->Action_CyclicFile, &QAction::triggered, this, &PCR::pt_CyclicFile_triggererd);
    connect(ui->Action_DataExport, &QAction::triggered, this, &PCR::pt_DataExport_triggererd);
    connect(ui->Action_Calibration, &QAction::triggered, this, &PCR::pt_Calibration_triggererd);
    connect(ui->Action_Standardizer, &QAction::triggered, this, &PCR::pt_Standardizer_triggererd);
    connect(ui->Action_Electrometer, &QAction::triggered, this, &PCR::pt_Electrometer_triggererd);
    connect(ui->Action_StandardizerCalibration, &QAction::triggered, this,
            &PCR::pt_StandardizerCalibration_triggererd);

    InitStatusBar();
    ChangeWidget(pageOf(&Ui::PCRClass::Action_RCRDevice));

    m_backupTimer = new QTimer(this);
    m_backupTimer->setObjectName("backupTimer");
    connect(m_backupTimer, &QTimer::timeout, this, &PCR::BackupTimer_slots);
    m_backupTimer->start(kBackupPeriodMs);
}

PCR::~PCR()
{
    // Pages may still touch the database while they go.
    delete m_page;
    m_page = nullptr;
    Tool::setDatabaseHeldNotice(nullptr);
    delete m_manualBackups;
    m_manualBackups = nullptr;
    Backup::cancelAll();
    SampleStore::instance().flush();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
}

void PCR::takeTexts()
{
    m_titles.clear();
    for (const PageEntry &page : kPages)
        m_titles << tr(page.title);
    m_information = tr("提示");
    m_warning = tr("警告");
}

void PCR::loadTranslation(const QString &language)
{
    const bool chinese = language == QStringLiteral("中文");
    // Taken out first so that they are not listed twice.
    QCoreApplication::removeTranslator(&m_translator);
    QCoreApplication::removeTranslator(&m_qtTranslator);
    if (!m_translator.load(chinese ? "pcr_zh.qm" : "pcr_en.qm"))
        qDebug() << "translation not loaded for" << language;
    QCoreApplication::installTranslator(&m_translator);
    // Qt's own texts (the standard buttons OK, Cancel, Yes, No, the file
    // dialogs) come from Qt's catalogue; in English they need none.
    if (chinese) {
        if (m_qtTranslator.load(QStringLiteral("qtbase_zh_CN"),
                                QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&m_qtTranslator);
        else
            qDebug() << "Qt's Chinese catalogue qtbase_zh_CN not found";
    }
}

// Long action texts (English ones) would push the last actions behind the
// toolbar's extension arrow: a text wider than an icon and a half goes under
// its icon on two lines, broken at the space nearest its middle, and where
// the buttons still do not fit the screen's width their texts get a smaller
// font, down to a size that stays readable.
void PCR::fitToolBarTexts()
{
    const int largest = 16;
    const int smallest = 12;
    // The window's width on the screen, its frame aside.
    const int room = ScreenFit::room(this).width();
    QFont font = ui->toolBar->font();
    for (int size = largest; size >= smallest; --size) {
        font.setPixelSize(size);
        ui->toolBar->setFont(font);
        breakToolBarTexts();
        if (ui->toolBar->sizeHint().width() <= room)
            break;
    }
}

void PCR::breakToolBarTexts()
{
    const QFontMetrics metrics(ui->toolBar->font());
    const int widest = ui->toolBar->iconSize().width() * 3 / 2;
    for (QAction *action : ui->toolBar->actions()) {
        const QString text = action->text();
        if (metrics.horizontalAdvance(text) <= widest || !text.contains(QLatin1Char(' '))) {
            action->setIconText(text);
            continue;
        }
        int best = -1;
        for (int at = text.indexOf(QLatin1Char(' ')); at >= 0; at = text.indexOf(QLatin1Char(' '), at + 1)) {
            if (best < 0 || qAbs(at - text.size() / 2) < qAbs(best - text.size() / 2))
                best = at;
        }
        action->setIconText(text.left(best) + QLatin1Char('\n') + text.mid(best + 1));
    }
}

void PCR::DeleteLog()
{
    deleteOldLogs(QDir::current(), QDate::currentDate());
}

void PCR::InitStatusBar()
{
    auto *version = new QLabel(this);
    version->setObjectName("label_Version");
    version->setFrameStyle(QFrame::Box | QFrame::Sunken);
    version->setTextFormat(Qt::RichText);
    version->setOpenExternalLinks(true);
    statusBar()->addPermanentWidget(version);
    m_version = version;

    m_pageTitle = new QLabel(this);
    m_pageTitle->setObjectName("label_PageTitle");
    m_pageTitle->setMinimumSize(100, 20);
    statusBar()->addWidget(m_pageTitle);

    m_clock = new QLabel(this);
    m_clock->setObjectName("label_Time");
    m_clock->setMinimumSize(200, 20);
    statusBar()->addWidget(m_clock);
    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName("clockTimer");
    connect(m_clockTimer, &QTimer::timeout, this, &PCR::TimeUpdate_slots);
    m_clockTimer->start(1000);

    m_user = new QLabel(this);
    m_user->setObjectName("label_User");
    m_user->setMinimumSize(200, 20);
    statusBar()->addWidget(m_user);

    m_backupTroubleLabel = new QLabel(this);
    m_backupTroubleLabel->setObjectName("label_BackupTrouble");
    m_backupTroubleLabel->setStyleSheet("color: rgb(200, 0, 0);");
    statusBar()->addWidget(m_backupTroubleLabel);

    m_databaseHeldLabel = new QLabel(this);
    m_databaseHeldLabel->setObjectName("label_DatabaseHeld");
    m_databaseHeldLabel->setStyleSheet("color: rgb(200, 0, 0);");
    m_databaseHeldLabel->hide();
    statusBar()->addWidget(m_databaseHeldLabel);
    // A read met another program's lock: what a page shows may be out of
    // date until the database reads again, however long that lasts.
    Tool::setDatabaseHeldNotice([this] {
        m_databaseHeldLabel->setText(tr("数据库被占用，请稍后再试！"));
        m_databaseHeldLabel->show();
    });
    connect(&DatabaseWatch::instance(), &DatabaseWatch::freed, m_databaseHeldLabel, &QLabel::hide);
    showStatusTexts();
}

// The status bar's texts in the language now in force.
void PCR::showStatusTexts()
{
    if (m_version)
        m_version->setText(tr("<b>Vantor</b> PCR仪校准系统软件 V1.0.0"));
    if (m_pageTitle)
        m_pageTitle->setText(m_titles.value(m_currentIndex));
    if (m_user) {
        // A long name is cut in the middle to about ten wide characters and
        // shown whole in the tool tip, so that it leaves the page title its
        // room on a small screen.
        const QString prefix = tr("当前用户为：");
        const QString name = Tool::CurrentUser.Name;
        m_user->setText(prefix + LongNames::elided(m_user, name, LongNames::widest(m_user) / 2));
        m_user->setToolTip(LongNames::toolTip(prefix + name));
    }
    showBackupTrouble();
}

void PCR::TimeUpdate_slots()
{
    m_clock->setText(QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss"));
}

// The one place that knows every page; each page plugs in here.
QWidget *PCR::createPage(int index)
{
    if (g_pageFactory)
        return g_pageFactory(index, m_titles.value(index), this);
    return kPages[index].create(this);
}

QAction *PCR::pageAction(int index) const
{
    return ui.get()->*(kPages[index].action);
}

bool PCR::pageRunning() const
{
    const auto *host = dynamic_cast<const WorkerHost *>(m_page);
    return host && host->workerAlive();
}

void PCR::ChangeWidget(int index)
{
    if (index < 0 || index >= kPageCount || index == m_currentIndex)
        return;
    if (pageRunning()) {
        Dialogs::information(nullptr, m_information, tr("设备正在运行中，请停止运行！"));
        return;
    }
    if (m_pageTitle)
        m_pageTitle->setText(m_titles.value(index));

    if (m_page) {
        delete ui->scrollArea_Page->takeWidget();
        m_page = nullptr;
        pageAction(m_currentIndex)->setIcon(pageIcon(m_currentIndex, false));
        if (m_currentIndex == kSettingsPage)
            ReadBackupSet();
    }

    QWidget *page = createPage(index);
    if (index == kSettingsPage)
        wireSettingsPage(page);
    // A page never shrinks below what its controls need: on a small screen
    // the page scrolls instead.
    ui->scrollArea_Page->setWidget(page);
    pageAction(index)->setIcon(pageIcon(index, true));
    m_page = page;
    m_currentIndex = index;
}

void PCR::wireSettingsPage(QWidget *page)
{
    auto *settings = qobject_cast<SettingsPage *>(page);
    if (!settings)
        return;   // a stand-in page of the tests
    settings->SetBackups(m_autoBackup, m_backupsCycle, m_backupPath);
    // The restore closes the database: never under a backup being copied.
    if (auto *systemSet = qobject_cast<SystemSet *>(page)) {
        systemSet->SetBusyCheck([] { return Backup::running(); });
        // A manual backup belongs to the window: it ends whatever page is
        // shown by then, and the automatic cycle counts from it.
        if (!m_manualBackups)
            m_manualBackups = new QObject(this);
        systemSet->SetBackupOwner(m_manualBackups, [this](const QDateTime &time) { m_backupTime = time; });
    }
    connect(settings, &SettingsPage::sp_SQListOpen_signals, this, &PCR::SQListOpen_slots);
    connect(settings, &SettingsPage::sp_SQListClose_signals, this, &PCR::SQListClose_slots);
    connect(settings, &SettingsPage::sp_Language_signals, this, &PCR::sp_Language_slots);
}

void PCR::pt_Help_triggeed()
{
    Help help;
    help.show();
    help.exec();
}

void PCR::pt_CyclicFile_triggererd()
{
    CyclicFile dialog;
    dialog.show();
    dialog.exec();
}

void PCR::pt_Standardizer_triggererd()
{
    Standardizer dialog;
    dialog.show();
    dialog.exec();
}

void PCR::pt_PCRDevice_triggererd()
{
    ChangeWidget(pageOf(&Ui::PCRClass::Action_RCRDevice));
}

void PCR::pt_Electrometer_triggererd()
{
    ChangeWidget(pageOf(&Ui::PCRClass::Action_Electrometer));
}

void PCR::pt_Layout_triggered()
{
    ChangeWidget(pageOf(&Ui::PCRClass::Action_Layout));
}

void PCR::pt_Calibration_triggererd()
{
    ChangeWidget(pageOf(&Ui::PCRClass::Action_Calibration));
}

void PCR::pt_DataExport_triggererd()
{
    ChangeWidget(pageOf(&Ui::PCRClass::Action_DataExport));
}

void PCR::pt_Admin_triggererd()
{
    ChangeWidget(pageOf(&Ui::PCRClass::Action_Admin));
}

void PCR::pt_AuditLog_triggererd()
{
    ChangeWidget(pageOf(&Ui::PCRClass::Action_AuditLog));
}

void PCR::pt_SystemSet_triggered()
{
    ChangeWidget(pageOf(&Ui::PCRClass::Action_SystemSet));
}

void PCR::pt_StandardizerCalibration_triggererd()
{
    if (m_currentIndex == kCalibrationPage) {
        Dialogs::information(nullptr, m_warning, tr("校准界面不允许打开设置！"));
        return;
    }
    ChangeWidget(pageOf(&Ui::PCRClass::Action_StandardizerCalibration));
}

void PCR::closeEvent(QCloseEvent *event)
{
    // A worker must never outlive the page it reports to.
    if (pageRunning()) {
        Dialogs::information(nullptr, m_information, tr("设备正在运行中，请停止运行！"));
        event->ignore();
        return;
    }
    // Like every question below, Enter keeps the program running.
    if (Dialogs::question(this, tr("退出程序"), tr("确认退出程序"), QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::No)
        != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    // Every question below is about losing data.
    const QList<CalibrationLinear *> linear = CalibrationLinear::unsaved();
    if (!linear.isEmpty()
        && Dialogs::question(this, tr("退出程序"), tr("样本线性数据尚未保存，退出将丢失这些数据，确认退出程序？"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes) {
        linear.first()->raise();
        linear.first()->activateWindow();
        event->ignore();
        return;
    }
    // What the database could not take yet (samples, records, audit entries)
    // lives only in memory.
    const bool waiting = !SampleStore::instance().flush();
    if (waiting && !confirmUnsavedLoss()) {
        event->ignore();
        return;
    }
    const QString exitEntry = QStringLiteral("退出软件。");
    // The exit entry itself may meet a lock taken a moment ago. It is not
    // left waiting while the loss question is open: written then, it would
    // record an exit that a No calls off.
    if (waiting) {
        Tool::SaveAuditLog(Tool::Audit::UserLogin, exitEntry);
    } else if (const quint64 kept = Tool::SaveWithdrawableAuditLog(Tool::Audit::UserLogin, exitEntry)) {
        Tool::WithdrawAuditLog(kept);
        if (!confirmUnsavedLoss()) {
            event->ignore();
            return;
        }
        Tool::SaveAuditLog(Tool::Audit::UserLogin, exitEntry);
    }
    event->accept();
    // Yes ends the program, also while a window of its own (the linearity
    // entry, say) is still open and would keep the event loop going.
    ExitHook::request(ExitHook::Quit);
}

bool PCR::confirmUnsavedLoss()
{
    return Dialogs::question(this, tr("退出程序"), tr("仍有数据未能保存，退出将丢失这些数据，确认退出程序？"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void PCR::sp_Language_slots(QString language)
{
    loadTranslation(language);
    ui->retranslateUi(this);
    TrainingMark::markTitle(this);
    // Everything the window shows changes language at once: the page titles
    // and captions, and the status bar.
    takeTexts();
    fitToolBarTexts();
    showStatusTexts();
    if (auto *settings = qobject_cast<SettingsPage *>(m_page); settings && m_currentIndex == kSettingsPage)
        settings->retranslateUi();
}

void PCR::ReadBackupSet()
{
    m_autoBackup = Tool::readSetting("Backups/AutoBackup").toBool();
    m_backupsCycle = Tool::readSetting("Backups/BackupsCycle").toInt();
    m_backupPath = Tool::readSetting("Backups/BackupPath").toString();
    m_backupTime = QDateTime::fromString(Tool::readSetting("Backups/BackupTime").toString(),
                                         "yyyy-MM-dd hh:mm:ss");
}

void PCR::BackupTimer_slots()
{
    const QDateTime now = Clock::now();
    // A copy still under way from the last tick is left to finish.
    if (!Backup::isDue(m_autoBackup, m_backupsCycle, m_backupTime, now) || Backup::running())
        return;
    // An empty path would put the copy into the file-system root.
    if (m_backupPath.trimmed().isEmpty() || !QFileInfo(m_backupPath).isDir()) {
        qWarning().noquote() << "备份失败！";
        qWarning().noquote() << "no backup folder:" << m_backupPath;
        setBackupTrouble(BackupTrouble::FolderMissing);
        return;
    }
    const QString file = Backup::fileName(m_backupPath, now);
    Backup::start(file, this, [this, file, now](bool ok, const QString &error) {
        if (!ok) {
            qWarning().noquote() << "备份失败！";
            qWarning().noquote() << error;
            // A failed copy never leaves its target behind: a file of that
            // name was there before.
            setBackupTrouble(QFileInfo::exists(file) ? BackupTrouble::FileExists : BackupTrouble::Failed);
            return;
        }
        qDebug().noquote() << "路径为：" + file;
        m_backupTime = now;
        Tool::writeSetting("Backups/BackupTime", now.toString("yyyy-MM-dd hh:mm:ss"));
        setBackupTrouble(BackupTrouble::None);
    });
}

void PCR::setBackupTrouble(BackupTrouble trouble)
{
    m_backupTrouble = trouble;
    showBackupTrouble();
}

void PCR::showBackupTrouble()
{
    if (!m_backupTroubleLabel)
        return;
    QString text;
    switch (m_backupTrouble) {
    case BackupTrouble::None:
        break;
    case BackupTrouble::FolderMissing:
        text = tr("自动备份失败：备份路径不存在！");
        break;
    case BackupTrouble::FileExists:
        text = tr("自动备份失败：备份文件已存在！");
        break;
    case BackupTrouble::Failed:
        text = tr("自动备份失败！");
        break;
    }
    m_backupTroubleLabel->setText(text);
    m_backupTroubleLabel->setVisible(!text.isEmpty());
}

namespace {

// Whether another program holds the database's lock beyond the connection's
// short wait.
bool heldByAnother(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    return !query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && Tool::isLockError(query.lastError());
}

} // namespace

// Opens PCR.db3 on the default connection and makes sure it can be used; a
// file that is not there is not created (the program creates no tables).
bool PCR::openDatabase(bool heldIsOpen)
{
    QString why;
    if (!QFileInfo::exists("PCR.db3")) {
        why = "PCR.db3 not found";
    } else {
        m_db = QSqlDatabase::addDatabase("QSQLITE");
        m_db.setDatabaseName("PCR.db3");
        m_db.setConnectOptions(Tool::lockWaitOptions());
        if (!m_db.open()) {
            why = m_db.lastError().text();
        } else if (heldIsOpen && heldByAnother(m_db)) {
            // The file that was open a moment ago: the pages say that they
            // could not read, and read once it is free.
            qWarning().noquote() << "PCR.db3 held by another program; opened without the check";
            return true;
        } else {
            Schema::check(m_db, &why);
        }
    }
    if (why.isEmpty())
        return true;
    qWarning().noquote() << "打开数据库失败！" << why;
    m_db.close();
    return false;
}

void PCR::SQListClose_slots()
{
    Backup::cancelAll();
    m_db.close();
}

void PCR::SQListOpen_slots()
{
    // A fresh connection, so the restored file is read rather than cached state.
    Backup::cancelAll();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    if (!openDatabase(true))
        Dialogs::information(nullptr, m_warning, tr("打开数据库失败！"));
}
