#include "calibration/Calibration.h"
#include "ui_Calibration.h"

#include "calibration/CalibrationForm.h"
#include "calibration/CalibrationLinear.h"
#include "calibration/ChartView.h"
#include "calibration/SamplingSchedule.h"
#include "devices/Collection4306A.h"
#include "widgets/ScrollColumn.h"
#include "widgets/Dialogs.h"
#include "widgets/TrainingMark.h"
#include "core/SampleStore.h"

#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QRegExpValidator>
#include <QScrollArea>
#include <QScrollBar>

namespace {

const char *const TimeLongFormat = "HH时mm分ss秒";
const char *const RecordTimeFormat = "yyyy-MM-dd hh:mm:ss";
const char *const SampleTimeFormat = "yyyy-MM-dd hh:mm:ss.zzz";

std::function<Collection *()> &collectionFactory()
{
    static std::function<Collection *()> factory;
    return factory;
}

// Each combo item carries the key of its record (a cycle file: its name) as
// its data; the shown text "key--model--serial" is never cut apart again, so a
// "--" inside a stored field cannot make the page pick another record.
QString keyOf(const QComboBox *combo)
{
    return combo->currentIndex() < 0 ? QString() : combo->currentData().toString();
}

// Hands the sampler's events to the page through queued signals; the
// worker itself never touches the page's widgets, chart or database.
class PageEvents : public SamplingEvents
{
public:
    PageEvents(Calibration *page, const SamplingJob &job, const QString &info, const QString &warn)
        : m_page(page), m_job(job), m_info(info), m_warn(warn)
    {
    }

    void samplingStarted(const QDateTime &) override {}

    void channelFailed(const QString &channel) override { m_failedChannel = channel; }

    void sample(int, const QDateTime &time, const QStringList &values) override
    {
        emit m_page->SampleOut_signals(m_job.run, m_job.name, m_job.model, time, values);
    }

    void ended(SamplingEnd end, int readings) override
    {
        const qulonglong run = m_job.run;
        switch (end) {
        case SamplingEnd::OpenFailed:
            emit m_page->SendOut_signals(run, Calibration::CodeMessage, m_warn,
                                         Calibration::tr("连接设备失败！"));
            emit m_page->SendOut_signals(run, Calibration::CodeDeviceFailed, QString(), QString());
            break;
        case SamplingEnd::SetupFailed:
            emit m_page->SendOut_signals(run, Calibration::CodeMessage, m_warn,
                                         Calibration::tr("测温仪异常，关闭！"));
            emit m_page->SendOut_signals(run, Calibration::CodeDeviceFailed, QString(), QString());
            break;
        case SamplingEnd::Covered:
            emit m_page->SendOut_signals(run, Calibration::CodeMessage, m_info,
                                         Calibration::tr("校准停止!"));
            emit m_page->SendOut_signals(run, Calibration::CodeCovered, QString(), QString());
            break;
        case SamplingEnd::Stopped:
            emit m_page->SendOut_signals(run, Calibration::CodeStopped, QString::number(readings),
                                         QString());
            break;
        case SamplingEnd::CommFailure:
            emit m_page->SendOut_signals(run, Calibration::CodeCommFailure, m_failedChannel, QString());
            break;
        }
    }

private:
    Calibration *m_page;
    const SamplingJob &m_job;
    QString m_info;
    QString m_warn;
    QString m_failedChannel;
};

} // namespace

void Calibration::setCollectionFactory(std::function<Collection *()> factory)
{
    collectionFactory() = std::move(factory);
}

Calibration::Calibration(QWidget *parent)
    : QWidget(parent),
      ui(new Ui_Calibration),
      m_InfoTitle(tr("提示")),
      m_WarnTitle(tr("警告")),
      m_ButtonTexts({tr("开始"), tr("停止"), tr("继续")})
{
    ui->setupUi(this);
    // On the smallest main window the settings column would be squeezed until
    // its fields are unreadable; it scrolls instead.
    auto *settingsScroll = new QScrollArea(this);
    settingsScroll->setFrameShape(QFrame::NoFrame);
    settingsScroll->setWidgetResizable(true);
    settingsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    delete ui->horizontalLayout->replaceWidget(ui->groupBox_Calibration, settingsScroll);
    settingsScroll->setWidget(ui->groupBox_Calibration);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 240, 240));
    setPalette(pal);

    m_Collection = collectionFactory() ? collectionFactory()() : new Collection4306A;
    // The cleared running flag is the worker's stop request.
    m_Worker.onStop([this] { Running = false; });
    m_Worker.onRelease([this] {
        delete m_Collection;
        m_Collection = nullptr;
    });
    connect(&m_Worker, &PageWorker::finished, this, &Calibration::syncPage);
    m_Chart = new ChartView;
    if (QLabel *training = TrainingMark::banner(this))
        ui->verticalLayout_5->addWidget(training);
    ui->verticalLayout_5->addWidget(m_Chart);
    // Storage trouble is told here, not in a box: it comes and goes with
    // the samples, and a box opened from their slot would stack and go stale.
    m_StoreStatus = new QLabel(this);
    m_StoreStatus->setObjectName(QStringLiteral("label_StoreStatus"));
    m_StoreStatus->setWordWrap(true);
    m_StoreStatus->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0);"));
    m_StoreStatus->hide();
    ui->verticalLayout_5->addWidget(m_StoreStatus);

    InitWidget();
    InitComboBox();
    ReadSettings();
    // The settings column is as wide as its texts and entries need (they are
    // longer in English and with long instrument names); the chart takes the
    // rest.
    ScrollColumn::keepWidth(settingsScroll);

    connect(ui->pushButton_StartUp, &QPushButton::clicked, this, &Calibration::pt_StartUp_clicked);
    connect(ui->checkBox_Rate, &QCheckBox::clicked, this, &Calibration::pt_Rate_clicked);
    connect(ui->checkBox_Uniformity, &QCheckBox::clicked, this, &Calibration::pt_Uniformity_clicked);
    connect(this, &Calibration::SendOut_signals, this, &Calibration::SendOut_slots);
    connect(this, &Calibration::SampleOut_signals, this, &Calibration::SampleOut_slots);
    connect(&SampleStore::instance(), &SampleStore::troubleChanged, this, &Calibration::storeTrouble);
    storeTrouble(SampleStore::instance().trouble());
}

Calibration::~Calibration()
{
    WriteSettings();
    m_Worker.release();
    // Left between the phases of a two-phase run: the uniformity samples are
    // stored, and must not stay behind without their run.
    if (m_RunState.handle(Event::KeepFirstPhase) == Action::KeepFirstPhase) {
        qInfo().noquote() << "calibration page left between phases: the first phase is stored as a run";
        m_Linear = false;   // no window out of a page that is going
        keepFirstPhase();
    }
    delete ui;
}

bool Calibration::workerAlive() const
{
    return Running || m_Worker.alive();
}

void Calibration::InitWidget()
{
    ui->lineEdit_Interval->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[0-9.]+$")), ui->lineEdit_Interval));
    ui->lineEdit_AmbientTemperature->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[-0-9.]+$")), ui->lineEdit_AmbientTemperature));
    ui->lineEdit_AmbientHumidity->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("^([0-9]{1,2}|[1][0][0])$")), ui->lineEdit_AmbientHumidity));
    // Up to 1100 mbar, the range of a laboratory barometer: a lab near sea
    // level reads about 1013.
    ui->lineEdit_AmbientPressure->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("^([0-9]{1,3}|10[0-9]{2}|1100)$")), ui->lineEdit_AmbientPressure));
    ui->dateTimeEdit_Time->setMinimumDateTime(QDateTime::currentDateTime());
    ui->label_AmbientTemperature_1->setText(Tool::TemperatureUnit);
    ui->comboBox_Uniformity->setEnabled(false);
    ui->comboBox_Rate->setEnabled(false);
    m_MayStart = Tool::getRights(QStringLiteral("开始校准"));
    syncPage();
}

void Calibration::InitComboBox()
{
    QList<Tool::Struct_PCRDevice> pcr;
    Tool::getPCRDevice(pcr, QString());
    for (const auto &p : pcr)
        ui->comboBox_PCRList->addItem(p.Number + "--" + p.DeviceModel + "--" + p.SerialNumber, p.Number);

    QList<Tool::Struct_Electrometer> meters;
    Tool::getElectrometer(meters, QString());
    for (const auto &m : meters)
        ui->comboBox_ElectrometerList->addItem(m.Number + "--" + m.DeviceModel + "--" + m.SerialNumber, m.Number);

    QList<Tool::Struct_Standardizer> probes;
    Tool::getStandardizer(probes, QString());
    for (const auto &s : probes)
        ui->comboBox_StandardizerList->addItem(s.Number + "--" + s.Name, s.Number);

    QList<Tool::Struct_CyclicFile> cycles;
    Tool::getCyclicFile(cycles, QString());
    for (const auto &c : cycles) {
        const QString item = c.Number + "--" + c.Name;
        ui->comboBox_Uniformity->addItem(item, c.Name);
        ui->comboBox_Rate->addItem(item, c.Name);
        ui->comboBox_Linear->addItem(item, c.Name);
    }

    QList<Tool::Struct_Layout> layouts;
    Tool::getLayout(layouts, QString());
    for (const auto &l : layouts)
        ui->comboBox_Layout->addItem(l.Name, l.Name);
}

void Calibration::ReadSettings()
{
    const QTime timeLong = QTime::fromString(
        Tool::readSetting(QStringLiteral("Calibration/TimeLong")).toString(), TimeLongFormat);
    if (timeLong.isValid())
        ui->timeEdit_Long->setTime(timeLong);
    ui->lineEdit_Interval->setText(Tool::readSetting(QStringLiteral("Calibration/Interval")).toString());
    // Kept with the unit it was typed in: a value typed in ℃ is not read
    // as ℉ after the unit setting has changed.
    ui->lineEdit_AmbientTemperature->setText(
        ambientInUnit(Tool::readSetting(QStringLiteral("Calibration/AmbientTemperature")).toString(),
                      Tool::readSetting(QStringLiteral("Calibration/AmbientTemperatureUnit")).toString(),
                      ui->label_AmbientTemperature_1->text()));
    ui->lineEdit_AmbientHumidity->setText(
        Tool::readSetting(QStringLiteral("Calibration/AmbientHumidity")).toString());
    ui->lineEdit_AmbientPressure->setText(
        Tool::readSetting(QStringLiteral("Calibration/AmbientPressure")).toString());
}

void Calibration::WriteSettings()
{
    Tool::writeSetting(QStringLiteral("Calibration/TimeLong"),
                       ui->timeEdit_Long->time().toString(TimeLongFormat));
    Tool::writeSetting(QStringLiteral("Calibration/Interval"), ui->lineEdit_Interval->text());
    Tool::writeSetting(QStringLiteral("Calibration/AmbientTemperature"),
                       ui->lineEdit_AmbientTemperature->text());
    // The unit the field is in: any unit setting other than ℉ is ℃.
    const QString fahrenheit = QStringLiteral("℉");
    Tool::writeSetting(QStringLiteral("Calibration/AmbientTemperatureUnit"),
                       ui->label_AmbientTemperature_1->text() == fahrenheit ? fahrenheit : QStringLiteral("℃"));
    Tool::writeSetting(QStringLiteral("Calibration/AmbientHumidity"),
                       ui->lineEdit_AmbientHumidity->text());
    Tool::writeSetting(QStringLiteral("Calibration/AmbientPressure"),
                       ui->lineEdit_AmbientPressure->text());
}

void Calibration::pt_Uniformity_clicked()
{
    ui->comboBox_Uniformity->setEnabled(ui->checkBox_Uniformity->isChecked());
}

void Calibration::pt_Rate_clicked()
{
    ui->comboBox_Rate->setEnabled(ui->checkBox_Rate->isChecked());
}

int Calibration::CheckParameter(QString &Message)
{
    Message = tr("数据库获取错误！");
    const QString projectName = ui->lineEdit_ProjectName->text();
    const QString company = ui->lineEdit_Company->text();
    const QString remarks = ui->lineEdit_ProjectRemarks->text();
    const QString intervalText = ui->lineEdit_Interval->text();
    const QString ambientTemperature = ui->lineEdit_AmbientTemperature->text();
    const QString humidity = ui->lineEdit_AmbientHumidity->text();
    const QString pressure = ui->lineEdit_AmbientPressure->text();
    const QString calibrated = ui->lineEdit_Calibrated->text();
    const QString checked = ui->lineEdit_Checked->text();
    m_Interval = intervalText.toDouble();
    m_Linear = ui->checkBox_Linear->isChecked();

    // An empty key would select every row; an empty combo chooses nothing.
    QList<Tool::Struct_PCRDevice> pcr;
    const QString pcrKey = keyOf(ui->comboBox_PCRList);
    if (pcrKey.isEmpty() || !Tool::getPCRDevice(pcr, pcrKey) || pcr.isEmpty())
        return 101;

    QList<Tool::Struct_Electrometer> meters;
    const QString meterKey = keyOf(ui->comboBox_ElectrometerList);
    if (meterKey.isEmpty() || !Tool::getElectrometer(meters, meterKey) || meters.isEmpty())
        return 102;
    m_Electrometer = meters.first();

    const QString checkTime = QDateTime::currentDateTime().toString(RecordTimeFormat);

    QList<Tool::Struct_Standardizer> probes;
    const QString probeKey = keyOf(ui->comboBox_StandardizerList);
    if (probeKey.isEmpty() || !Tool::getStandardizer(probes, probeKey) || probes.isEmpty())
        return 103;
    m_Standardizer = probes.first();

    m_Rate = ui->checkBox_Rate->isChecked();
    const QString rateName = keyOf(ui->comboBox_Rate);
    m_Uniformity = ui->checkBox_Uniformity->isChecked();
    const QString uniformityName = keyOf(ui->comboBox_Uniformity);

    QList<Tool::Struct_Layout> layouts;
    const QString layoutName = keyOf(ui->comboBox_Layout);
    if (layoutName.isEmpty() || !Tool::getLayout(layouts, layoutName) || layouts.isEmpty())
        return 104;
    const Tool::Struct_Layout &layout = layouts.first();
    const Tool::Struct_PCRDevice &device = pcr.first();

    QString ambientCelsius = ambientTemperature;
    Tool::fahrenheitToCelsius(ambientCelsius, 2, false);

    Tool::Struct_Calibration &r = m_Calibration;
    r = Tool::Struct_Calibration();
    r.CalibrationName = projectName;
    r.Company = company;
    r.ProjectRemarks = remarks;
    r.CalibrationDate = checkTime;
    r.Interval = intervalText;
    r.AmbientTemperature = ambientCelsius;
    r.AmbientHumidity = humidity;
    r.AmbientPressure = pressure;
    r.Calibrated = calibrated;
    r.Checked = checked;
    r.PCRDeviceName = device.DeviceName;
    r.PCRDeviceModel = device.DeviceModel;
    r.PCRSerialNumber = device.SerialNumber;
    r.PCRManufacturer = device.Manufacturer;
    r.PCRCertificateNumber = device.CertificateNumber;
    r.ElectrometerName = m_Electrometer.DeviceName;
    r.StandardizerName = m_Standardizer.Name;
    r.NumberChannels = m_Standardizer.NumberChannels;
    r.ChannelNumbers = m_Standardizer.ChannelNumbers;
    r.Parameters = m_Standardizer.Parameters;
    r.Uniformity = m_Uniformity ? uniformityName : QString();
    r.Rate = m_Rate ? rateName : QString();
    r.LayoutName = layout.Name;
    r.LayoutPoints = layout.Points;

    CalibrationForm form;
    form.projectName = projectName;
    form.company = company;
    form.interval = intervalText;
    form.ambientTemperature = ambientTemperature;
    form.ambientHumidity = humidity;
    form.ambientPressure = pressure;
    form.calibrated = calibrated;
    form.checked = checked;
    form.uniformity = m_Uniformity;
    form.rate = m_Rate;
    form.probeChannels = m_Standardizer.NumberChannels.toInt();
    form.layoutPoints = layout.PointCount.toInt();
    // A name is taken by a stored run and also by samples of a run that was
    // never finished (left between its phases): those would join the new run.
    if (!projectName.isEmpty()) {
        QList<Tool::Struct_Calibration> runs;
        QList<Tool::Struct_CalibrationData> samples;
        if (!Tool::getCalibration(runs, projectName)
            || !Tool::queryCalibrationData(
                samples, QStringLiteral("SELECT * FROM CalibrationData WHERE Name = ? LIMIT 1"), {projectName}))
            form.name = CalibrationForm::NameState::LookupFailed;
        else if (!runs.isEmpty() || !samples.isEmpty())
            form.name = CalibrationForm::NameState::Taken;
    }
    return checkCalibrationForm(form, Message);
}

void Calibration::pt_StartUp_clicked()
{
    // A stopped worker must be gone before anything new starts, so that
    // nothing of an old run can reach the new one.
    if (!m_RunState.buttonEnabled(true, m_Worker.alive()))
        return;
    perform(step(Event::Pressed));
}

Calibration::Action Calibration::step(Event event)
{
    const Action action = m_RunState.handle(event);
    syncPage();
    return action;
}

// The run's state decides; the flag the worker and the main window read, and
// the button, only follow it.
void Calibration::syncPage()
{
    Running = m_RunState.running();
    ui->pushButton_StartUp->setText(m_ButtonTexts.at(int(m_RunState.button())));
    ui->pushButton_StartUp->setEnabled(m_RunState.buttonEnabled(m_MayStart, m_Worker.alive()));
}

void Calibration::perform(Action action)
{
    switch (action) {
    case Action::Check: {
        QString message;
        if (CheckParameter(message) != 0) {
            Dialogs::information(this, m_WarnTitle, message);
            return;
        }
        const Action started = m_RunState.start(m_Uniformity, m_Rate);
        syncPage();
        perform(started);
        return;
    }
    case Action::StartPhase:
        startPhase();
        return;
    case Action::AskStop:
        askStop();
        return;
    case Action::StoreRun:
        storeRun();
        return;
    case Action::SaveRun:
        storeRun();
        Tool::SaveAuditLog(Tool::Audit::Calibrate, QStringLiteral("停止校准，保存数据。"));
        return;
    case Action::DiscardRun:
        discardRun();
        return;
    case Action::AskAfterFailure:
        askAfterFailure();
        return;
    case Action::AskKeepFirstPhase:
        askAfterFailedContinue();
        return;
    case Action::KeepFirstPhase:
        keepFirstPhase();
        return;
    case Action::None:
    case Action::EndPhase:      // the cleared running flag is the worker's stop request
    case Action::Defer:         // both carry the worker's report: SendOut_slots
    case Action::ShowMessage:
        return;
    }
}

void Calibration::startPhase()
{
    m_StartTime = ui->dateTimeEdit_Time->dateTime();
    m_TimeLong = ui->timeEdit_Long->time();
    // Run time: the wall clock, or in simulator training the compressed
    // time, which runs ahead of it.
    const QDateTime now = RunClock().now();
    if (m_StartTime < now)
        m_StartTime = now;
    m_Chart->setTimedSeries(m_TimeLong, m_StartTime, m_Standardizer.ChannelNames,
                            Tool::TemperatureUnit);

    SamplingJob job;
    job.run = m_RunState.run();
    job.name = m_Calibration.CalibrationName;
    job.model = QString::fromUtf8(m_RunState.uniformityPhase() ? Tool::ModelUniformity : Tool::ModelRate);
    job.interval = m_Interval;
    job.duration = m_TimeLong;
    job.start = m_StartTime;
    job.meter = m_Electrometer;
    job.probes = m_Standardizer;
    job.unit = Tool::TemperatureUnit;
    // The job carries the run state's number: both phases of a run share it.
    m_Worker.start([this, job](quint64) { therad_StartUp(job); });
    syncPage();

    Tool::SaveAuditLog(Tool::Audit::Calibrate, QStringLiteral("开始校准。") + Tool::trainingMark());
}

void Calibration::therad_StartUp(const SamplingJob &job)
{
    PageEvents events(this, job, m_InfoTitle, m_WarnTitle);
    CalibrationSampler sampler(*m_Collection, job, Running, events);
    sampler.run();
}

// The worker goes on while the question is open; how its run ends is decided
// only by the answer, and what the worker reports meanwhile is handled after
// it, so the run is stored or discarded once.
void Calibration::askStop()
{
    const auto answer = Dialogs::question(this, tr("保存"), tr("是否保存数据?"),
                                          QMessageBox::Save | QMessageBox::No | QMessageBox::Cancel);
    const Event event = answer == QMessageBox::Save ? Event::StopSave
                        : answer == QMessageBox::No ? Event::StopDiscard
                                                    : Event::StopCancel;
    perform(step(event));
    const QList<Deferred> deferred = m_Deferred;
    m_Deferred.clear();
    for (const Deferred &d : deferred)
        SendOut_slots(d.run, d.code, d.arg1, d.arg2);
}

void Calibration::askAfterFailure()
{
    // An open probe is not the link's fault: say which one it is.
    const QString text = m_FailedChannel.isEmpty() ? tr("通讯异常，是否保存数据?")
                                                   : tr("通道%1没有有效的测量值，是否保存数据?").arg(m_FailedChannel);
    const auto answer = Dialogs::question(this, tr("保存"), text, QMessageBox::Save | QMessageBox::No);
    perform(step(answer == QMessageBox::Save ? Event::FailureSave : Event::FailureDiscard));
}

// The second phase of a two-phase run could not start (the unit did not open
// or refused its channels). The first phase's samples are stored already:
// the engineer tries the second phase again, or keeps the first phase as a
// finished one-phase run.
void Calibration::askAfterFailedContinue()
{
    const auto answer = Dialogs::question(this, tr("保存"),
                                          tr("升降温速率校准未能开始。是否只保存均匀度校准数据?\n"
                                             "选择“重试”可再次开始升降温速率校准。"),
                                          QMessageBox::Save | QMessageBox::Retry);
    if (answer == QMessageBox::Save)
        perform(step(Event::KeepFirstPhase));
}

void Calibration::SaveCalibration()
{
    perform(step(Event::Store));
}

// Stores the run record and dates the instrument; the run's state has
// already made sure that this happens once per run.
void Calibration::storeRun()
{
    // Behind the run's kept samples: a run record never lands while some of
    // its samples still wait for the database.
    const Tool::Struct_Calibration record = m_Calibration;
    const auto stored = SampleStore::instance().addWrite(record.CalibrationName, [record] {
        // An instrument taken out of the register during the run has no date
        // to carry. The record goes last so that its failure is the one the
        // store judges.
        const bool dated = Tool::modifyPCRDeviceCalibrationDate(record.PCRSerialNumber, record.CalibrationDate)
                           || Tool::lastChangeFoundNoRow();
        const bool added = Tool::addCalibration(record);
        return added && dated;
    });
    if (stored == SampleStore::Outcome::Refused)
        Dialogs::information(this, m_WarnTitle, tr("添加数据失败！"));
    if (m_Linear) {
        m_CalibrationLinear = new CalibrationLinear;
        m_CalibrationLinear->SetData(m_Calibration.CalibrationName);
        m_CalibrationLinear->show();
    }
}

void Calibration::discardRun()
{
    m_Discarded.insert(m_RunState.run());
    // The deletion waits its turn behind the samples already taken, so none
    // of them can land after it and be left behind.
    const auto deleted = SampleStore::instance().discard(m_Calibration.CalibrationName);
    Tool::SaveAuditLog(Tool::Audit::Calibrate, QStringLiteral("停止校准，不保存数据。"));
    // The line said that the run's data wait to be saved: now they wait to
    // be deleted.
    storeTrouble(SampleStore::instance().trouble());
    if (deleted == SampleStore::Outcome::Kept)
        Dialogs::information(this, m_InfoTitle, tr("数据库暂时无法写入，本次数据将在数据库可用后自动删除。"));
    else if (deleted == SampleStore::Outcome::Refused)
        Dialogs::information(this, m_WarnTitle, tr("数据删除失败！"));
}

// Stores the run with its uniformity phase only.
void Calibration::keepFirstPhase()
{
    m_Rate = false;
    m_Calibration.Rate.clear();
    storeRun();
    Tool::SaveAuditLog(Tool::Audit::Calibrate, QStringLiteral("停止校准，保存数据。"));
}

void Calibration::SaveCalibrationData(const QString &Name, const QString &Model, const QDateTime &Time,
                                      const QStringList &Values)
{
    Tool::Struct_CalibrationData row;
    row.Name = Name;
    row.Model = Model;
    row.Time = Time.toString(SampleTimeFormat);
    row.Data = Values.join(',');
    // A sample the database cannot take now is kept and written later; the
    // store logs it and the page shows it (storeTrouble).
    SampleStore::instance().addSample(row);
}

// Called from within the store's writes, and so from the sample slot: it only
// changes the status line, and opens no box.
void Calibration::storeTrouble(SampleStore::Trouble trouble)
{
    // The store words what waits and why, and once the trouble is over what
    // became of it; that account stays until the next trouble. A page opened
    // without trouble shows nothing.
    const bool troubled = trouble != SampleStore::Trouble::None;
    if (!troubled && m_StoreStatus->isHidden())
        return;
    m_StoreStatus->setText(SampleStore::instance().statusText(trouble));
    m_StoreStatus->setStyleSheet(troubled ? QStringLiteral("color: rgb(200, 0, 0);")
                                          : QStringLiteral("color: rgb(0, 120, 0);"));
    m_StoreStatus->setVisible(!m_StoreStatus->text().isEmpty());
}

void Calibration::SampleOut_slots(qulonglong Run, QString Name, QString Model, QDateTime Time,
                                  QStringList Values)
{
    if (m_Discarded.contains(Run))
        return;
    // Samples are stored in ℃ as the unit reports them; only the curve
    // shows the display unit.
    SaveCalibrationData(Name, Model, Time, Values);
    if (Run != m_RunState.run())
        return;
    QStringList shown = Values;
    for (QString &v : shown)
        Tool::celsiusToFahrenheit(v, 6, false);
    m_Chart->appendData(Time, shown);
}

void Calibration::SendOut_slots(qulonglong Run, int Code, QString Arg1, QString Arg2)
{
    if (Run != m_RunState.run())
        return;
    Event event;
    switch (Code) {
    case CodeMessage:
        event = Event::Message;
        break;
    case CodeCovered:
        event = Event::Covered;
        break;
    case CodeStopped:
        event = Arg1.toInt() > 0 ? Event::Stopped : Event::StoppedEmpty;
        break;
    case CodeDeviceFailed:
        event = Event::DeviceFailed;
        break;
    case CodeCommFailure:
        event = Event::CommFailure;
        m_FailedChannel = Arg1;
        break;
    default:
        return;
    }
    const Action action = step(event);
    if (action == Action::Defer)
        m_Deferred.append({Run, Code, Arg1, Arg2});
    else if (action == Action::ShowMessage)
        Dialogs::information(nullptr, Arg1, Arg2);
    else
        perform(action);
}
