/*
 * Runs the page that lists the PCR devices with their calibration state and edits one of them in a
 * form. InitForm has to build the table before the first read, as readAll fills it along with the
 * remembered combo values. Adding and modifying collect the form with GetData and go through
 * m_register, whose refresh reads the page again. A row picked in the table is read anew, put in
 * the form by SetData and noted in m_shownNumber for deletion. State and due date are worked out
 * from the stored date and cycle.
 */
#include "registers/PCRDevice.h"
#include "ui_PCRDevice.h"

#include "widgets/NarrowRow.h"
#include "widgets/PageReads.h"
#include "registers/Recalibration.h"

#include <QDateTime>
#include <QRegularExpressionValidator>

namespace {
// Names under which the combo boxes' past entries are kept. Reading and remembering must use the
// same ones, so they are shared and not translated.
const char *const ListDeviceName = "PCR设备名称";
const char *const ListDeviceModel = "PCR设备型号";
const char *const ListManufacturer = "PCR设备制造单位";
const char *const DateMask = "0000-00-00 00:00";
const char *const MinuteFormat = "yyyy-MM-dd hh:mm";
} // namespace

PCRDevice::PCRDevice(QWidget *parent) : QWidget(parent), ui(new Ui::PCRDevice)
{
    m_infoTitle = tr("提示");
    m_warningTitle = tr("警告");
    // Not translated, unlike the states: the chosen text goes into the record, and SetData looks
    // it up again among these entries.
    m_modes = QStringList{QStringLiteral("标准"), QStringLiteral("内校")};
    // The order is fixed, as the result of Recalibration::state serves as the index, for the table
    // and for the combo box.
    m_states = QStringList{tr("未校"), tr("已校"), tr("过期")};
    ui->setupUi(this);
    RegisterTable::setBackground(this);
    // On a small screen, or with English texts, the buttons go under the form.
    NarrowRow::stackWhenNarrow(ui->horizontalLayout_Top, ui->verticalLayout_Operation);

    ui->comboBox_CalibrationMode->addItems(m_modes);
    ui->comboBox_CalibrationState->addItems(m_states);

    describe();
    InitForm();
    m_reads = new PageReads(ui->tableWidget_List, [this] { return readAll(); });
    m_reads->read();
}

bool PCRDevice::readAll()
{
    bool read = RegisterTable::reloadRemembered(ui->comboBox_DeviceName, QString::fromUtf8(ListDeviceName));
    // The call stands left of && so that it runs even after an earlier failure; one failed list
    // does not keep the others from loading.
    read = RegisterTable::reloadRemembered(ui->comboBox_DeviceModel, QString::fromUtf8(ListDeviceModel)) && read;
    read = RegisterTable::reloadRemembered(ui->comboBox_Manufacturer, QString::fromUtf8(ListManufacturer)) && read;
    return UpdateTable() && read;
}

void PCRDevice::describe()
{
    m_register.texts = RegisterActions::instrumentDescription(
        QStringLiteral("PCR设备"), Tool::Audit::PCRDeviceAdd, QStringLiteral("添加数据失败！\n编号或序列号重复。"),
        tr("请先选择设备!"));
    m_register.insert = [](const Tool::Struct_PCRDevice &r) { return Tool::addPCRDevice(r); };
    m_register.update = [](const Tool::Struct_PCRDevice &r) { return Tool::ModifyPCRDevice(r); };
    m_register.erase = [](const QString &number) { return Tool::deletePCRDevice(number); };
    m_register.name = [](const Tool::Struct_PCRDevice &r) { return r.DeviceName; };
    m_register.key = [](const Tool::Struct_PCRDevice &r) { return r.Number; };
    m_register.refresh = [this] { m_reads->read(); };
}

PCRDevice::~PCRDevice()
{
    delete m_table;
    delete ui;
}

void PCRDevice::InitForm()
{
    // The column order must match appendRow in UpdateTable. The key is column 1, the number, which
    // selectedKey returns.
    m_table = new RegisterTable(ui->tableWidget_List,
                                {tr("校准状态"), tr("编号"), tr("设备名称"), tr("设备型号"), tr("序列号"),
                                 tr("制造单位"), tr("校准方式"), tr("校准日期"), tr("校准周期"),
                                 tr("证书编号"), tr("备注")},
                                1);
    ui->lineEdit_CalibrationCycle->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]+$")), this));
    ui->lineEdit_CalibrationDate->setInputMask(QString::fromLatin1(DateMask));
    ui->lineEdit_Stability->setInputMask(QString::fromLatin1(DateMask));
    const QString now = QDateTime::currentDateTime().toString(QString::fromLatin1(MinuteFormat));
    ui->lineEdit_CalibrationDate->setText(now);
    ui->lineEdit_Stability->setText(now);

    RegisterTable::enableByRight(ui->pushButton_Add, QStringLiteral("PCR设备添加"));
    RegisterTable::enableByRight(ui->pushButton_Modify, QStringLiteral("PCR设备修改"));
    RegisterTable::enableByRight(ui->pushButton_Delete, QStringLiteral("PCR设备删除"));
}

QString PCRDevice::stateText(int state) const
{
    return m_states.value(state);
}

bool PCRDevice::UpdateTable()
{
    QList<Tool::Struct_PCRDevice> devices;
    if (!Tool::getPCRDevice(devices, QString()))
        return false;   // the table keeps what it showed; the page says it could not read
    m_table->clear();
    const QDateTime now = QDateTime::currentDateTime();
    for (const Tool::Struct_PCRDevice &d : devices) {
        const int state = Recalibration::state(d.CalibrationDate, d.CalibrationCycle, now);
        const int row = m_table->appendRow({stateText(state), d.Number, d.DeviceName, d.DeviceModel,
                                            d.SerialNumber, d.Manufacturer, d.CalibrationMode,
                                            d.CalibrationDate, d.CalibrationCycle, d.CertificateNumber,
                                            d.Remarks});
        if (state == Recalibration::Expired)
            ui->tableWidget_List->item(row, 0)->setForeground(QColor(255, 0, 0));
    }
    m_table->finishFill();
    return true;
}

void PCRDevice::SetData(Tool::Struct_PCRDevice record)
{
    ui->lineEdit_Number->setText(record.Number);
    ui->lineEdit_SerialNumber->setText(record.SerialNumber);
    ui->lineEdit_CalibrationCycle->setText(record.CalibrationCycle);
    ui->lineEdit_CertificateNumber->setText(record.CertificateNumber);
    // This field carries the remarks in spite of its name, in GetData as well.
    ui->lineEdit_AccuracyGrade->setText(record.Remarks);
    ui->comboBox_DeviceName->setCurrentText(record.DeviceName);
    ui->comboBox_DeviceModel->setCurrentText(record.DeviceModel);
    ui->comboBox_Manufacturer->setCurrentText(record.Manufacturer);
    const int mode = ui->comboBox_CalibrationMode->findText(record.CalibrationMode);
    if (mode >= 0)
        ui->comboBox_CalibrationMode->setCurrentIndex(mode);
    ui->lineEdit_CalibrationDate->setText(record.CalibrationDate);

    const int state = Recalibration::state(record.CalibrationDate, record.CalibrationCycle,
                                           QDateTime::currentDateTime());
    ui->comboBox_CalibrationState->setCurrentIndex(state);
    // The due date is for display: GetData does not read it back.
    const QDateTime due = Recalibration::dueDate(record.CalibrationDate, record.CalibrationCycle);
    ui->lineEdit_Stability->setText(due.isValid() ? due.toString(QString::fromLatin1(MinuteFormat))
                                                  : QString());
}

// Fills the whole record before judging it, and returns 0 when it is complete, 1 without a number,
// 2 without a serial number and 3 without a certificate number; the first one missing wins. The
// callers only ask whether it is 0.
int PCRDevice::GetData(Tool::Struct_PCRDevice &record)
{
    record.Number = ui->lineEdit_Number->text();
    record.DeviceName = ui->comboBox_DeviceName->currentText();
    record.DeviceModel = ui->comboBox_DeviceModel->currentText();
    record.SerialNumber = ui->lineEdit_SerialNumber->text();
    record.Manufacturer = ui->comboBox_Manufacturer->currentText();
    record.CalibrationMode = ui->comboBox_CalibrationMode->currentText();
    record.CalibrationCycle = ui->lineEdit_CalibrationCycle->text();
    record.CertificateNumber = ui->lineEdit_CertificateNumber->text();
    record.Remarks = ui->lineEdit_AccuracyGrade->text();

    // The calibration date belongs to the calibration runs: keep what is stored.
    record.CalibrationDate.clear();
    QList<Tool::Struct_PCRDevice> stored;
    // An empty number has to be kept out, because getPCRDevice would then read every device and
    // the first one's date would be taken. A number not yet stored leaves the date empty, whatever
    // the date field shows.
    if (!record.Number.isEmpty() && Tool::getPCRDevice(stored, record.Number) && !stored.isEmpty())
        record.CalibrationDate = stored.first().CalibrationDate;

    // Told with the operation's outcome.
    m_remembered = RegisterTable::rememberAll({{ui->comboBox_DeviceName, ListDeviceName, record.DeviceName},
                                               {ui->comboBox_DeviceModel, ListDeviceModel, record.DeviceModel},
                                               {ui->comboBox_Manufacturer, ListManufacturer, record.Manufacturer}});

    if (record.Number.isEmpty())
        return 1;
    if (record.SerialNumber.isEmpty())
        return 2;
    if (record.CertificateNumber.isEmpty())
        return 3;
    return 0;
}

void PCRDevice::pt_PCRAdd_clicked()
{
    Tool::Struct_PCRDevice record;
    const bool valid = GetData(record) == 0;
    m_register.add(record, valid, m_remembered);
}

void PCRDevice::pt_PCRModify_clicked()
{
    Tool::Struct_PCRDevice record;
    const bool valid = GetData(record) == 0;
    // The device is the one whose number stands in the form, not the row last clicked.
    m_register.modify(record, valid, m_remembered);
}

void PCRDevice::pt_PCRDelete_clicked()
{
    // Goes by the record last shown, so typing another number into the form does not change what
    // is deleted.
    m_register.remove(m_shownNumber);
}

void PCRDevice::pt_TableWidget_clicked(int, int)
{
    const QString number = m_table->selectedKey();
    // Without a key the read below would return every device and the form would end with the last.
    if (number.isEmpty())
        return;
    QList<Tool::Struct_PCRDevice> devices;
    Tool::getPCRDevice(devices, number);
    for (const Tool::Struct_PCRDevice &d : devices) {
        SetData(d);
        // Set only once the record is in the form, so a read that finds nothing leaves the
        // previous device as the one to delete.
        m_shownNumber = number;
        m_register.viewed(d);
    }
}
