// Every page of the main window and every dialog, in Chinese and in English,
// on a 1024 x 700 screen: each window fits the screen, each control can be
// reached (by the window's own size or by scrolling) and each text is shown
// whole. The catalogues are the built ones, loaded by the main window as the
// program loads them.

#include "DataExportFixture.h"
#include "LayoutCheck.h"
#include "TestDatabase.h"
#include "TestSupport.h"
#include "UiSupport.h"
#include "admin/AdminAdd.h"
#include "admin/AdminEdit.h"
#include "admin/Jurisdiction.h"
#include "app/Help.h"
#include "app/Login.h"
#include "app/PCR.h"
#include "calibration/CalibrationLinear.h"
#include "calibration/DataExportConfirm.h"
#include "calibration/QWaiting.h"
#include "core/ExitHook.h"
#include "core/Resources.h"
#include "core/Tool.h"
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
#include <QScrollArea>
#include <QTableWidget>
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

using Factory = std::function<QWidget *()>;

struct DialogEntry {
    const char *name;
    Factory make;
};

const DialogEntry kDialogs[] = {
    {"Login", [] { return new Login; }},
    {"Help", [] { return new Help; }},
    {"AdminAdd", [] { return new AdminAdd; }},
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
    {"ThermistorScan", [] { return new ThermistorScan; }},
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

private:
    void openWindow(const QString &language);

    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<PCR> m_window;
    QString m_language;
};

void TestLayout::initTestCase()
{
    initPcrResources();
    Tool::setWaitScale(0.001);
    ExitHook::reset();
    ExitHook::setHandler([](int) {});
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QVERIFY2(screen == QSize(1024, 700), qPrintable(QString("screen %1 x %2")
                                                        .arg(screen.width()).arg(screen.height())));

    m_db = std::make_unique<ScratchDatabase>();
    QVERIFY(Tool::addUesrManagement(userRow("alice", "secret")));
    QVERIFY(Tool::addPCRDevice(pcrDevice()));
    QVERIFY(Tool::addElectrometer(electrometer()));
    QVERIFY(Tool::addStandardizer(probeFile()));
    QVERIFY(Tool::addCyclicFile(cycleFile()));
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

// One main window per language, opened as the program opens it (its own
// size, shown), so that it loads that language's catalogue itself.
void TestLayout::openWindow(const QString &language)
{
    if (m_window && m_language == language)
        return;
    m_window.reset();
    Tool::writeSetting("SystemSet/Language", language);
    m_window = startLoggedIn(*m_db);
    m_language = language;
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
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
    const QStringList problems = LayoutCheck::problems(m_window.get());
    QVERIFY2(problems.isEmpty(), qPrintable("\n" + problems.join('\n')));
}

void TestLayout::runOpened_data()
{
    QTest::addColumn<QString>("language");
    for (const char *language : kLanguages)
        QTest::addRow("%s", language) << QString::fromUtf8(language);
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
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QApplication::processEvents();
    saveShot(window.get(), QTest::currentDataTag());
    const QStringList problems = LayoutCheck::problems(window.get());
    window->close();
    QVERIFY2(problems.isEmpty(), qPrintable("\n" + problems.join('\n')));
}

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
