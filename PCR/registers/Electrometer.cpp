/*
 * Keeps the list of thermometers: the form is read into a record, checked, and handed to
 * m_register, which stores it and has the page read again. Opening a row goes the other way, from
 * the database into the form. The connection test runs in a detached thread that shares only
 * m_scan with the page and reports back through its finished signal. Widgets are touched in the
 * GUI thread alone, so the thread gets its settings as copies and returns plain texts.
 */
#include "registers/Electrometer.h"
#include "ui_Electrometer.h"

#include "widgets/Dialogs.h"
#include "widgets/NarrowRow.h"
#include "widgets/PageReads.h"
#include "devices/ConnectionTest.h"
#include "devices/LinkMode.h"

#include <QDateTime>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>

#include <thread>

namespace {
// These names are the keys under which the remembered entries of the three combo boxes are kept;
// readAll() and GetData() must use the same ones.
const char *const ListDeviceName = "测温仪设备名称";
const char *const ListDeviceModel = "测温仪设备型号";
const char *const ListManufacturer = "测温仪设备制造单位";
// Factory address of an acquisition unit on the local network, unless the
// settings name another (as the connection dialog reads them).
const char *const DefaultAddress = "192.168.1.100";
const char *const DefaultAddressKey = "Device/DefaultIP";
const char *const ValidityFormat = "yyyy-MM-dd hh:mm";
const char *const DefaultPort = "5980";
} // namespace

Electrometer::Electrometer(QWidget *parent) : QWidget(parent), ui(new Ui::Electrometer)
{
    m_infoTitle = tr("提示");
    m_warningTitle = tr("警告");
    m_modes = QStringList{QString::fromUtf8(LinkMode::Network), QString::fromUtf8(LinkMode::Serial)};
    m_states = QStringList{QStringLiteral("正常"), QStringLiteral("过期")};
    m_baudRates = QStringList{QStringLiteral("4800"),  QStringLiteral("9600"),  QStringLiteral("14400"),
                              QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("56000"),
                              QStringLiteral("57600"), QStringLiteral("115200")};
    ui->setupUi(this);
    RegisterTable::setBackground(this);
    // On a small screen, or with English texts, the buttons go under the form.
    NarrowRow::stackWhenNarrow(ui->horizontalLayout_Top);
    // The worker holds a reference too and may be the last to let go. deleteLater() leaves the
    // deletion to the event loop of the thread the object lives in, instead of destroying it in
    // the worker.
    m_scan = std::shared_ptr<ElectrometerScan>(new ElectrometerScan,
                                               [](ElectrometerScan *scan) { scan->deleteLater(); });
    // The signal comes from the worker, so Qt queues it and scanFinished() runs in the GUI thread.
    // The connection ends with the page, so a late result reaches no deleted widget.
    connect(m_scan.get(), &ElectrometerScan::finished, this, &Electrometer::scanFinished);

    // The refresh set here uses m_reads only when it is called, so it may be installed before
    // m_reads exists.
    describe();
    InitTable();

    const QString address = Tool::readSetting(QString::fromLatin1(DefaultAddressKey)).toString().trimmed();
    // A setting that is missing or holds only blanks falls back to the factory address.
    ui->lineEdit_Com->setText(address.isEmpty() ? QString::fromLatin1(DefaultAddress) : address);
    ui->lineEdit_BaudRate->setText(QString::fromLatin1(DefaultPort));
    ui->lineEdit_BaudRate->setMaxLength(6);
    ui->comboBox_Communication->addItems(m_modes);
    ui->comboBox_CalibrationState->addItems(m_states);

    m_reads = new PageReads(ui->tableWidget_List, [this] { return readAll(); });
    // The first read needs the table from InitTable(), because UpdateTable() fills it.
    m_reads->read();
    connect(this, &Electrometer::MessageBox_signals, this, &Electrometer::MessageBox_slots);
}

bool Electrometer::readAll()
{
    bool read = RegisterTable::reloadRemembered(ui->comboBox_DeviceName, QString::fromUtf8(ListDeviceName));
    // The call stands left of && so that it runs even when an earlier list failed; the other way
    // round, one failure would skip the remaining lists. The result is true only when all four
    // reads succeeded.
    read = RegisterTable::reloadRemembered(ui->comboBox_DeviceModel, QString::fromUtf8(ListDeviceModel)) && read;
    read = RegisterTable::reloadRemembered(ui->comboBox_Manufacturer, QString::fromUtf8(ListManufacturer)) && read;
    return UpdateTable() && read;
}

Electrometer::~Electrometer()
{
    delete m_table;
    delete ui;
}

void Electrometer::describe()
{
    m_register.texts = RegisterActions::instrumentDescription(
        QStringLiteral("测温仪"), Tool::Audit::ElectrometerAdd, QStringLiteral("添加数据失败！\n编号或名称重复。"),
        tr("请先选择设备"));
    m_register.insert = [](const Tool::Struct_Electrometer &r) { return Tool::addElectrometer(r); };
    m_register.update = [](const Tool::Struct_Electrometer &r) { return Tool::ModifyElectrometer(r); };
    m_register.erase = [](const QString &number) { return Tool::deleteElectrometer(number); };
    m_register.name = [](const Tool::Struct_Electrometer &r) { return r.DeviceName; };
    m_register.key = [](const Tool::Struct_Electrometer &r) { return r.Number; };
    m_register.refresh = [this] { m_reads->read(); };
}

bool Electrometer::workerAlive() const
{
    // The worker clears this flag before it emits finished, so it can be false while the scan
    // button is still waiting for scanFinished().
    return m_scan->running;
}

namespace {

// The date field is as wide as any date in it needs, whatever its digits: the
// layout would otherwise give it just what today's date takes.
void keepDateWhole(QLineEdit *edit)
{
    // Applies the style sheet first; otherwise the width would be measured with a font the field
    // does not end up using.
    edit->ensurePolished();
    const QFontMetrics metrics(edit->font());
    // In a proportional font the digits differ in width, so the widest one stands for all twelve.
    int digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = qMax(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    const QString mask = QStringLiteral("0000-00-00 00:00");
    const int digits = mask.count(QLatin1Char('0'));
    const QString separators = QString(mask).remove(QLatin1Char('0'));
    // A line edit keeps 2 px on each side of its text, inside its frame.
    const int frame = 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) + 4;
    const QMargins margins = edit->textMargins();
    // With digits 8 px wide, separators of 20 px together, a 1 px frame and no margins this gives
    // 96 + 20 + 6 + 2 = 124 px.
    edit->setMinimumWidth(digits * digit + metrics.horizontalAdvance(separators) + frame + margins.left()
                          + margins.right() + 2);
}

} // namespace

void Electrometer::InitTable()
{
    // UpdateTable() fills the cells by position, so a column added or moved here must change there
    // as well.
    m_table = new RegisterTable(ui->tableWidget_List,
                                {tr("编号"), tr("设备名称"), tr("设备型号"), tr("制造单位"), tr("设备序列号"),
                                 tr("校准状态"), tr("证书编号"), tr("校准周期"), tr("不确定度"),
                                 tr("通讯方式"), tr("Ip地址/端口号"), tr("端口号/波特率")});
    // A 0 in the mask allows a digit but does not demand one, so the field can be left empty or
    // half filled; readValidity() sorts that out.
    ui->lineEdit_CalibrationCycle->setInputMask(QStringLiteral("0000-00-00 00:00"));
    ui->lineEdit_CalibrationCycle->setText(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    keepDateWhole(ui->lineEdit_CalibrationCycle);

    RegisterTable::enableByRight(ui->pushButton_Add, QStringLiteral("测温仪添加"));
    RegisterTable::enableByRight(ui->pushButton_Modify, QStringLiteral("测温仪修改"));
    RegisterTable::enableByRight(ui->pushButton_Delete, QStringLiteral("测温仪删除"));
    RegisterTable::enableByRight(ui->pushButton_Scan, QStringLiteral("通信设置"));
}

void Electrometer::cb_Communication_clicked(QString mode)
{
    const bool serial = mode == QString::fromUtf8(LinkMode::Serial);
    // An unknown mode leaves the fields as they are instead of being taken for one of the two.
    if (!serial && mode != QString::fromUtf8(LinkMode::Network))
        return;
    ui->label_Com->setText(serial ? tr("串口号：") : tr("IP地址："));
    ui->label_BaudRate->setText(serial ? tr("波特率：") : tr("端口号："));
    ui->lineEdit_Com->setVisible(!serial);
    ui->lineEdit_BaudRate->setVisible(!serial);
    ui->comboBox_Com->setVisible(serial);
    ui->comboBox_BaudRate->setVisible(serial);
    if (serial) {
        // Filled anew on each change to serial, so ports plugged in since then appear. Without
        // clearing, every change would add the entries once more.
        ui->comboBox_Com->clear();
        ui->comboBox_BaudRate->clear();
        ui->comboBox_Com->addItems(Tool::getSerialPortNames());
        ui->comboBox_BaudRate->addItems(m_baudRates);
    }
}

bool Electrometer::UpdateTable()
{
    QList<Tool::Struct_Electrometer> instruments;
    // An empty number asks for all instruments, while pt_TableWidget_clicked() passes one number
    // to get a single record.
    if (!Tool::getElectrometer(instruments, QString()))
        return false;   // the table keeps what it showed; the page says it could not read
    QList<QStringList> rows;
    for (const Tool::Struct_Electrometer &e : instruments)
        rows.append({e.Number, e.DeviceName, e.DeviceModel, e.Manufacturer, e.SerialNumber,
                     e.CalibrationState, e.CertificateNumber, e.CalibrationCycle, e.Uncertain,
                     e.SignalMode, e.IP_COM, e.Port_BaudRate});
    m_table->fill(rows);
    return true;
}

// Fills the record from the form and returns 0, or the code of the first check that fails: 1 for
// the number, 2 for the device name, 3 for the serial number, then InvalidValidity. The record is
// filled in every case, but callers may store it only on 0.
int Electrometer::GetData(Tool::Struct_Electrometer &record)
{
    record.Number = ui->lineEdit_Number->text();
    record.DeviceName = ui->comboBox_DeviceName->currentText();
    record.DeviceModel = ui->comboBox_DeviceModel->currentText();
    record.Manufacturer = ui->comboBox_Manufacturer->currentText();
    record.SerialNumber = ui->lineEdit_SerialNumber->text();
    record.CalibrationState = ui->comboBox_CalibrationState->currentText();
    record.CertificateNumber = ui->lineEdit_CertificateNumber->text();
    // Read here because it fills the record, yet judged last: a missing number is reported before
    // a wrong date.
    const bool validityRead = readValidity(ui->lineEdit_CalibrationCycle->text(), record.CalibrationCycle);
    record.Uncertain = ui->lineEdit_Uncertain->text();
    record.SignalMode = ui->comboBox_Communication->currentText();
    // The same two columns hold address and port for a network unit, and port name and baud rate
    // for a serial one, so SignalMode is needed to read them back.
    if (record.SignalMode == QString::fromUtf8(LinkMode::Network)) {
        record.IP_COM = ui->lineEdit_Com->text();
        record.Port_BaudRate = ui->lineEdit_BaudRate->text();
    } else {
        record.IP_COM = ui->comboBox_Com->currentText();
        record.Port_BaudRate = ui->comboBox_BaudRate->currentText();
    }

    // Told with the operation's outcome.
    m_remembered = RegisterTable::rememberAll({{ui->comboBox_DeviceName, ListDeviceName, record.DeviceName},
                                               {ui->comboBox_DeviceModel, ListDeviceModel, record.DeviceModel},
                                               {ui->comboBox_Manufacturer, ListManufacturer, record.Manufacturer}});

    // The checks follow rememberAll(), so it has run for an incomplete record too, and its result
    // goes along with the register call.
    if (record.Number.isEmpty())
        return 1;
    if (record.DeviceName.isEmpty())
        return 2;
    if (record.SerialNumber.isEmpty())
        return 3;
    if (!validityRead)
        return InvalidValidity;
    return 0;
}

// The masked field shows its separators even when nothing was typed. The
// validity is stored as "yyyy-MM-dd hh:mm" or not at all; a date without a
// time counts from midnight. False for anything that is no such date.
bool Electrometer::readValidity(const QString &text, QString &stored)
{
    QString digits = text;
    // Leaves only the digits, so an untouched field, which still returns its separators, counts as
    // empty and valid.
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    stored.clear();
    if (digits.isEmpty())
        return true;
    // Stays invalid unless twelve digits (date and time) or eight (date alone) form a real date.
    // Ten digits match neither case, and 30 February fails in the conversion; both return false
    // with stored left empty.
    QDateTime when;
    if (digits.size() == 12)
        when = QDateTime::fromString(digits, QStringLiteral("yyyyMMddhhmm"));
    else if (digits.size() == 8)
        when = QDateTime(QDate::fromString(digits, QStringLiteral("yyyyMMdd")), QTime(0, 0));
    if (!when.isValid())
        return false;
    stored = when.toString(QString::fromLatin1(ValidityFormat));
    return true;
}

void Electrometer::pt_Add_clicked()
{
    Tool::Struct_Electrometer record;
    const int code = GetData(record);
    // Told here because the register learns only whether the record is complete, not which check
    // failed. The codes 1 to 3 reach it as false.
    if (code == InvalidValidity)
        Dialogs::information(nullptr, m_warningTitle, tr("有效期不是有效的日期！"));
    else
        m_register.add(record, code == 0, m_remembered);
}

void Electrometer::pt_Modify_clicked()
{
    Tool::Struct_Electrometer record;
    const int code = GetData(record);
    // The same split as when adding: a wrong date never reaches the register.
    if (code == InvalidValidity)
        Dialogs::information(nullptr, m_warningTitle, tr("有效期不是有效的日期！"));
    else
        m_register.modify(record, code == 0, m_remembered);
}

void Electrometer::pt_Delete_clicked()
{
    // Deletes the record last loaded into the form by its stored number, even if the number field
    // has been edited since.
    m_register.remove(m_shownNumber);
}

void Electrometer::pt_TableWidget_clicked(int, int)
{
    const QString number = m_table->selectedKey();
    if (number.isEmpty())
        return;
    QList<Tool::Struct_Electrometer> instruments;
    Tool::getElectrometer(instruments, number);
    // Also covers a failed read and a record deleted in the meantime; the form and m_shownNumber
    // then keep the previous instrument.
    if (instruments.isEmpty())
        return;
    const Tool::Struct_Electrometer e = instruments.first();

    ui->lineEdit_Number->setText(e.Number);
    ui->lineEdit_SerialNumber->setText(e.SerialNumber);
    ui->lineEdit_CertificateNumber->setText(e.CertificateNumber);
    ui->lineEdit_CalibrationCycle->setText(e.CalibrationCycle);
    ui->lineEdit_Uncertain->setText(e.Uncertain);
    ui->comboBox_DeviceName->setCurrentText(e.DeviceName);
    ui->comboBox_DeviceModel->setCurrentText(e.DeviceModel);
    ui->comboBox_Manufacturer->setCurrentText(e.Manufacturer);
    ui->comboBox_CalibrationState->setCurrentText(e.CalibrationState);
    // The mode comes before the port and rate, since cb_Communication_clicked() empties and
    // refills the serial lists and would undo a choice made earlier.
    ui->comboBox_Communication->setCurrentText(e.SignalMode);
    if (e.SignalMode == QString::fromUtf8(LinkMode::Network)) {
        ui->lineEdit_Com->setText(e.IP_COM);
        ui->lineEdit_BaudRate->setText(e.Port_BaudRate);
    } else if (e.SignalMode == QString::fromUtf8(LinkMode::Serial)) {
        const int port = ui->comboBox_Com->findText(e.IP_COM);
        // A stored port that is not listed gives -1, which would blank the box; the current entry
        // is kept instead.
        if (port >= 0)
            ui->comboBox_Com->setCurrentIndex(port);
        const int rate = ui->comboBox_BaudRate->findText(e.Port_BaudRate);
        if (rate >= 0)
            ui->comboBox_BaudRate->setCurrentIndex(rate);
    }

    m_shownNumber = number;
    m_register.viewed(e);
}

void Electrometer::pt_Scan_clicked()
{
    // One test at a time, because the worker uses the driver inside the shared scan.
    if (m_scan->running)
        return;
    const QString mode = ui->comboBox_Communication->currentText();
    QString address, port;
    if (mode == QString::fromUtf8(LinkMode::Network)) {
        address = ui->lineEdit_Com->text();
        port = ui->lineEdit_BaudRate->text();
    } else {
        address = ui->comboBox_Com->currentText();
        port = ui->comboBox_BaudRate->currentText();
    }
    ui->pushButton_Scan->setEnabled(false);
    // Set before the thread starts, so a second click already finds it. begin() comes before the
    // start as well, so the worker's end() cannot overtake it.
    m_scan->running = true;
    DetachedWorkers::begin();
    // The thread gets its own copies of the texts and of the shared pointer, so the scan and its
    // driver outlive a page closed during the test.
    std::thread(&Electrometer::therad_Scan, m_scan, mode, address, port).detach();
}

void Electrometer::therad_Scan(std::shared_ptr<ElectrometerScan> scan, QString mode, QString address,
                               QString port)
{
    // Source texts only: the page translates them in the GUI thread.
    const char *title = nullptr;
    const char *text = nullptr;
    // Blocks this worker, not the window, until the test has an outcome.
    const ConnectionTestResult result = testConnection(scan->driver, mode, address, port);
    switch (result.outcome) {
    case ConnectionTestResult::Identified:
        // QT_TR_NOOP only marks the text for translation and returns it unchanged; scanFinished()
        // looks it up.
        title = QT_TR_NOOP("提示");
        text = QT_TR_NOOP("测试成功！");
        break;
    case ConnectionTestResult::OpenFailed:
        title = QT_TR_NOOP("警告");
        text = QT_TR_NOOP("设备连接失败！");
        break;
    case ConnectionTestResult::NoSerialNumber:
        title = QT_TR_NOOP("警告");
        text = QT_TR_NOOP("获取序列号失败！");
        break;
    }
    // Cleared once the driver is no longer needed and before the signal, so whoever handles
    // finished can start the next test.
    scan->running = false;
    emit scan->finished(QString::fromUtf8(title), QString::fromUtf8(text), result.serialNumber);
    // Balances begin() from pt_Scan_clicked() and moves the reference out, so this function holds
    // none when it returns.
    DetachedWorkers::end(std::move(scan));
}

void Electrometer::scanFinished(QString title, QString text, QString serialNumber)
{
    // The button was enabled when the test was started, so this restores its state and gives no
    // new right.
    ui->pushButton_Scan->setEnabled(true);
    // A test without a serial number leaves the typed one in place.
    if (!serialNumber.isEmpty()) {
        ui->lineEdit_SerialNumber->setText(serialNumber);
        // Shows a long number from its beginning instead of its end.
        ui->lineEdit_SerialNumber->setCursorPosition(0);
    }
    // tr() looks up the source text as UTF-8 bytes, so the texts are converted back; the
    // temporaries live until the whole statement is done.
    emit MessageBox_signals(tr(title.toUtf8().constData()), tr(text.toUtf8().constData()));
}

void Electrometer::MessageBox_slots(QString title, QString text)
{
    Dialogs::information(nullptr, title, text);
}
