/*
 * Runs the page for automatic probe calibration and verification. A click goes through runButton,
 * which prepares the set points, creates the drivers, copies everything into a ProbeRunJob and
 * starts the worker. The worker's reports come back as signals carrying the run number, and the
 * slots update the display, append each point to m_Progress and store it. A complete run ends in a
 * fit written to the probe's record or in a verification report; an incomplete one leaves
 * m_Paused, from which the same run can go on. Widgets and m_Progress belong to the GUI thread.
 */
#include "probe/Thermistor.h"
#include "ui_Thermistor.h"

#include "calibration/ChartView.h"
#include "devices/Instruments.h"
#include "probe/ProbeChannels.h"
#include "probe/SimulatedRun.h"
#include "probe/ThermistorFit.h"
#include "probe/ThermistorManual.h"
#include "probe/ThermistorSettings.h"
#include "registers/ThermistorScan.h"
#include "widgets/DatabaseTrouble.h"
#include "widgets/Dialogs.h"
#include "widgets/ScrollColumn.h"
#include "widgets/TrainingMark.h"

#include <QDebug>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

namespace {

// Hands the worker's reports to the page as queued signals.
class PageRunEvents : public ProbeRunEvents
{
public:
    // The run number travels with the reports, so that a slot can tell one still queued from an
    // earlier run and ignore it. The object lives on the worker's stack in therad_Run, so the page
    // must outlive the run.
    PageRunEvents(Thermistor *page, quint64 run, ProbeRunKind kind) : m_page(page), m_run(run), m_kind(kind) {}

    void setPointSent(double setPoint) override { emit m_page->SetTemp_signals(m_run, setPoint); }
    void standardReading(const QDateTime &time, double value, double span) override
    {
        emit m_page->Reading_signals(m_run, time, value, span);
    }
    void pointStored(int k, const QString &temperature, const QStringList &values) override
    {
        emit m_page->Point_signals(m_run, k, temperature, values);
    }
    void ended(bool complete, const QString &message) override
    {
        // Queued signals to one receiver arrive in the order they were emitted. Ended_slots has
        // therefore set the button text and recorded any pause before a message box opens or the
        // fit is computed.
        emit m_page->Ended_signals(m_run, complete);
        if (!complete)
            emit m_page->MessageBox_signals(QStringLiteral("提示"), message);
        else if (m_kind == ProbeRunKind::Calibration)
            emit m_page->Save_signals();
        else
            emit m_page->Verification_signals();
    }

private:
    Thermistor *m_page;
    quint64 m_run;
    ProbeRunKind m_kind;
};

} // namespace

Thermistor::Thermistor(QWidget *parent) : QWidget(parent), ui(new Ui_Thermistor)
{
    m_InfoTitle = tr("提示");
    m_WarnTitle = tr("警告");
    // The Bluetooth LE thermometer only where it can work: with an adapter,
    // or with the demo's fake.
    m_Fields = Instruments::offered(InstrumentRole::Bath);
    m_Acquisitions = Instruments::offered(InstrumentRole::AcquisitionUnit);
    m_Criterias = Instruments::offered(InstrumentRole::Standard);
    m_Modes = QStringList{"ITS90-2W", "ITS90-3W", "ITS90-4W", "PT385-2W", "PT385-3W", "PT385-4W", "R(T)-2W", "R(T)-4W"};
    m_ChannelNumbers = QStringList{"CH001", "CH101", "CH102", "CH103", "CH104", "CH105",
                        "CH106", "CH107", "CH108", "CH109", "CH110"};
    // The index is the button's state: 0 ready to start, 1 running and able to pause, 2 paused and
    // able to continue. The lists hold source texts; they are translated wherever they are put on
    // a button or compared with one.
    m_CalibrationTexts = QStringList{QStringLiteral("校准"), QStringLiteral("暂停"), QStringLiteral("继续")};
    m_VerificationTexts = QStringList{QStringLiteral("验证"), QStringLiteral("暂停"), QStringLiteral("继续")};

    ui->setupUi(this);
    // The operation column scrolls up and down on a small screen, always as
    // wide as its labels and buttons need.
    ScrollColumn::keepWidth(ui->scrollArea_Calibration);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(240, 240, 240));
    setPalette(palette);

    m_Chart = new ChartView(this);
    if (QLabel *training = TrainingMark::banner(this))
        ui->verticalLayout_Chart->addWidget(training);
    ui->verticalLayout_Chart->addWidget(m_Chart);

    connect(this, &Thermistor::Save_signals, this, &Thermistor::Save_slots);
    connect(this, &Thermistor::Verification_signals, this, &Thermistor::Verification_slots);
    connect(this, &Thermistor::MessageBox_signals, this, &Thermistor::MessageBox_slots);
    connect(this, &Thermistor::SetTemp_signals, this, &Thermistor::SetTemp_slots);
    connect(this, &Thermistor::Reading_signals, this, &Thermistor::Reading_slots);
    connect(this, &Thermistor::Point_signals, this, &Thermistor::Point_slots);
    connect(this, &Thermistor::Ended_signals, this, &Thermistor::Ended_slots);

    m_TempEdits = {ui->lineEdit_Temp1, ui->lineEdit_Temp2, ui->lineEdit_Temp3, ui->lineEdit_Temp4, ui->lineEdit_Temp5,
                   ui->lineEdit_Temp6, ui->lineEdit_Temp7, ui->lineEdit_Temp8, ui->lineEdit_Temp9};
    m_LiquidBoxes = {ui->checkBox_Temp1, ui->checkBox_Temp2, ui->checkBox_Temp3, ui->checkBox_Temp4, ui->checkBox_Temp5,
                     ui->checkBox_Temp6, ui->checkBox_Temp7, ui->checkBox_Temp8, ui->checkBox_Temp9};

    connect(ui->pushButton_Scan1, &QPushButton::clicked, this, &Thermistor::pt_Scan1_clicked);
    connect(ui->pushButton_Scan2, &QPushButton::clicked, this, &Thermistor::pt_Scan2_clicked);
    connect(ui->pushButton_Scan3, &QPushButton::clicked, this, &Thermistor::pt_Scan3_clicked);
    connect(ui->pushButton_Calibration, &QPushButton::clicked, this, &Thermistor::pt_Calibration_clicked);
    connect(ui->pushButton_Verification, &QPushButton::clicked, this, &Thermistor::pt_Verification_clicked);
    connect(ui->pushButton_ManualCalibration, &QPushButton::clicked, this, &Thermistor::pt_ManualCalibration_clicked);
    connect(ui->pushButton_ManualVerification, &QPushButton::clicked, this,
            &Thermistor::pt_ManualVerification_clicked);

    // The boxes must be filled first, because ReadSettings selects the stored names among their
    // entries.
    InitWidget();
    ReadSettings();
    // Connected only after the stored selection is in place, so that filling the box and choosing
    // the progress owner do not count as a choice by the user.
    connect(ui->comboBox_Channel, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Thermistor::probeFileChosen);

    // The standard is created with the bath at hand (see GetDevice), so the three drivers are
    // given up together here and not one by one in the page.
    m_Worker.onRelease([this] { Instruments::releaseBench(m_Criteria, m_Collection, m_Field); });
    // The controls come back when the worker has finished, not already at Ended_slots, which only
    // sets the button text and the pause.
    connect(&m_Worker, &PageWorker::finished, this, [this] { SetRunning(false); });
}

// WriteSettings reads the edits and boxes, so it has to run while ui still exists. The worker is
// released before ui is deleted too, since its run reports through this page.
Thermistor::~Thermistor()
{
    WriteSettings();
    m_Worker.release();
    delete ui;
}

// True from the locking of the controls until the worker has finished, and as long as the thread
// itself is alive. Either condition alone blocks a new start.
bool Thermistor::workerAlive() const
{
    return m_Running || m_Worker.alive();
}

void Thermistor::InitWidget()
{
    ui->comboBox_Field->addItems(m_Fields);
    ui->comboBox_Acquisition->addItems(m_Acquisitions);
    ui->comboBox_Criteria->addItems(m_Criterias);
    ui->comboBox_Mode->addItems(m_Modes);
    ui->comboBox_ChannelNumber->addItems(m_ChannelNumbers);
    // The box entries are added in the order of this list, and selectRecord uses the box's index
    // to look up the record. Sorting or inserting in only one of the two would run a different
    // probe file from the one shown.
    Tool::getStandardizer(m_Standardizers, QString());
    for (const Tool::Struct_Standardizer &s : m_Standardizers)
        ui->comboBox_Channel->addItem(s.Name);

    // The validators restrict which characters can be typed. The coefficient texts are handed on
    // as text by runButton, while the delay and the index are converted there.
    const QRegularExpression coefficient(QStringLiteral("[-0-9.]+$"));
    for (QLineEdit *edit : {ui->lineEdit_R0, ui->lineEdit_A4, ui->lineEdit_B4, ui->lineEdit_A, ui->lineEdit_B,
                            ui->lineEdit_C, ui->lineEdit_D})
        edit->setValidator(new QRegularExpressionValidator(coefficient, edit));
    const QRegularExpression setPoint(setPointPattern());
    for (QLineEdit *edit : m_TempEdits)
        edit->setValidator(new QRegularExpressionValidator(setPoint, edit));
    ui->lineEdit_Delay->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), ui->lineEdit_Delay));
    ui->lineEdit_Index->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]+$")), ui->lineEdit_Index));
}

// Runs at construction and again after the manual dialog, when it replaces the edits, the device
// parameters and m_Progress with what is stored.
void Thermistor::ReadSettings()
{
    const ThermistorSettings s = ThermistorSettings::load();
    m_FieldParameter = s.field;
    m_CriteriaParameter = s.criteria;
    m_CollectionParameter = s.collection;
    // A name that the box does not offer selects the first entry, so after a change of available
    // instruments the box can show another device than the stored one.
    auto select = [](QComboBox *box, const QString &text) {
        const int i = box->findText(text);
        box->setCurrentIndex(i >= 0 ? i : 0);
    };
    select(ui->comboBox_Field, s.field.Name);
    select(ui->comboBox_Criteria, s.criteria.Name);
    // The fallback to the first entry changes which standard will be used, so the stored name is
    // at least kept in the log.
    if (!s.criteria.Name.isEmpty() && ui->comboBox_Criteria->findText(s.criteria.Name) < 0)
        qWarning().noquote() << "标准器" << s.criteria.Name << "在本机不可用";
    select(ui->comboBox_Acquisition, s.collection.Name);
    ui->lineEdit_Delay->setText(s.delay);
    ui->lineEdit_Index->setText(s.index);
    select(ui->comboBox_ChannelNumber, s.number);
    select(ui->comboBox_Mode, s.mode);
    ui->lineEdit_R0->setText(s.R0);
    ui->lineEdit_A4->setText(s.A4);
    ui->lineEdit_B4->setText(s.B4);
    ui->lineEdit_A->setText(s.A);
    ui->lineEdit_B->setText(s.B);
    ui->lineEdit_C->setText(s.C);
    ui->lineEdit_D->setText(s.D);
    m_Progress = s.progress;
    // Unlike the other boxes, an owner that is not found leaves the selection alone. m_Progress
    // keeps its owner, so starting with the file then shown still asks before points are dropped.
    const int owner = ui->comboBox_Channel->findText(m_Progress.owner);
    if (owner >= 0)
        ui->comboBox_Channel->setCurrentIndex(owner);
    for (int k = 0; k < ProbeMaxPoints; ++k) {
        m_TempEdits[k]->setText(s.setPoints.value(k));
        m_LiquidBoxes[k]->setChecked(s.liquids.value(k));
    }
}

// Stores the edits as they stand now, together with the progress. At the start of a run
// writeRunSettings is used instead, because the edits may no longer be those of the run.
void Thermistor::WriteSettings()
{
    pageSettings().store();
}

// What a restart must find when the program does not end cleanly: the
// settings the run was started with, its set points included, even when the
// edits have been changed during a pause since.
void Thermistor::writeRunSettings()
{
    ThermistorSettings s = pageSettings();
    for (int k = 0; k < ProbeMaxPoints; ++k) {
        // The raw texts and boxes of all the rows are put back, not the parsed set points, so that
        // each value returns to its own row.
        s.setPoints[k] = m_RunSetPointTexts.value(k);
        s.liquids[k] = m_RunLiquidBoxes.value(k);
    }
    s.store();
}

// Gathers the widgets, the device parameters and the progress into one record, so both ways of
// storing write the same set of fields and differ only in the set points.
ThermistorSettings Thermistor::pageSettings() const
{
    ThermistorSettings s;
    s.field = m_FieldParameter;
    s.criteria = m_CriteriaParameter;
    s.collection = m_CollectionParameter;
    s.delay = ui->lineEdit_Delay->text();
    s.index = ui->lineEdit_Index->text();
    s.number = ui->comboBox_ChannelNumber->currentText();
    s.mode = ui->comboBox_Mode->currentText();
    s.R0 = ui->lineEdit_R0->text();
    s.A4 = ui->lineEdit_A4->text();
    s.B4 = ui->lineEdit_B4->text();
    s.A = ui->lineEdit_A->text();
    s.B = ui->lineEdit_B->text();
    s.C = ui->lineEdit_C->text();
    s.D = ui->lineEdit_D->text();
    for (int k = 0; k < ProbeMaxPoints; ++k) {
        s.setPoints[k] = m_TempEdits[k]->text();
        s.liquids[k] = m_LiquidBoxes[k]->isChecked();
    }
    s.progress = m_Progress;
    return s;
}

void Thermistor::deleteDevices()
{
    m_Worker.release();
}

bool Thermistor::GetDevice()
{
    // The former drivers are given up before new ones are made, so that old and new never hold the
    // same link side by side.
    deleteDevices();
    // Only the names come from the boxes. The rest of each parameter record stays as it was loaded
    // or last handed to the connection dialog.
    m_FieldParameter.Name = ui->comboBox_Field->currentText();
    m_CollectionParameter.Name = ui->comboBox_Acquisition->currentText();
    m_CriteriaParameter.Name = ui->comboBox_Criteria->currentText();

    m_Field = Instruments::makeBath(m_FieldParameter.Name);
    m_Collection = Instruments::makeAcquisitionUnit(m_CollectionParameter.Name);
    // Has to follow the bath, which is passed in for a standard that is reached through the bath.
    m_Criteria = Instruments::makeStandard(m_CriteriaParameter.Name, m_Field);

    if (!m_Field || !m_Collection) {
        Dialogs::information(this, m_InfoTitle, tr("设备获取失败！"));
        return false;
    }
    // Tested after the bath and the unit, so a missing bath is reported as such. A missing
    // standard gets its own text, saying that the manual choice is not allowed in this mode.
    if (!m_Criteria) {
        Dialogs::information(this, m_InfoTitle, tr("当前模式下不许选择手动模式！"));
        return false;
    }
    return true;
}

// Locks what the run was started with and unlocks it afterwards. The probe file box is left out
// here: probeFileChosen puts the run's file back if another is picked meanwhile.
void Thermistor::SetRunning(bool running)
{
    m_Running = running;
    const bool enabled = !running;
    for (QWidget *w : {static_cast<QWidget *>(ui->comboBox_ChannelNumber), static_cast<QWidget *>(ui->comboBox_Mode),
                       static_cast<QWidget *>(ui->lineEdit_R0), static_cast<QWidget *>(ui->lineEdit_A4),
                       static_cast<QWidget *>(ui->lineEdit_B4), static_cast<QWidget *>(ui->lineEdit_A),
                       static_cast<QWidget *>(ui->lineEdit_B), static_cast<QWidget *>(ui->lineEdit_C),
                       static_cast<QWidget *>(ui->lineEdit_D), static_cast<QWidget *>(ui->lineEdit_Delay),
                       static_cast<QWidget *>(ui->lineEdit_Index)})
        w->setEnabled(enabled);
    for (QLineEdit *edit : m_TempEdits)
        edit->setEnabled(enabled);
    for (QCheckBox *box : m_LiquidBoxes)
        box->setEnabled(enabled);
    enableButtons();
}

// A button that cannot act while a run goes on is not offered: the other
// run, the manual dialogs and the connection tests (which would compete for
// the instruments' links) wait for the run's end; the running kind's button
// pauses, until the pause has been asked for.
void Thermistor::enableButtons()
{
    const bool idle = !m_Running;
    // During a calibration its own button stays enabled until the stop has been requested, while
    // the verification button is disabled throughout; the other way round for a verification.
    for (ProbeRunKind kind : {ProbeRunKind::Calibration, ProbeRunKind::Verification})
        runButtonOf(kind)->setEnabled(idle || (kind == m_RunKind && !m_Worker.stopRequested()));
    for (QPushButton *button : {ui->pushButton_ManualCalibration, ui->pushButton_ManualVerification,
                                ui->pushButton_Scan1, ui->pushButton_Scan2, ui->pushButton_Scan3})
        button->setEnabled(idle);
}

bool Thermistor::selectRecord()
{
    const int index = ui->comboBox_Channel->currentIndex();
    // The index is -1 when the box is empty or nothing is selected. m_Standardizer is a copy, so a
    // later change in the database reaches it only through reloadRecord.
    if (index < 0 || index >= m_Standardizers.size()) {
        Dialogs::information(this, m_InfoTitle, tr("请选择通道文件！"));
        return false;
    }
    m_Standardizer = m_Standardizers.at(index);
    return true;
}

// While a run goes on, or waits to be continued, the page shows the run's own
// probe file: its points, its fit and its closing messages belong to that
// file. Choosing another during a pause drops the pause, on the question any
// start with another file asks before the run's points are let go; during
// the run it is refused.
void Thermistor::probeFileChosen(int index)
{
    const bool running = workerAlive();
    // With neither a run nor a pause the choice is free. The question about another file's points
    // then comes when a run or a manual dialog is started.
    if (!running && !m_Paused.valid)
        return;
    const QString runFile = running ? m_RunRecord.Name : m_Paused.record.Name;
    const QString chosen = ui->comboBox_Channel->itemText(index);
    if (chosen == runFile)
        return;
    if (running) {
        showProbeFile(runFile);
        Dialogs::information(this, m_InfoTitle, tr("设备正在运行中！"));
        return;
    }
    // A refusal puts the paused file back into the box and leaves the pause as it was, so it can
    // still be continued.
    if (!takeOverProgress(chosen)) {
        showProbeFile(runFile);
        return;
    }
    m_Paused.valid = false;
    // Otherwise a button would go on offering to continue a pause that no longer exists.
    for (ProbeRunKind kind : {ProbeRunKind::Calibration, ProbeRunKind::Verification})
        runButtonOf(kind)->setText(tr(buttonTextsOf(kind).at(0).toUtf8().constData()));
    // Stores the new owner at once, so that a restart does not bring back the points just given
    // up.
    m_Progress.store();
}

// The blocker keeps this correction from calling probeFileChosen again as if the user had made a
// new choice.
void Thermistor::showProbeFile(const QString &name)
{
    const QSignalBlocker quiet(ui->comboBox_Channel);
    ui->comboBox_Channel->setCurrentIndex(ui->comboBox_Channel->findText(name));
}

bool Thermistor::GetParameter()
{
    return prepareRun(ProbeRunKind::Calibration);
}

bool Thermistor::GetParameter1()
{
    return prepareRun(ProbeRunKind::Verification);
}

// Collects and checks the set points, then settles with the user what becomes of points already
// collected. False means that no run may start, which is also the answer when only a kept fit was
// stored.
bool Thermistor::prepareRun(ProbeRunKind kind)
{
    const bool calibration = kind == ProbeRunKind::Calibration;
    // A pause is not touched by this, as m_Paused holds its own copy of the set points and
    // liquids.
    m_SetPoints.clear();
    m_Liquids.clear();
    if (!selectRecord())
        return false;
    QStringList texts;
    QList<bool> boxes;
    for (int k = 0; k < ProbeMaxPoints; ++k) {
        texts << m_TempEdits[k]->text();
        boxes << m_LiquidBoxes[k]->isChecked();
    }
    QString error;
    if (!collectSetPoints(texts, boxes, m_SetPoints, m_Liquids, error)) {
        Dialogs::information(this, m_InfoTitle, error);
        return false;
    }
    qDebug().noquote() << (calibration ? "校准文件：" : "验证文件：") + m_Standardizer.Name;
    qDebug() << (calibration ? "校准温度：" : "验证温度：") << m_SetPoints;

    // Collected points are dropped only on the user's yes; a no leaves
    // everything as it was and starts nothing.
    const ResumeDecision decision =
        resumeDecision(m_Progress.owner, m_Standardizer.Name, m_Progress.of(kind).done(), m_SetPoints.size());
    // Offers to store a fit that could not be written earlier. The question is reached only for a
    // calibration by the file that owns the points. Yes stores it and starts no run; no falls
    // through to the ordinary decision below, which may drop the points.
    if (calibration && decision != ResumeDecision::NewOwner && m_Progress.unsavedFit
        && Dialogs::question(this, m_InfoTitle,
                             tr("通道文件“%1”的校准已完成，系数尚未保存，是否保存系数?").arg(m_Standardizer.Name),
                             QMessageBox::Yes | QMessageBox::No)
               == QMessageBox::Yes) {
        storeFit(m_Standardizer);
        return false;
    }
    switch (decision) {
    case ResumeDecision::NewOwner:
        if (!takeOverProgress(m_Standardizer.Name))
            return false;
        break;
    case ResumeDecision::Fresh:
        break;
    case ResumeDecision::Ask:
        // Yes keeps the points and the run goes on after them. No is not enough to lose them: a
        // second question must be answered with yes before the kind is restarted, and a second no
        // starts nothing.
        if (Dialogs::question(this, m_InfoTitle,
                              calibration ? tr("有未完成的校准，是否继续?") : tr("有未完成的验证，是否继续?"),
                              QMessageBox::Yes | QMessageBox::No)
            != QMessageBox::Yes) {
            if (!confirmDiscard(tr("是否放弃已采集的数据?")))
                return false;
            m_Progress.restart(kind);
        }
        break;
    case ResumeDecision::DataError:
        // These points cannot be continued, so the choice is only between dropping them and not
        // starting.
        if (!confirmDiscard((calibration ? tr("数据错误，将开始新的校准！") : tr("数据错误，将开始新的验证！"))
                            + QLatin1Char('\n') + tr("是否放弃已采集的数据?")))
            return false;
        m_Progress.restart(kind);
        break;
    }
    // Keeps a change of owner or a restart made above, before any device is touched.
    m_Progress.store();
    return true;
}

// Any answer but yes keeps the points, closing the box included. No is given as the default
// button.
bool Thermistor::confirmDiscard(const QString &text)
{
    return Dialogs::question(this, m_InfoTitle, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

// Another probe file takes the progress over: the points of the present
// owner would be lost, so the user is asked first, by the owner's name.
bool Thermistor::takeOverProgress(const QString &name)
{
    // Callers need not compare the names themselves: for the present owner this succeeds without a
    // question and changes nothing.
    if (name == m_Progress.owner)
        return true;
    // The question is asked only if there is something to lose. Both kinds are counted in it,
    // since the points of calibration and verification go together when the owner changes.
    if (!m_Progress.owner.isEmpty() && m_Progress.hasPoints()
        && !confirmDiscard(tr("通道文件“%1”有已采集的数据（校准%2个点，验证%3个点），换用“%4”将放弃这些数据，是否继续?")
                               .arg(m_Progress.owner)
                               .arg(m_Progress.calibration.done())
                               .arg(m_Progress.verification.done())
                               .arg(name)))
        return false;
    // The callers store the progress afterwards, each at its own point.
    m_Progress.takeOwnership(name);
    return true;
}

QPushButton *Thermistor::runButtonOf(ProbeRunKind kind) const
{
    return kind == ProbeRunKind::Calibration ? ui->pushButton_Calibration : ui->pushButton_Verification;
}

QStringList Thermistor::buttonTextsOf(ProbeRunKind kind) const
{
    return kind == ProbeRunKind::Calibration ? m_CalibrationTexts : m_VerificationTexts;
}

void Thermistor::pt_Calibration_clicked()
{
    runButton(ProbeRunKind::Calibration);
}

void Thermistor::pt_Verification_clicked()
{
    runButton(ProbeRunKind::Verification);
}

// One button starts, pauses and continues a run, and its text tells which of these a click means.
// The steps that can fail come first; the page switches to running only after the last of them.
void Thermistor::runButton(ProbeRunKind kind)
{
    QPushButton *button = runButtonOf(kind);
    const QStringList texts = buttonTextsOf(kind);
    // The button shows translated text, so the comparison needs the same translation.
    if (button->text() == tr(texts.at(1).toUtf8().constData())) {
        // This only asks the run to stop. The thread ends on its own, reports an incomplete end,
        // and only then can the run be continued; until then enableButtons keeps the button
        // disabled.
        m_Worker.stop();
        enableButtons();
        return;
    }
    // After a failure the button can already read "继续" while the thread has not quite finished. A
    // click in that gap does nothing.
    if (workerAlive())
        return;
    // Text that is no number, an empty edit included, gives 0 for the delay and for the index.
    m_Delay = ui->lineEdit_Delay->text().toInt(nullptr, 10);
    m_Index = ui->lineEdit_Index->text().toDouble();

    // "继续" goes on only with the run that was paused: same kind, same probe
    // file still owning the progress, the set points it started with.
    const bool resume = button->text() == tr(texts.at(2).toUtf8().constData()) && m_Paused.valid
                        && m_Paused.kind == kind && m_Progress.owner == m_Paused.record.Name
                        && m_Progress.of(kind).done() > 0 && m_Progress.of(kind).done() < m_Paused.setPoints.size();
    // With five set points, one to four finished points continue here. With none or all five
    // finished, the other branch is taken and prepareRun decides afresh.
    if (resume) {
        m_Standardizer = m_Paused.record;
        m_SetPoints = m_Paused.setPoints;
        m_Liquids = m_Paused.liquids;
        m_RunSetPointTexts = m_Paused.setPointTexts;
        m_RunLiquidBoxes = m_Paused.liquidBoxes;
        // The drivers of the paused run are used again while all three exist; new ones are made
        // only if one is missing.
        if ((!m_Field || !m_Collection || !m_Criteria) && !GetDevice())
            return;
    } else {
        // Set before the checks, so that a start which fails or is declined leaves a button that
        // reads as a plain start.
        button->setText(tr(texts.at(0).toUtf8().constData()));
        const bool ready = kind == ProbeRunKind::Calibration ? GetParameter() : GetParameter1();
        if (!ready || !GetDevice())
            return;
        m_RunSetPointTexts.clear();
        m_RunLiquidBoxes.clear();
        for (int k = 0; k < ProbeMaxPoints; ++k) {
            m_RunSetPointTexts << m_TempEdits[k]->text();
            m_RunLiquidBoxes << m_LiquidBoxes[k]->isChecked();
        }
    }

    ProbeRunJob job;
    QString error;
    if (!ProbeChannels::probeRecords(m_Standardizer, kind == ProbeRunKind::Calibration, job.probeChannels, error)) {
        Dialogs::information(this, m_InfoTitle, error);
        return;
    }
    ProbeChannels::StandardSensor sensor;
    sensor.channel = ui->comboBox_ChannelNumber->currentText();
    sensor.mode = ui->comboBox_Mode->currentText();
    sensor.R0 = ui->lineEdit_R0->text();
    sensor.A4 = ui->lineEdit_A4->text();
    sensor.B4 = ui->lineEdit_B4->text();
    sensor.A = ui->lineEdit_A->text();
    sensor.B = ui->lineEdit_B->text();
    sensor.C = ui->lineEdit_C->text();
    sensor.D = ui->lineEdit_D->text();
    job.criteriaChannel = ProbeChannels::criteriaRecord(sensor);
    job.kind = kind;
    job.field = m_FieldParameter;
    job.criteria = m_CriteriaParameter;
    job.collection = m_CollectionParameter;
    job.setPoints = m_SetPoints;
    job.liquids = m_Liquids;
    // The count of these temperatures fixes where the run goes on: with two of them, the next
    // point Point_slots accepts is k = 3.
    job.temperatures = m_Progress.of(kind).temperatures;
    job.delayMinutes = m_Delay;
    job.index = m_Index;

    // The other kind's pause cannot be continued any more.
    const ProbeRunKind other = kind == ProbeRunKind::Calibration ? ProbeRunKind::Verification
                                                                  : ProbeRunKind::Calibration;
    runButtonOf(other)->setText(tr(buttonTextsOf(other).at(0).toUtf8().constData()));
    // Dropped only here, past the last early return, so a missing driver or a bad probe file does
    // not cost the user the pause.
    m_Paused.valid = false;
    // Must be set before SetRunning(true), because enableButtons uses it to choose the button that
    // stays available for pausing.
    m_RunKind = kind;
    // The closing steps work on this copy, so the fit goes to the record the run was started with.
    m_RunRecord = m_Standardizer;
    // New points are collected: a fit left unstored before is not offered any more.
    if (kind == ProbeRunKind::Calibration)
        m_Progress.unsavedFit = false;
    writeRunSettings();

    // first() and last() need at least one set point. The conversion to int cuts the fraction:
    // 25.5 and 80.9 are passed as 25 and 80.
    m_Chart->setSingleSeries(int(m_SetPoints.first()), int(m_SetPoints.last()), QDateTime::currentDateTime(),
                             QStringLiteral("101"));
    // The controls are locked before the thread exists, so that the unlocking at its end cannot
    // come first.
    SetRunning(true);
    button->setText(tr(texts.at(1).toUtf8().constData()));
    // The job is captured by value, since this function returns while the run goes on. The lambda
    // is mutable because the run number is known only once the worker hands it over.
    m_Worker.start([this, job](quint64 run) mutable {
        job.run = run;
        therad_Run(job);
    });
    SimulatedRun::recordStart(kind == ProbeRunKind::Calibration ? QStringLiteral("开始探头校准")
                                                                : QStringLiteral("开始探头验证"),
                              m_Standardizer.Name, job.criteria);
}

// Runs on the worker thread. The drivers are used by reference, so they must stay alive until
// run() returns; the page gives them up only through m_Worker.release().
void Thermistor::therad_Run(ProbeRunJob job)
{
    PageRunEvents events(this, job.run, job.kind);
    ProbeRun run(*m_Collection, *m_Field, *m_Criteria, job, m_Worker.stopFlag(), events);
    run.run();
}

void Thermistor::SetTemp_slots(qulonglong run, double value)
{
    // Drops a report that was still queued when a newer run began.
    if (m_Worker.current(run))
        ui->lineEdit_SetTemp->setText(QString::number(value, 'f', 2));
}

void Thermistor::Reading_slots(qulonglong run, QDateTime time, double value, double span)
{
    if (!m_Worker.current(run))
        return;
    ui->lineEdit_CurrentTemp->setText(QString::number(value, 'f', 2));
    m_Chart->appendData(time, {QString::number(value, 'f', 2)});
    // The span is negative until the stability window is full; until then the edit keeps its
    // former text.
    if (span >= 0)
        ui->lineEdit_TempChange->setText(QString::number(span, 'f', 3));
}

void Thermistor::Point_slots(qulonglong run, int k, QString temperature, QStringList values)
{
    if (!m_Worker.current(run))
        return;
    // With two points stored only k = 3 is taken; a repeated 2 or a skipped 4 is logged and
    // dropped.
    ProbeKindProgress &progress = m_Progress.of(m_RunKind);
    // Points arrive in order; anything else would mix two runs' points.
    if (progress.done() != k - 1 || !progress.append(temperature, values)) {
        qWarning() << "point out of order" << k << progress.done();
        return;
    }
    // Hours of work must not depend on the page being left cleanly.
    m_Progress.store(m_RunKind);
}

// A stop by the user and a failure both arrive as incomplete and can be continued in the same way.
// If no point was finished the button still reads "继续", but runButton then prepares a fresh start.
void Thermistor::Ended_slots(qulonglong run, bool complete)
{
    if (!m_Worker.current(run))
        return;
    const QStringList texts = buttonTextsOf(m_RunKind);
    runButtonOf(m_RunKind)->setText(tr(texts.at(complete ? 0 : 2).toUtf8().constData()));
    if (!complete) {
        // Everything runButton needs to go on is copied, because the edits are unlocked during the
        // pause and may be changed.
        m_Paused.valid = true;
        m_Paused.kind = m_RunKind;
        m_Paused.record = m_RunRecord;
        m_Paused.setPoints = m_SetPoints;
        m_Paused.liquids = m_Liquids;
        m_Paused.setPointTexts = m_RunSetPointTexts;
        m_Paused.liquidBoxes = m_RunLiquidBoxes;
    }
}

// Refreshes the copies held by the page after a record has changed in the database. Records are
// matched by Number and replaced in place, so their order still agrees with the box; records added
// meanwhile do not appear.
void Thermistor::reloadRecord()
{
    QList<Tool::Struct_Standardizer> all;
    // Reading into a separate list leaves the present records untouched if the database cannot be
    // read.
    if (!Tool::getStandardizer(all, QString()))
        return;
    // The names in the combo box stay as they are; only the records change.
    for (int i = 0; i < m_Standardizers.size(); ++i) {
        for (const Tool::Struct_Standardizer &s : all) {
            if (s.Number == m_Standardizers[i].Number)
                m_Standardizers[i] = s;
        }
    }
    for (const Tool::Struct_Standardizer &s : all) {
        if (s.Number == m_Standardizer.Number)
            m_Standardizer = s;
    }
}

void Thermistor::Save_slots()
{
    storeFit(m_RunRecord);
}

// Reached after a complete calibration and from prepareRun, when an earlier fit could not be
// written. The fit is computed from the stored points each time, so keeping the points is enough
// to repeat it.
void Thermistor::storeFit(const Tool::Struct_Standardizer &record)
{
    ProbeKindProgress &progress = m_Progress.calibration;
    ThermistorFit::Coefficients fit;
    // Only the probe file that owns the progress may receive its fit.
    if (m_Progress.owner != record.Name
        || !ThermistorFit::fitProgress(progress.temperatures, progress.points, record.NumberChannels, fit)) {
        // The points are left as they are; nothing is restarted on this path.
        Dialogs::warning(this, m_WarnTitle, tr("数据错误，校准失败!"));
        return;
    }
    qDebug().noquote() << "B0 = " + fit.B0.join(',');
    qDebug().noquote() << "B1 = " + fit.B1.join(',');
    qDebug().noquote() << "B2 = " + fit.B2.join(',');
    qDebug().noquote() << "B3 = " + fit.B3.join(',');
    if (Tool::ModifyStandardizer(record.Number, fit.B0.join(','), fit.B1.join(','), fit.B2.join(','),
                                 fit.B3.join(','))) {
        // The points are cleared only after the coefficients have been written, never before.
        m_Progress.restart(ProbeRunKind::Calibration);
        m_Progress.store(ProbeRunKind::Calibration);
        reloadRecord();
        Dialogs::information(this, m_InfoTitle, tr("校准结束！"));
        return;
    }
    // The points are all there is of the fit (the database may be held by
    // another program, or the disk full): they stay, to store it again.
    const QString failedText = DatabaseTrouble::changeFailedText(tr("保存数据失败!"));
    // prepareRun looks at this flag when "校准" is pressed again and offers to store the fit.
    // Starting a new calibration clears it.
    m_Progress.unsavedFit = true;
    m_Progress.store(ProbeRunKind::Calibration);
    Dialogs::warning(this, m_WarnTitle, failedText + QLatin1Char('\n') + tr("已采集的数据已保留，再按“校准”可保存系数。"));
}

// Builds the report from the stored points of the run's own probe file. If the owner differs or
// the report cannot be made, the points stay.
void Thermistor::Verification_slots()
{
    ProbeKindProgress &progress = m_Progress.verification;
    QString report;
    if (m_Progress.owner != m_RunRecord.Name
        || !ThermistorFit::verificationReport(progress.temperatures, progress.points, m_RunRecord.NumberChannels,
                                              report)) {
        Dialogs::warning(this, m_WarnTitle, tr("数据错误，验证失败!"));
        return;
    }
    // The report is finished text by now, so the points can go. Storing that before the box opens
    // means the next verification starts at point 1 even if the program ends while the box is
    // showing.
    m_Progress.restart(ProbeRunKind::Verification);
    m_Progress.store(ProbeRunKind::Verification);
    Dialogs::information(this, m_InfoTitle, report);
}

// The worker sends source texts, and they are translated here, at the moment of showing. A text
// without a translation appears as it was sent.
void Thermistor::MessageBox_slots(QString title, QString text)
{
    Dialogs::information(this, tr(title.toUtf8().constData()), tr(text.toUtf8().constData()));
}

void Thermistor::scan(DeviceParameter &record, const QString &name)
{
    // The dialog is given the instrument now chosen in the box, which may differ from the one
    // stored.
    record.Name = name;
    ThermistorScan dialog;
    dialog.SetDevice(record);
    dialog.exec();
}

void Thermistor::pt_Scan1_clicked()
{
    scan(m_FieldParameter, ui->comboBox_Field->currentText());
}

void Thermistor::pt_Scan2_clicked()
{
    scan(m_CollectionParameter, ui->comboBox_Acquisition->currentText());
}

void Thermistor::pt_Scan3_clicked()
{
    const QString name = ui->comboBox_Criteria->currentText();
    m_CriteriaParameter.Name = name;
    const Instrument *standard = Instruments::find(InstrumentRole::Standard, name);
    // A standard without a link of its own has nothing to set up. An unknown name gives a null
    // pointer, passes both tests and goes on to the dialog.
    if (standard && standard->link == InstrumentLink::None) {
        Dialogs::information(this, m_InfoTitle, tr("无需设置通讯信息！"));
        return;
    }
    // This standard is read over the bath's link, which is set up with the bath's own button.
    if (standard && standard->link == InstrumentLink::Bath) {
        Dialogs::information(this, m_InfoTitle, tr("请直接设置恒温设备！"));
        return;
    }
    scan(m_CriteriaParameter, name);
}

void Thermistor::pt_ManualCalibration_clicked()
{
    manual(ProbeRunKind::Calibration);
}

void Thermistor::pt_ManualVerification_clicked()
{
    manual(ProbeRunKind::Verification);
}

void Thermistor::manual(ProbeRunKind kind)
{
    const bool calibration = kind == ProbeRunKind::Calibration;
    // The manual buttons are disabled during a run; this test also holds for a call that does not
    // come from them.
    if (workerAlive()) {
        Dialogs::information(this, m_InfoTitle, tr("设备正在运行中！"));
        return;
    }
    m_FieldParameter.Name = ui->comboBox_Field->currentText();
    m_CollectionParameter.Name = ui->comboBox_Acquisition->currentText();
    m_CriteriaParameter.Name = ui->comboBox_Criteria->currentText();
    if (!selectRecord())
        return;
    // Must be worked out before takeOverProgress, which makes the two names equal.
    const bool newOwner = m_Standardizer.Name != m_Progress.owner;
    if (!takeOverProgress(m_Standardizer.Name))
        return;
    if (newOwner && calibration)
        qDebug() << "数据清零。";
    // Written before the dialog opens and read back after it closes, so the settings are the
    // common ground between page and dialog. It also keeps a change of owner made just above.
    WriteSettings();
    qDebug() << (calibration ? "手动校准" : "手动验证");
    qDebug().noquote() << "校准文件：" + m_Standardizer.Name;
    qDebug() << "校准温度：" << m_SetPoints;

    // The drivers of an automatic run and the dialog's would share the
    // instruments' links; the page's are closed while the dialog works.
    deleteDevices();
    // A pause cannot be continued past points the dialog may have changed.
    m_Paused.valid = false;
    // Both texts are reset, as the dropped pause may have been of either kind.
    for (ProbeRunKind k : {ProbeRunKind::Calibration, ProbeRunKind::Verification})
        runButtonOf(k)->setText(tr(buttonTextsOf(k).at(0).toUtf8().constData()));

    {
        // The inner block destroys the dialog before the settings are read back, so that anything
        // it stores as late as its destructor is included.
        ThermistorManual dialog;
        dialog.SetMode(!calibration);
        dialog.exec();
    }
    ReadSettings();
    // The dialog may have changed the probe's record, and the page would otherwise go on with its
    // old copy.
    reloadRecord();
}
