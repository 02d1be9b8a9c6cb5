/*
 * Runs the point-by-point dialog: it connects the instruments, takes one temperature point per
 * button press, and for calibration fits the points and saves the coefficients to the probe's
 * record. After construction SetMode must choose between calibration and verification, since it
 * loads the probe record and creates the drivers that "连接" opens. Exchanges with the instruments
 * run on m_Worker, one at a time; the worker's functions report by signals, and the slots change
 * the buttons and m_Progress. Closing is refused while the worker is alive, and otherwise stores
 * the progress and releases the drivers.
 */
#include "probe/ThermistorManual.h"
#include "ui_ThermistorManual.h"

#include "devices/Instruments.h"
#include "probe/ProbeChannels.h"
#include "probe/SimulatedRun.h"
#include "probe/ThermistorFit.h"
#include "probe/ThermistorSettings.h"
#include "widgets/DatabaseTrouble.h"
#include "widgets/Dialogs.h"

#include <QCloseEvent>
#include <QDebug>

#include <cmath>

ThermistorManual::ThermistorManual(QWidget *parent) : QDialog(parent), ui(new Ui_ThermistorManual)
{
    m_InfoTitle = tr("提示");
    m_WarnTitle = tr("警告");
    ui->setupUi(this);
    setModal(true);
    // Entry i of both lists belongs to point i + 1. Loops index them up to ProbeMaxPoints, so both
    // need at least that many entries, as does the slot table below.
    m_Edits = {ui->lineEdit_1, ui->lineEdit_2, ui->lineEdit_3, ui->lineEdit_4, ui->lineEdit_5,
               ui->lineEdit_6, ui->lineEdit_7, ui->lineEdit_8, ui->lineEdit_9};
    m_Buttons = {ui->pushButton_1, ui->pushButton_2, ui->pushButton_3, ui->pushButton_4, ui->pushButton_5,
                 ui->pushButton_6, ui->pushButton_7, ui->pushButton_8, ui->pushButton_9};
    // Must precede SetMode, which takes the probe name, the stored points and the instrument names
    // from what is loaded here.
    ReadSettings();

    // Connected without a type, so a signal emitted on another thread is queued to the dialog's
    // thread, where widgets may be changed.
    connect(this, &ThermistorManual::PlainTextEdit_signals, this, &ThermistorManual::PlainTextEdit_slots);
    connect(this, &ThermistorManual::MessageBox_signals, this, &ThermistorManual::MessageBox_slots);
    connect(this, &ThermistorManual::Opened_signals, this, &ThermistorManual::Opened_slots);
    connect(this, &ThermistorManual::Closed_signals, this, &ThermistorManual::Closed_slots);
    connect(this, &ThermistorManual::Collected_signals, this, &ThermistorManual::Collected_slots);
    void (ThermistorManual::*pointSlots[])() = {
        &ThermistorManual::pt_1_clicked, &ThermistorManual::pt_2_clicked, &ThermistorManual::pt_3_clicked,
        &ThermistorManual::pt_4_clicked, &ThermistorManual::pt_5_clicked, &ThermistorManual::pt_6_clicked,
        &ThermistorManual::pt_7_clicked, &ThermistorManual::pt_8_clicked, &ThermistorManual::pt_9_clicked};
    for (int i = 0; i < ProbeMaxPoints; ++i)
        connect(m_Buttons[i], &QPushButton::clicked, this, pointSlots[i]);
    connect(ui->pushButton_Open, &QPushButton::clicked, this, &ThermistorManual::pt_Open_clicked);
    connect(ui->pushButton_Count, &QPushButton::clicked, this, &ThermistorManual::pt_Count_clicked);

    // GetDevice, finish and the destructor give up the drivers through m_Worker.release(), so this
    // hook is the one place that says what happens to them.
    m_Worker.onRelease([this] { Instruments::releaseBench(m_Criteria, m_Collection, m_Field); });
    // startWorker disables "计算" for the length of an exchange; this brings back the permitted
    // state instead of enabling it in verification too.
    connect(&m_Worker, &PageWorker::finished, this, [this] { ui->pushButton_Count->setEnabled(m_CountAllowed); });
}

ThermistorManual::~ThermistorManual()
{
    // Done while ui still exists, because work and slots of this dialog refer to its widgets.
    m_Worker.release();
    delete ui;
}

void ThermistorManual::ReadSettings()
{
    const ThermistorSettings s = ThermistorSettings::load();
    m_FieldParameter = s.field;
    m_CriteriaParameter = s.criteria;
    m_CollectionParameter = s.collection;
    // The constants of the standard sensor are packed into one channel record here, and
    // therad_Open sends it to the standard once the links are open.
    ProbeChannels::StandardSensor sensor;
    sensor.channel = s.number;
    sensor.mode = s.mode;
    sensor.R0 = s.R0;
    sensor.A4 = s.A4;
    sensor.B4 = s.B4;
    sensor.A = s.A;
    sensor.B = s.B;
    sensor.C = s.C;
    sensor.D = s.D;
    m_CriteriaChannel = ProbeChannels::criteriaRecord(sensor);
    m_Progress = s.progress;
}

void ThermistorManual::WriteSettings()
{
    m_Progress.store();
}

// When the probe record or an instrument is not to be had, the dialog stays up with "连接" disabled
// and shows no stored points.
void ThermistorManual::SetMode(bool verification)
{
    m_Verification = verification;
    if (!GetChannelFile() || !GetDevice()) {
        ui->pushButton_Open->setEnabled(false);
        return;
    }
    const QStringList &temperatures = m_Progress.of(kind()).temperatures;
    // More stored points than edits would index past m_Edits, so such a progress is not shown;
    // Opened_slots turns it down as well.
    if (temperatures.size() <= ProbeMaxPoints) {
        for (int i = 0; i < temperatures.size(); ++i)
            m_Edits[i]->setText(temperatures.at(i));
        // Kept as a flag and not just on the button, because the finished handler needs it after
        // each exchange.
        if (!m_Verification)
            m_CountAllowed = true;
        ui->pushButton_Count->setEnabled(m_CountAllowed);
    }
}

// The probe is the one the stored points belong to, not a fresh choice, so that new points and the
// fit go to the same record. An empty owner is refused before the database is asked.
bool ThermistorManual::GetChannelFile()
{
    QList<Tool::Struct_Standardizer> list;
    if (m_Progress.owner.isEmpty() || !Tool::getStandardizerName(list, m_Progress.owner) || list.isEmpty()) {
        Dialogs::information(this, m_InfoTitle, tr("获取通道文件错误！"));
        return false;
    }
    m_Standardizer = list.first();
    return true;
}

// A null m_Criteria is a valid result when the chosen standard has no make function; point() then
// asks the user for the temperature. A missing bath or acquisition unit is always a failure.
bool ThermistorManual::GetDevice()
{
    // Comes first because the pointers are overwritten below.
    releaseDevices();
    m_Standard = Instruments::find(InstrumentRole::Standard, m_CriteriaParameter.Name);
    if (m_Standard && !Instruments::usable(*m_Standard)) {
        Dialogs::information(this, m_InfoTitle, tr("本机没有蓝牙适配器！"));
        return false;
    }
    m_Field = Instruments::makeBath(m_FieldParameter.Name);
    m_Collection = Instruments::makeAcquisitionUnit(m_CollectionParameter.Name);
    // The standard is given the bath driver, so the bath has to be made before it.
    m_Criteria = Instruments::makeStandard(m_CriteriaParameter.Name, m_Field);
    // Every standard but "手动" is an instrument to read.
    if (!m_Field || !m_Collection || !m_Standard || (m_Standard->make && !m_Criteria)) {
        Dialogs::information(this, m_InfoTitle, tr("设备获取失败！"));
        return false;
    }
    return true;
}

// When the bath is itself the standard, its link must be opened, initialised and closed along with
// the others; otherwise this dialog does not open m_Field.
bool ThermistorManual::bathIsStandard() const
{
    return m_Standard && m_Standard->link == InstrumentLink::Bath;
}

void ThermistorManual::releaseDevices()
{
    m_Worker.release();
}

// Calibration reads ohms, because the fit takes the logarithm of a resistance; verification reads
// ℃, to compare with the standard directly. The unit is set on a copy, so m_ProbeChannels stays as
// built. An empty list fails without reaching the instrument.
bool ThermistorManual::SetCollection(bool Resistance)
{
    // The records were built from the probe file when "连接" was pressed.
    QList<Struct_Channel> records = m_ProbeChannels;
    for (Struct_Channel &record : records)
        record.Unit = Resistance ? QStringLiteral("Ohm") : QStringLiteral("℃");
    return !records.isEmpty() && m_Collection->SetChannels(records);
}

bool ThermistorManual::startWorker(std::function<void()> body)
{
    // One exchange with the instruments at a time.
    if (m_Worker.alive())
        return false;
    // "计算" would find the progress in the middle of a change.
    ui->pushButton_Count->setEnabled(false);
    // The number handed to the body is dropped, since the result signals of this dialog carry
    // none.
    return m_Worker.start([body = std::move(body)](quint64) { body(); });
}

void ThermistorManual::pt_Open_clicked()
{
    if (m_Worker.alive())
        return;
    // The button's text is the record of the connection: Opened_slots sets "关闭" after success and
    // Closed_slots sets "连接" again. Both sides use tr, so the comparison holds in a translated
    // interface.
    if (ui->pushButton_Open->text() == tr("连接")) {
        QString error;
        // Filled before the worker starts, because SetCollection and therad_Collection read the
        // list from there.
        if (!ProbeChannels::probeRecords(m_Standardizer, !m_Verification, m_ProbeChannels, error)) {
            Dialogs::information(this, m_InfoTitle, tr(error.toUtf8().constData()));
            return;
        }
        // Stays disabled until Opened_slots runs, which keeps a second press from starting another
        // connection.
        ui->pushButton_Open->setEnabled(false);
        if (SimulatedRun::simulatedStandard(m_CriteriaParameter))
            emit PlainTextEdit_signals(tr("标准器为内置模拟温度计，不是真实的测量！"));
        startWorker([this] { therad_Open(); });
        SimulatedRun::recordStart(m_Verification ? QStringLiteral("开始手动验证") : QStringLiteral("开始手动校准"),
                                  m_Standardizer.Name, m_CriteriaParameter);
    } else {
        ui->pushButton_Open->setEnabled(false);
        for (QPushButton *b : m_Buttons)
            b->setEnabled(false);
        startWorker([this] { therad_Close(); });
    }
}

// Runs on the worker. An empty message means that everything so far succeeded, and later stages
// are skipped once it holds a text: links first, then the bath and the acquisition channels, then
// the standard's channel. If the acquisition unit does not open, for example, the standard is not
// tried.
void ThermistorManual::therad_Open()
{
    const bool bathStandard = bathIsStandard();
    // What Open was tried on is closed again after a failure: a driver may
    // hold a link (or half of one) that its IsOpen does not own up to.
    QList<Device *> tried;
    const auto open = [&tried](Device *device, const DeviceParameter &p) {
        if (!tried.contains(device))
            tried << device;
        return device->Open(p.Mode, p.IP, p.Port);
    };
    QString message;
    if (!open(m_Collection, m_CollectionParameter)) {
        message = QStringLiteral("采集设备打开失败!");
    } else if (bathStandard && !open(m_Field, m_FieldParameter)) {
        message = QStringLiteral("温场设备打开失败!");
    } else if (m_Criteria) {
        const DeviceParameter &p = m_CriteriaParameter;
        // Bluetooth gets up to six attempts, this one and five in the loop, with a wait before
        // each repeat; other modes get one.
        bool opened = open(m_Criteria, p);
        // Time for the thermometer to answer: training does not shorten it.
        // A dialog that goes meanwhile does not wait for the remaining tries.
        const std::atomic_bool &stop = m_Worker.stopFlag();
        for (int i = 0; !opened && p.Mode == Device::modeBluetooth() && i < 5 && !stop; ++i) {
            Tool::DelayForAnswer(1000);
            // The flag may have been set during the wait, so it is looked at again before another
            // attempt.
            if (!stop)
                opened = open(m_Criteria, p);
        }
        if (!opened)
            message = QStringLiteral("温度标准打开失败!");
    }
    if (message.isEmpty()) {
        emit PlainTextEdit_signals(tr("设备连接成功！"));
        if (bathStandard && !m_Field->Init())
            message = QStringLiteral("温场设备设置失败!");
        else if (!SetCollection(!m_Verification))
            message = QStringLiteral("采集设备设置失败!");
        else
            emit PlainTextEdit_signals(tr("采集设备设置成功！"));
    }
    if (message.isEmpty()) {
        // With a typed standard there is nothing to set, and the step counts as done.
        if (m_Criteria && !m_Criteria->SetChannel(m_CriteriaChannel))
            message = QStringLiteral("标准器设置失败!");
        else
            emit PlainTextEdit_signals(tr("标准器设置成功！"));
    }
    if (!message.isEmpty()) {
        // So that the next "连接" starts from the beginning instead of
        // failing at the first link left open.
        for (Device *device : qAsConst(tried))
            device->Close();
    }
    // Sent after success and failure alike, because "连接" stays disabled until the slot has run.
    emit Opened_signals(message.isEmpty(), message);
}

void ThermistorManual::Opened_slots(bool ok, QString message)
{
    ui->pushButton_Open->setEnabled(true);
    if (!ok) {
        MessageBox_slots(m_InfoTitle, message);
        return;
    }
    const int m = m_Progress.of(kind()).done();
    if (m > ProbeMaxPoints) {
        MessageBox_slots(m_InfoTitle, QStringLiteral("数据异常!"));
        return;
    }
    ui->pushButton_Open->setText(tr("关闭"));
    for (int i = 0; i < ProbeMaxPoints; ++i) {
        // With three points stored, buttons 1 to 3 read "重采" and button 4 reads "采集"; these four
        // are enabled and the later ones are not, so no gap can arise.
        m_Buttons[i]->setText(i < m ? tr("重采") : tr("采集"));
        m_Buttons[i]->setEnabled(i <= m);
    }
}

// Started from the button while it reads "关闭", that is after a successful opening. The bath is
// closed under the same condition under which it was opened.
void ThermistorManual::therad_Close()
{
    m_Collection->Close();
    if (bathIsStandard())
        m_Field->Close();
    if (m_Criteria)
        m_Criteria->Close();
    emit PlainTextEdit_signals(tr("设备断开成功！"));
    emit Closed_signals();
}

void ThermistorManual::Closed_slots()
{
    ui->pushButton_Open->setText(tr("连接"));
    ui->pushButton_Open->setEnabled(true);
    for (QPushButton *b : m_Buttons)
        b->setEnabled(false);
}

// The buttons count from 1, while point() and the progress lists count from 0.
void ThermistorManual::pt_1_clicked() { point(0); }
void ThermistorManual::pt_2_clicked() { point(1); }
void ThermistorManual::pt_3_clicked() { point(2); }
void ThermistorManual::pt_4_clicked() { point(3); }
void ThermistorManual::pt_5_clicked() { point(4); }
void ThermistorManual::pt_6_clicked() { point(5); }
void ThermistorManual::pt_7_clicked() { point(6); }
void ThermistorManual::pt_8_clicked() { point(7); }
void ThermistorManual::pt_9_clicked() { point(8); }

// Checks the request and, for a manual standard, gets the temperature before the worker starts,
// since a dialog cannot be shown from there. The reading itself is left to therad_Collection.
void ThermistorManual::point(int index)
{
    if (m_Worker.alive() || index < 0 || index >= ProbeMaxPoints)
        return;
    // Points are kept in order: a point may be taken again, or be the next.
    if (index > m_Progress.of(kind()).done())
        return;
    bool typed = false;
    double value = 0;
    if (!m_Criteria) {
        bool ok = false;
        const QString text = Dialogs::getText(this, tr("标准"), tr("请输入标准温度："), QLineEdit::Normal,
                                              QStringLiteral("0.1"), &ok);
        if (!ok)
            return;
        bool number = false;
        value = text.trimmed().toDouble(&number);
        // A "nan" passes both range comparisons, as they are false for it, so the finite check is
        // needed beside them.
        if (!number || !std::isfinite(value) || value < -120 || value > 3000) {
            Dialogs::information(this, m_InfoTitle, tr("请输入-120到3000之间的温度！"));
            return;
        }
        // Rounded to the four decimals that are stored, so the verdict uses the same number as the
        // saved point: 25.123456 becomes 25.1235.
        value = QString::number(value, 'f', 4).toDouble();
        typed = true;
    }
    // Nothing can be pressed until Collected_slots enables the buttons again, which is why the
    // worker must end with its signal in failure too.
    for (QPushButton *b : m_Buttons)
        b->setEnabled(false);
    ui->pushButton_Open->setEnabled(false);
    startWorker([this, index, typed, value] { therad_Collection(index, typed, value); });
}

// Reads the standard first, then the probe channels. The number of values must match
// m_ProbeChannels, because an unusable value is reported under the channel name at the same index.
// A failing branch falls through to the last line, whose index -1 means that there is nothing to
// store.
void ThermistorManual::therad_Collection(int index, bool typed, double typedValue)
{
    const int k = index + 1;
    double t = typedValue;
    QStringList values;
    // typed is true exactly when m_Criteria is null, so testing it first keeps the null pointer
    // from being used.
    if (!typed && (!m_Criteria->ReadTemperature(t) || !std::isfinite(t))) {
        emit MessageBox_signals(QStringLiteral("提示"), QStringLiteral("标准温度获取失败!"));
    } else if (!m_Collection->ReadValues(values) || values.size() != m_ProbeChannels.size()) {
        emit MessageBox_signals(QStringLiteral("提示"), QStringLiteral("采集器数据获取失败!"));
    } else if (const int bad = ProbeChannels::firstUnusableValue(values, !m_Verification); bad >= 0) {
        // Not stored: the fit could not use it, and the point can be taken again.
        emit MessageBox_signals(QStringLiteral("提示"),
                                tr("通道%1读数无效：%2").arg(m_ProbeChannels.at(bad).Channel, values.at(bad)));
    } else {
        // The point keeps this text, while the verdict below uses t itself, which for an
        // instrument's reading has not been rounded.
        const QString text = QString::number(t, 'f', 4);
        QString account = QStringLiteral("\n温度点") + QString::number(k) + QStringLiteral(":");
        for (int i = 0; i < values.size(); ++i)
            account += QStringLiteral("\n标准温度：") + text + QStringLiteral("  通道") + QString::number(i + 1)
                       + QStringLiteral("：") + values.at(i);
        emit PlainTextEdit_signals(account);
        if (m_Verification) {
            for (int i = 0; i < values.size(); ++i)
                emit PlainTextEdit_signals(ThermistorFit::manualJudgement(i + 1, t, values.at(i)));
        }
        // The worker leaves m_Progress alone; the slot makes the change, so the dialog's thread
        // has no rival writer.
        emit Collected_signals(index, text, values);
        return;
    }
    emit Collected_signals(-1, QString(), QStringList());
}

void ThermistorManual::Collected_slots(int index, QString temperature, QStringList values)
{
    ProbeKindProgress &progress = m_Progress.of(kind());
    if (index >= 0) {
        // point() let through an index up to done(), and no other exchange could run since. With
        // three points, index 1 replaces the second and index 3 is appended as the fourth, so
        // appending lands at the index asked for.
        if (index < progress.done()) {
            progress.temperatures[index] = temperature;
            progress.points[index] = values;
        } else {
            progress.append(temperature, values);
        }
        // Stored after each point, so that earlier readings do not depend on the dialog being
        // closed in order.
        m_Progress.store(kind());
        qDebug() << "通道数据：" << progress.temperatures;
        qDebug() << "通道数据：" << values;
        m_Edits[index]->setText(temperature);
        m_Buttons[index]->setText(tr("重采"));
    }
    ui->pushButton_Open->setEnabled(true);
    // Counted after the append, so the next button opens up: with four points, buttons 1 to 5 are
    // enabled. After a failed reading the count is unchanged and the same point can be tried
    // again.
    const int m = progress.done();
    for (int i = 0; i < ProbeMaxPoints; ++i)
        m_Buttons[i]->setEnabled(i <= m);
}

void ThermistorManual::pt_Count_clicked()
{
    if (m_Worker.alive())
        return;
    const ProbeKindProgress &progress = m_Progress.calibration;
    // The curve has four coefficients, so fewer points cannot determine it.
    if (progress.done() < ThermistorFit::Terms) {
        Dialogs::information(this, m_InfoTitle, tr("温度点数不许少于4个！"));
        return;
    }
    ThermistorFit::Coefficients fit;
    // The coefficients go to the record held in m_Standardizer, so the points must belong to that
    // very probe; the owner is compared before anything is computed.
    if (m_Progress.owner != m_Standardizer.Name
        || !ThermistorFit::fitProgress(progress.temperatures, progress.points, m_Standardizer.NumberChannels, fit)) {
        Dialogs::warning(this, m_WarnTitle, tr("数据错误，校准失败!"));
        return;
    }
    for (int c = 0; c < fit.B0.size(); ++c) {
        const QString channel = QStringLiteral("通道") + QString::number(c + 1);
        PlainTextEdit_slots(QStringLiteral("\n") + channel + QStringLiteral(":"));
        PlainTextEdit_slots(channel + QStringLiteral(" B0:") + fit.B0.at(c));
        PlainTextEdit_slots(channel + QStringLiteral(" B1:") + fit.B1.at(c));
        PlainTextEdit_slots(channel + QStringLiteral(" B2:") + fit.B2.at(c));
        PlainTextEdit_slots(channel + QStringLiteral(" B3:") + fit.B3.at(c));
    }
    qDebug().noquote() << "B0 = " + fit.B0.join(',');
    qDebug().noquote() << "B1 = " + fit.B1.join(',');
    qDebug().noquote() << "B2 = " + fit.B2.join(',');
    qDebug().noquote() << "B3 = " + fit.B3.join(',');
    // Each argument holds one coefficient for the whole probe, comma-separated in channel order:
    // for two channels the B0 text is the value of channel 1, a comma, and that of channel 2.
    if (!Tool::ModifyStandardizer(m_Standardizer.Number, fit.B0.join(','), fit.B1.join(','), fit.B2.join(','),
                                  fit.B3.join(','))) {
        Dialogs::warning(this, m_WarnTitle, DatabaseTrouble::changeFailedText(tr("保存数据失败!")));
        return;
    }
    // The page need not offer a fit of these points any more.
    m_Progress.unsavedFit = false;
}

void ThermistorManual::PlainTextEdit_slots(QString text)
{
    ui->plainTextEdit_Data->appendPlainText(text);
}

void ThermistorManual::MessageBox_slots(QString title, QString text)
{
    // The worker sends source texts, which are translated here; tr returns a text it has no
    // translation for unchanged, so composed messages come through as well.
    Dialogs::information(this, tr(title.toUtf8().constData()), tr(text.toUtf8().constData()));
}

bool ThermistorManual::refuseWhileWorking()
{
    if (!m_Worker.alive())
        return false;
    Dialogs::information(this, m_InfoTitle, tr("设备正在运行中！"));
    return true;
}

// Can run twice for one closing, because QDialog::closeEvent rejects a visible dialog and so comes
// back through done(). Both steps have to bear being repeated.
void ThermistorManual::finish()
{
    // pt_Count_clicked changes m_Progress after a saved fit without storing it, so that change is
    // handed on here.
    WriteSettings();
    releaseDevices();
}

// Escape, the close button and every other way out end here or in
// closeEvent: none of them may leave a reading without its dialog.
void ThermistorManual::done(int result)
{
    // Returning without calling the base class keeps the dialog open, and the caller gets no
    // result yet.
    if (refuseWhileWorking())
        return;
    finish();
    QDialog::done(result);
}

void ThermistorManual::closeEvent(QCloseEvent *event)
{
    if (refuseWhileWorking()) {
        // An event left accepted would let the window close although the exchange still runs.
        event->ignore();
        return;
    }
    finish();
    QDialog::closeEvent(event);
}
