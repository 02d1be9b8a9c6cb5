// Every page of the main window and every dialog, in Chinese and in English,
// on a 1024 x 700 screen under a window manager: each window fits the screen
// with its frame, each control can be reached (by the window's own size or by
// scrolling), each text is shown whole or cut with an ellipsis and whole in a
// tool tip that fits the screen, and no text is in the other language (the
// stored choices shown translated). Dialogs are checked as a user opens them,
// filled; the main window also under a user with a very long name. Every
// translatable text of the sources has its English text. The catalogues are
// the built ones, loaded by the main window as the program loads them.

#include "DataExportFixture.h"
#include "LanguageCheck.h"
#include "LayoutCheck.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "UiSupport.h"
#include "admin/AdminAdd.h"
#include "admin/AdminEdit.h"
#include "admin/Jurisdiction.h"
#include "admin/SystemSet.h"
#include "admin/UserRules.h"
#include "app/Help.h"
#include "app/Login.h"
#include "app/PCR.h"
#include "calibration/CalibrationLinear.h"
#include "calibration/DataExportConfirm.h"
#include "calibration/QWaiting.h"
#include "core/ExitHook.h"
#include "core/Resources.h"
#include "core/Tool.h"
#include "devices/BleBackends.h"
#include "devices/DeviceParameter.h"
#include "probe/ThermistorManual.h"
#include "registers/CyclicFile.h"
#include "registers/CyclicFileAdd.h"
#include "registers/CyclicFileDisplay.h"
#include "registers/LayoutAdd.h"
#include "registers/Standardizer.h"
#include "registers/StandardizerAdd.h"
#include "registers/StandardizerDisplay.h"
#include "registers/ThermistorScan.h"

#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <functional>
#include <memory>

using namespace UiSupport;

namespace {

const char *const kLanguages[] = {"中文", "English"};
const int kPageCount = 9;

Tool::Struct_PCRDevice pcrDevice()
{
    Tool::Struct_PCRDevice d;
    d.Number = "PCR-001";
    d.DeviceName = "TC-96";
    d.DeviceModel = "TC-96G";
    d.SerialNumber = "SN-2024-000123";
    d.Manufacturer = QStringLiteral("某某生物仪器有限公司");
    d.CalibrationMode = QStringLiteral("温度校准");
    d.CalibrationDate = "2026-12-17 10:11:12";
    d.CalibrationCycle = "12";
    d.CertificateNumber = "CAL-2026-0001";
    d.Remarks = QStringLiteral("无");
    return d;
}

Tool::Struct_Electrometer electrometer()
{
    Tool::Struct_Electrometer e;
    e.Number = "EM-001";
    e.DeviceName = QStringLiteral("温度巡检仪");
    e.DeviceModel = "4306A";
    e.Manufacturer = QStringLiteral("某某仪器");
    e.SerialNumber = "SN-4306-01";
    e.CalibrationState = QStringLiteral("正常");
    e.CertificateNumber = "CERT-01";
    e.CalibrationCycle = "12";
    e.Uncertain = "0.05";
    e.SignalMode = "TCP";
    e.IP_COM = "127.0.0.1";
    e.Port_BaudRate = "4001";
    return e;
}

Tool::Struct_Standardizer probeFile()
{
    Tool::Struct_Standardizer r;
    r.Number = "P-001";
    r.Name = QStringLiteral("热敏探头组");
    r.NumberChannels = "2";
    r.TimeDate = "2026-12-17 10:11:12";
    r.ChannelNames = "CH101,CH102";
    r.ChannelNumbers = "101,102";
    r.SensorTypes = QStringLiteral("热敏电阻-2W,热敏电阻-2W");
    r.SensorModels = "R(T),R(T)";
    r.Parameters = "0,0";
    r.Gains = "1,1";
    r.Offsets = "0,0";
    r.B0_R0 = "-4.123456,-4.234567";
    r.B1 = "4000.123,4001.456";
    r.B2 = "0,0";
    r.B3 = "0,0";
    return r;
}

Tool::Struct_CyclicFile cycleFile()
{
    Tool::Struct_CyclicFile c;
    c.Number = "1";
    c.Name = QStringLiteral("标准程序");
    c.StepCount = "2";
    c.TimeDate = "2026-12-17 10:11:12";
    c.Steps = "1,2";
    c.Temperatures = "95,60";
    c.Times = "30,30";
    return c;
}

// A user name as long as a careless entry makes it.
QString longUserName()
{
    return QStringLiteral("W").repeated(300);
}

// Texts that are the same in both languages: the languages' own names,
// formats, the phases, and the data this test stores; Latin units and names
// of the Chinese program.
QStringList keptTexts()
{
    return {QStringLiteral("中文"), "English", "Word", "Excel", "PDF", QStringLiteral("均匀度校准"),
            QStringLiteral("升降温速率校准"), "Fluke", "Vantor", "min", "mbar", "alice",
            // the test's data
            QStringLiteral("某某生物仪器有限公司"), QStringLiteral("温度校准"), QStringLiteral("无"),
            QStringLiteral("温度巡检仪"), QStringLiteral("某某仪器"), QStringLiteral("热敏探头组"),
            QStringLiteral("热敏电阻-2W"), QStringLiteral("标准程序"), QStringLiteral("出生城市？")};
}

// The stored choices: kept in the database as they stand, shown in the
// program's language wherever a window lists them.
QStringList storedChoices()
{
    return QStringList{QStringLiteral("管理员"), QStringLiteral("主管"), QStringLiteral("操作员"),
                       QStringLiteral("正常"), QStringLiteral("锁定"), QStringLiteral("过期"),
                       QStringLiteral("网络"), QStringLiteral("串口"), QStringLiteral("蓝牙"),
                       QStringLiteral("油槽"), QStringLiteral("油槽-R"), QStringLiteral("手动"),
                       QStringLiteral("标准"), QStringLiteral("内校"), QStringLiteral("（模拟）")}
           + Tool::auditLogTypes();
}

// One row per language.
void languageRows()
{
    QTest::addColumn<QString>("language");
    for (const char *language : kLanguages)
        QTest::addRow("%s", language) << QString::fromUtf8(language);
}

bool isEnglish(const QString &language)
{
    return language == QLatin1String("English");
}

// What a user could read in the wrong language on `window`.
QStringList leftovers(QWidget *window, const QString &language)
{
    return LanguageCheck::leftovers(window, isEnglish(language), keptTexts(), storedChoices());
}

// The connection records the dialog is opened with, one per mode; the
// dialog writes back into them, so they outlive it.
DeviceParameter g_network{"4306A", QStringLiteral("网络"), "192.168.1.10", "5980"};
DeviceParameter g_serial{"4306A", QStringLiteral("串口"), "/dev/ttyS0", "9600"};
DeviceParameter g_bluetooth{"TAVRO 4309A", QStringLiteral("蓝牙"), "TAVRO 4309A", QString()};

ThermistorScan *connectionDialog(DeviceParameter &record)
{
    auto *d = new ThermistorScan;
    d->SetDevice(record);
    return d;
}

using Factory = std::function<QWidget *()>;

struct DialogEntry {
    const char *name;
    Factory make;
};

const DialogEntry kDialogs[] = {
    {"Login", [] { return new Login; }},
    {"Help", [] { return new Help; }},
    {"AdminAdd", [] {
         auto *d = new AdminAdd;
         d->SetData(QStringLiteral("管理员"));
         return d;
     }},
    {"AdminEdit", [] {
         auto *d = new AdminEdit;
         d->SetData(QStringLiteral("管理员"), Tool::CurrentUser);
         return d;
     }},
    {"Jurisdiction", [] {
         auto *d = new Jurisdiction;
         d->SetData(Tool::CurrentUser);
         return d;
     }},
    {"CyclicFile", [] { return new CyclicFile; }},
    {"CyclicFileAdd", [] { return new CyclicFileAdd; }},
    {"CyclicFileDisplay", [] {
         auto *d = new CyclicFileDisplay;
         d->SetData(cycleFile());
         return d;
     }},
    {"Standardizer", [] { return new Standardizer; }},
    {"StandardizerAdd", [] { return new StandardizerAdd; }},
    {"StandardizerDisplay", [] {
         auto *d = new StandardizerDisplay;
         d->SetData(probeFile());
         return d;
     }},
    {"ThermistorScan network", [] { return connectionDialog(g_network); }},
    {"ThermistorScan serial", [] { return connectionDialog(g_serial); }},
    {"ThermistorScan Bluetooth", [] { return connectionDialog(g_bluetooth); }},
    {"LayoutAdd", [] { return new LayoutAdd; }},
    {"ThermistorManual", [] { return new ThermistorManual; }},
    {"CalibrationLinear", [] { return new CalibrationLinear; }},
    {"DataExportConfirm", [] { return new DataExportConfirm; }},
    {"DataExportConfirm with 15 probes", [] {
         auto *d = new DataExportConfirm;
         QList<Export::SampleRow> rows;
         const QList<QVector<double>> values = DataExportFixture::twoPlateaus(15);
         for (int i = 0; i < values.size(); ++i)
             rows << Export::SampleRow{DataExportFixture::runStart().addSecs(i), values.at(i)};
         d->SetData(DataExportFixture::run(QStringLiteral("RUN-15"), 15), QStringLiteral("℃"), rows,
                    {{95, 1}, {60, 1}});
         return d;
     }},
    {"QWaiting", [] { return new QWaiting; }},
};

// With PCR_LAYOUT_SHOTS set to a folder, each window checked is saved there
// as a picture, for a look by eye.
void saveShot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("PCR_LAYOUT_SHOTS");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(name + ".png"));
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pages_data();
    void pages();
    void dialogs_data();
    void dialogs();
    void runOpened_data();
    void runOpened();
    void connectionModes_data();
    void connectionModes();
    void languageSwitch_data();
    void languageSwitch();
    void pageDialogs_data();
    void pageDialogs();
    void wellGridTitle_data();
    void wellGridTitle();
    void longUserLoggedIn_data();
    void longUserLoggedIn();
    void everyTextTranslated();

private:
    void openWindow(const QString &language, const QString &user = QStringLiteral("alice"));
    static bool settled(QWidget *window);

    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<PCR> m_window;
    QString m_language;
    QString m_user;
};

void TestLayout::initTestCase()
{
    initPcrResources();
    Tool::setWaitScale(0.001);
    ExitHook::reset();
    ExitHook::setHandler([](int) {});
    // A small screen: 1024 x 700, or a laptop's 1366 x 768.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QVERIFY2(screen.width() <= 1366 && screen.height() <= 768,
             qPrintable(QString("screen %1 x %2").arg(screen.width()).arg(screen.height())));

    m_db = std::make_unique<ScratchDatabase>();
    // An administrator, with every right: each button can be used.
    Tool::Struct_UesrManagement alice = userRow("alice", "secret");
    UserRules::setDefaultRights(alice, alice.Rights);
    QVERIFY(Tool::addUesrManagement(alice));
    QVERIFY(Tool::addPCRDevice(pcrDevice()));
    QVERIFY(Tool::addElectrometer(electrometer()));
    QVERIFY(Tool::addStandardizer(probeFile()));
    QVERIFY(Tool::addCyclicFile(cycleFile()));
    // A user whose name is far longer than any column, with an entry in the
    // audit log.
    QVERIFY(Tool::addUesrManagement(userRow(longUserName(), "secret")));
    QSqlQuery entry;
    entry.prepare("INSERT INTO AuditLog (Time, Operator, Type, Details) VALUES (?, ?, ?, ?)");
    entry.addBindValue("2026-12-17 10:11:12");
    entry.addBindValue(longUserName());
    entry.addBindValue(Tool::getAuditLogType(Tool::Audit::UserLogin));
    entry.addBindValue(QStringLiteral("用户登录。"));
    QVERIFY(entry.exec());
    // The Bluetooth LE thermometer is the demo's fake, found at once.
    Tool::writeSetting(BleBackends::backendKey(), "fake");
    // A stored run of a full probe set, for the data browser.
    DataExportFixture::addRun(DataExportFixture::run(QStringLiteral("RUN-15"), 15, QStringLiteral("1")));
    DataExportFixture::addSamples(QStringLiteral("RUN-15"), QStringLiteral("均匀度校准"),
                                  DataExportFixture::twoPlateaus(15));
    QVERIFY(copyTranslations());
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void TestLayout::cleanupTestCase()
{
    m_window.reset();
    m_dialogs.reset();
}

// The window manager frames a window once it is on the screen; a window that
// has to shrink or move to fit its frame in does so a moment later. False
// when the window was never shown or got no frame.
bool TestLayout::settled(QWidget *window)
{
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    const auto framed = [window] { return LayoutCheck::frameOnScreen(window) != window->geometry(); };
    if (!waitUntil(framed, 2000))
        return false;
    const QRect free = window->screen()->availableGeometry();
    waitUntil([&] { return free.contains(LayoutCheck::frameOnScreen(window)); }, 500);
    // A combo box that adjusts to its contents shrinks itself to its own size
    // 20 ms after its items change, and only its layout's next pass gives it
    // its column back: check what a user sees once that has passed, not the
    // moment in between.
    QTest::qWait(50);
    QApplication::processEvents();
    return true;
}

// One main window per language, opened as the program opens it (its own
// size, shown), so that it loads that language's catalogue itself.
void TestLayout::openWindow(const QString &language, const QString &user)
{
    if (m_window && m_language == language && m_user == user)
        return;
    m_window.reset();
    Tool::writeSetting("SystemSet/Language", language);
    m_window = startLoggedIn(*m_db, user);
    m_language = language;
    m_user = user;
    m_window->show();
    QVERIFY2(settled(m_window.get()), "the main window got no window manager's frame");
}

void TestLayout::pages_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("page");
    for (const char *language : kLanguages)
        for (int page = 0; page < kPageCount; ++page)
            QTest::addRow("%s page %d", language, page) << QString::fromUtf8(language) << page;
}

void TestLayout::pages()
{
    QFETCH(QString, language);
    QFETCH(int, page);
    openWindow(language);
    QVERIFY(m_window);
    m_window->ChangeWidget(page);
    QCOMPARE(m_window->currentIndex(), page);
    QApplication::processEvents();
    QTest::qWait(1);
    saveShot(m_window.get(), QTest::currentDataTag());
    const QStringList problems = LayoutCheck::problems(m_window.get())
                                 + leftovers(m_window.get(), language);
    QVERIFY2(problems.isEmpty(), qPrintable("\n" + problems.join('\n')));
}

void TestLayout::runOpened_data()
{
    languageRows();
}

// The data browser with a run of 15 probes on its chart: every curve's
// legend entry, every axis label.
void TestLayout::runOpened()
{
    QFETCH(QString, language);
    openWindow(language);
    QVERIFY(m_window);
    const int dataPage = 4;
    m_window->ChangeWidget(dataPage);
    QCOMPARE(m_window->currentIndex(), dataPage);
    auto *list = m_window->currentPage()->findChild<QTableWidget *>(QStringLiteral("tableWidget_Data"));
    QVERIFY(list);
    const QList<QTableWidgetItem *> found = list->findItems(QStringLiteral("RUN-15"), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    list->selectRow(found.first()->row());
    emit list->cellDoubleClicked(found.first()->row(), 0);
    QApplication::processEvents();
    QTest::qWait(1);
    // The page grows with the legend; the scroll bar that brings takes its
    // width from the page a moment later.
    auto *area = m_window->findChild<QScrollArea *>(QStringLiteral("scrollArea_Page"));
    QVERIFY(area);
    QTest::qWaitFor([area] { return area->widget()->width() <= area->viewport()->width(); }, 2000);
    saveShot(m_window.get(), QTest::currentDataTag() + QStringLiteral(" run opened"));
    const QStringList problems = LayoutCheck::problems(m_window.get());
    QVERIFY2(problems.isEmpty(), qPrintable("\n" + problems.join('\n')));
}

void TestLayout::dialogs_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("dialog");
    for (const char *language : kLanguages)
        for (int i = 0; i < int(std::size(kDialogs)); ++i)
            QTest::addRow("%s %s", language, kDialogs[i].name) << QString::fromUtf8(language) << i;
}

void TestLayout::dialogs()
{
    QFETCH(QString, language);
    QFETCH(int, dialog);
    openWindow(language);
    QVERIFY(m_window);
    std::unique_ptr<QWidget> window(kDialogs[dialog].make());
    window->show();
    QVERIFY(settled(window.get()));
    saveShot(window.get(), QTest::currentDataTag());
    const QStringList problems = LayoutCheck::problems(window.get())
                                 + leftovers(window.get(), language);
    window->close();
    QVERIFY2(problems.isEmpty(), qPrintable("\n" + problems.join('\n')));
}

void TestLayout::connectionModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("network") << 0 << QStringList{"label_Com", "lineEdit_Com", "label_BaudRate", "lineEdit_BaudRate"};
    QTest::newRow("serial") << 1 << QStringList{"label_Com", "comboBox_Com", "label_BaudRate", "comboBox_BaudRate"};
    QTest::newRow("Bluetooth") << 2 << QStringList{"label_Com", "comboBox_Com"};
}

// The connection dialog shows the fields its mode uses, and only those.
void TestLayout::connectionModes()
{
    QFETCH(int, mode);
    QFETCH(QStringList, fields);
    DeviceParameter *records[] = {&g_network, &g_serial, &g_bluetooth};
    std::unique_ptr<ThermistorScan> dialog(connectionDialog(*records[mode]));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    for (const char *name : {"label_Com", "lineEdit_Com", "comboBox_Com", "label_BaudRate", "lineEdit_BaudRate",
                             "comboBox_BaudRate"}) {
        auto *field = dialog->findChild<QWidget *>(QString::fromLatin1(name));
        QVERIFY2(field, name);
        QCOMPARE(field->isVisible(), fields.contains(QString::fromLatin1(name)));
    }
}

void TestLayout::languageSwitch_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("to English") << QStringLiteral("中文") << "English";
    QTest::newRow("to Chinese") << "English" << QStringLiteral("中文");
}

// Switched on the settings page, the language changes every text of the main
// window at once: toolbar, status bar, the page.
void TestLayout::languageSwitch()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    openWindow(from);
    QVERIFY(m_window);
    // The window is about to speak the other language; the next test opens
    // its own, whatever the checks below find.
    const auto closeWindow = qScopeGuard([this] {
        m_window.reset();
        m_language.clear();
    });
    const int settingsPage = 7;
    m_window->ChangeWidget(settingsPage);
    auto *page = qobject_cast<SystemSet *>(m_window->currentPage());
    QVERIFY(page);
    auto *language = page->findChild<QComboBox *>(QStringLiteral("comboBox_Language"));
    auto *apply = page->findChild<QPushButton *>(QStringLiteral("pushButton_Set"));
    QVERIFY(language && apply);
    language->setCurrentText(to);
    apply->click();
    QApplication::processEvents();
    saveShot(m_window.get(), QTest::currentDataTag());
    const QStringList problems = LayoutCheck::problems(m_window.get())
                                 + leftovers(m_window.get(), to);
    QVERIFY2(problems.isEmpty(), qPrintable("\n" + problems.join('\n')));
}

namespace {

// What a user does on a page or dialog that opens a message, input or file
// dialog; the scripted dialogs answer it (OK or cancel).
struct DialogScenario {
    const char *name;
    std::function<void(PCR *window)> act;
};

QPushButton *button(QWidget *parent, const char *name)
{
    return parent->findChild<QPushButton *>(QString::fromLatin1(name));
}

void onPage(PCR *window, int page, const char *buttonName)
{
    window->ChangeWidget(page);
    if (QPushButton *b = button(window->currentPage(), buttonName))
        b->click();
}

const DialogScenario kScenarios[] = {
    {"forgotten password", [](PCR *) {
         Login login;
         login.findChild<QComboBox *>(QStringLiteral("comboBox_UserName"))->setCurrentText("alice");
         button(&login, "btn_Forget")->click();
     }},
    {"wrong password", [](PCR *) {
         Login login;
         login.findChild<QComboBox *>(QStringLiteral("comboBox_UserName"))->setCurrentText("alice");
         login.findChild<QLineEdit *>(QStringLiteral("lineEdit_UserPassword"))->setText("wrong");
         button(&login, "btn_Login")->click();
     }},
    {"restore", [](PCR *window) { onPage(window, 7, "pushButton_Recovery"); }},
    {"backup folder", [](PCR *window) { onPage(window, 7, "pushButton_Select"); }},
    {"audit report", [](PCR *window) { onPage(window, 6, "pushButton_Download"); }},
    {"delete no user", [](PCR *window) { onPage(window, 5, "pushButton_Delete"); }},
    {"delete no device", [](PCR *window) { onPage(window, 0, "pushButton_Delete"); }},
    {"probe export", [](PCR *) {
         StandardizerDisplay display;
         display.SetData(probeFile());
         button(&display, "pushButton_Export")->click();
     }},
    {"probe import", [](PCR *) {
         StandardizerAdd editor;
         button(&editor, "pushButton_Import")->click();
     }},
    {"exit", [](PCR *window) { window->close(); }},
};

} // namespace

void TestLayout::pageDialogs_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("scenario");
    for (const char *language : kLanguages)
        for (int i = 0; i < int(std::size(kScenarios)); ++i)
            QTest::addRow("%s %s", language, kScenarios[i].name) << QString::fromUtf8(language) << i;
}

// The message, input and file dialogs of the pages, each built as the
// program shows it, with the title, text and filter the page gave it.
void TestLayout::pageDialogs()
{
    QFETCH(QString, language);
    QFETCH(int, scenario);
    openWindow(language);
    QVERIFY(m_window);
    const int before = m_dialogs->seen.size();
    kScenarios[scenario].act(m_window.get());
    const QList<Dialogs::Request> asked = m_dialogs->seen.mid(before);
    QVERIFY2(!asked.isEmpty(), "no dialog was asked for");
    QStringList problems;
    for (const Dialogs::Request &request : asked) {
        std::unique_ptr<QDialog> dialog = Dialogs::build(nullptr, request);
        dialog->show();
        QVERIFY(settled(dialog.get()));
        saveShot(dialog.get(), QTest::currentDataTag() + QStringLiteral(" ") + request.title);
        problems << LayoutCheck::problems(dialog.get())
                 << leftovers(dialog.get(), language);
        dialog->close();
    }
    QVERIFY2(problems.isEmpty(), qPrintable("\n" + problems.join('\n')));
}

void TestLayout::wellGridTitle_data()
{
    languageRows();
}

// The window in which the wells are picked is titled in the program's
// language.
void TestLayout::wellGridTitle()
{
    QFETCH(QString, language);
    openWindow(language);
    LayoutAdd editor;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    button(&editor, "pushButton_OK")->click();
    QWidget *grid = nullptr;
    QVERIFY(waitUntil([&grid] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("CvWindow") && w->isVisible())
                grid = w;
        return grid != nullptr;
    }, 2000));
    const QStringList problems = leftovers(grid, language);
    QVERIFY2(problems.isEmpty(), qPrintable("\n" + problems.join('\n')));
}

void TestLayout::longUserLoggedIn_data()
{
    languageRows();
}

// Logged in under a name far longer than the status bar: the name is cut
// with an ellipsis and whole in a tool tip that fits the screen, and the
// page title keeps its room.
void TestLayout::longUserLoggedIn()
{
    QFETCH(QString, language);
    openWindow(language, longUserName());
    QVERIFY(m_window);
    auto *user = m_window->findChild<QLabel *>(QStringLiteral("label_User"));
    QVERIFY(user);
    QVERIFY2(user->text().contains(QChar(0x2026)), qPrintable(user->text()));
    for (int page : {0, 5, 6}) {
        m_window->ChangeWidget(page);
        QApplication::processEvents();
        saveShot(m_window.get(), QTest::currentDataTag() + QStringLiteral(" long user page %1").arg(page));
        const QStringList problems = LayoutCheck::problems(m_window.get()) + leftovers(m_window.get(), language);
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("page %1\n").arg(page) + problems.join('\n')));
    }
}

// Every text the program marks for translation has an English one, so that
// no message, title or label of the English program is left in Chinese,
// whether or not a test above happens to open it. The texts are taken from
// the sources as the catalogues are made; the English catalogue is the built
// one.
void TestLayout::everyTextTranslated()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString sources = dir.filePath(QStringLiteral("sources.ts"));
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(PCR_LUPDATE), {QStringLiteral("-silent"), QStringLiteral("-locations"),
                                                 QStringLiteral("none"), QStringLiteral(PCR_PROGRAM_SOURCES),
                                                 QStringLiteral("-ts"), sources});
    QVERIFY2(lupdate.waitForFinished(120000), "lupdate did not finish");
    QVERIFY2(lupdate.exitCode() == 0, lupdate.readAll().constData());

    QTranslator english;
    QVERIFY(english.load(QStringLiteral("pcr_en.qm")));
    QFile file(sources);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    static const QRegularExpression chinese(QStringLiteral("[\\x{3000}-\\x{303F}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
    QString context;
    QStringList problems;
    int count = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
            continue;
        }
        if (xml.name() != QLatin1String("message"))
            continue;
        QString source;
        QString comment;
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("source"))
                source = xml.readElementText();
            else if (xml.name() == QLatin1String("comment"))
                comment = xml.readElementText();
            else
                xml.skipCurrentElement();
        }
        ++count;
        if (!source.contains(chinese))
            continue;
        const QString text = english.translate(context.toUtf8().constData(), source.toUtf8().constData(),
                                               comment.isEmpty() ? nullptr : comment.toUtf8().constData());
        if (text.isEmpty())
            problems << QStringLiteral("%1: \"%2\" has no English text").arg(context, source);
        else if (text.contains(chinese))
            problems << QStringLiteral("%1: \"%2\" reads \"%3\" in English").arg(context, source, text);
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY2(count > 500, qPrintable(QString::number(count)));
    QVERIFY2(problems.isEmpty(), qPrintable("\n" + problems.join('\n')));
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
