/*
 * Composes a new probe file in a table with one row per channel and stores it as comma-joined
 * lists. Rows come from the channel count, and their coefficients from the defaults, typing, an
 * imported file or a read-out of the device in a worker thread. The worker fills four lists and
 * signals; the table itself is changed in the GUI thread. One cell at a time can be open in a line
 * editor, whose text reaches the table item when it is committed, so Add, Import and the read-out
 * result commit it first. Closing during a read-out is put off until the worker has ended.
 */
#include "registers/StandardizerAdd.h"
#include "ui_StandardizerAdd.h"

#include "devices/Collection4306A.h"
#include "widgets/Dialogs.h"
#include "registers/ProbeCoefficients.h"
#include "registers/RegisterTable.h"
#include "registers/Standardizer.h"
#include "registers/ThermistorScan.h"
#include "core/Tool.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {
// Row 0 is channel 101, so row r is channel 101 + r: the row at index 3 shows 104. The table, the
// messages and the stored names all derive from this.
const int FirstChannel = 101;
// In the order B0 to B3. They are valid numbers, so a table left untouched passes the check in
// Add.
const QStringList DefaultCoefficients{"-4", "4000", "0", "0"};
}

StandardizerAdd::StandardizerAdd(QWidget *parent)
    : QDialog(parent), ui(new Ui::StandardizerAdd), m_Info(tr("提示")), m_Warning(tr("警告")),
      m_Device(std::make_unique<Collection4306A>())
{
    ui->setupUi(this);
    setModal(true);
    RegisterTable::setBackground(this);

    ui->tableWidget_List->setColumnCount(5);
    ui->tableWidget_List->setHorizontalHeaderLabels({tr("通道编号"), "B0", "B1", "B2", "B3"});
    ui->tableWidget_List->verticalHeader()->setVisible(false);
    ui->tableWidget_List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->comboBox_CHNumber->addItems({"4", "6", "8", "12", "15", "16"});
    // Enter in a field or a cell is no click: none of the buttons is the
    // dialog's default (清空 would otherwise take every row with it).
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);

    connect(ui->pushButton_Set, &QPushButton::clicked, this, &StandardizerAdd::pt_Set_clicked);
    connect(ui->pushButton_Add, &QPushButton::clicked, this, &StandardizerAdd::pt_Add_clicked);
    connect(ui->pushButton_Clear, &QPushButton::clicked, this, &StandardizerAdd::pt_Clear_clicked);
    connect(ui->pushButton_Device, &QPushButton::clicked, this, &StandardizerAdd::pt_Device_clicked);
    connect(ui->pushButton_Import, &QPushButton::clicked, this, &StandardizerAdd::pt_Import_clicked);
    connect(ui->tableWidget_List, &QTableWidget::cellClicked, this, &StandardizerAdd::tw_cellClicked);
    connect(ui->tableWidget_List, &QTableWidget::cellDoubleClicked, this, &StandardizerAdd::tw_cellDoubleClicked);
    // Emitted in the worker thread; the queued connection makes the slot, which changes table
    // items, run in the GUI thread.
    connect(this, &StandardizerAdd::AddData_signals, this, &StandardizerAdd::AddData_slots, Qt::QueuedConnection);
    // Sent from the GUI thread once the read-out has ended: shown at once,
    // before anything else (a new read-out) can happen.
    connect(this, &StandardizerAdd::MessageBox_signals, this, &StandardizerAdd::MessageBox_slots);

    m_Worker.onRelease([this] { m_Device.reset(); });
    connect(&m_Worker, &PageWorker::finished, this, &StandardizerAdd::ReadOutEnded_slots);
}

StandardizerAdd::~StandardizerAdd()
{
    // Closing waits for the read-out; anything else stops it at the next
    // channel, and the driver goes only once it has ended.
    m_Worker.release();
    delete ui;
}

// While the worker lives, the dialog is not closed here: the result is kept and ReadOutEnded_slots
// finishes the close. A second close request in the meantime just replaces the kept result.
void StandardizerAdd::done(int result)
{
    if (m_Worker.alive()) {
        m_Worker.stop();
        m_ClosePending = true;
        m_PendingResult = result;
        return;
    }
    QDialog::done(result);
}

// A cell without an item reads as empty text. For a cell being edited this is still the old value,
// because the item changes on commit and not while typing.
QString StandardizerAdd::cellText(int row, int column) const
{
    const QTableWidgetItem *item = ui->tableWidget_List->item(row, column);
    return item ? item->text() : QString();
}

void StandardizerAdd::setCoefficients(int row, const QString &b0, const QString &b1, const QString &b2,
                                      const QString &b3)
{
    ui->tableWidget_List->setItem(row, 1, new QTableWidgetItem(b0));
    ui->tableWidget_List->setItem(row, 2, new QTableWidgetItem(b1));
    ui->tableWidget_List->setItem(row, 3, new QTableWidgetItem(b2));
    ui->tableWidget_List->setItem(row, 4, new QTableWidgetItem(b3));
}

void StandardizerAdd::finishColumns()
{
    ui->tableWidget_List->resizeColumnsToContents();
    ui->tableWidget_List->horizontalHeader()->setStretchLastSection(true);
}

// The table shows what the open editor holds, so that is what everything
// reading or replacing the cells starts from.
void StandardizerAdd::commitCellEditor()
{
    // Calling this without an open editor does nothing, so callers need not test for one.
    if (!m_Editing)
        return;
    // What the editor holds is committed as it stands here; Add checks it.
    const QString text = m_Editor ? m_Editor->text() : m_EditText;
    // The table takes ownership of the new item and deletes the one it replaces. The widget has to
    // go as well, as it would go on covering the cell.
    ui->tableWidget_List->setItem(m_EditRow, m_EditColumn, new QTableWidgetItem(text));
    ui->tableWidget_List->removeCellWidget(m_EditRow, m_EditColumn);
    dropCellEditor();
}

void StandardizerAdd::dropCellEditor()
{
    // The table deletes the editor together with its row.
    m_Editing = false;
    // With the state cleared, a later commit cannot write the old text into a new row that has the
    // same index.
    m_Editor = nullptr;
}

// Brings the table to the chosen channel count and keeps the rows that fit. Going from 4 to 6
// leaves rows 0 to 3 with their coefficients and adds channels 105 and 106 with the defaults;
// going from 6 to 4 removes the last two.
void StandardizerAdd::SetTable()
{
    QTableWidget *table = ui->tableWidget_List;
    const int target = ui->comboBox_CHNumber->currentText().toInt();
    // An editor in a row about to be removed is forgotten without a commit. With a target of 4,
    // one in row 5 is dropped and one in row 2 stays open.
    if (m_Editing && m_EditRow >= target)
        dropCellEditor();
    while (table->rowCount() > target)
        table->removeRow(table->rowCount() - 1);
    while (table->rowCount() < target) {
        const int row = table->rowCount();
        table->insertRow(row);
        table->setItem(row, 0, new QTableWidgetItem(QString::number(FirstChannel + row)));
        setCoefficients(row, DefaultCoefficients[0], DefaultCoefficients[1], DefaultCoefficients[2],
                        DefaultCoefficients[3]);
    }
}

void StandardizerAdd::pt_Set_clicked()
{
    SetTable();
}

void StandardizerAdd::pt_Clear_clicked()
{
    // An empty table is cleared without asking. No is the preselected answer, so a confirmation by
    // reflex keeps the coefficients.
    if (ui->tableWidget_List->rowCount() > 0
        && Dialogs::question(this, m_Info, tr("是否清空表格中所有通道的系数?"), QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No)
               != QMessageBox::Yes)
        return;
    if (m_Editing)
        dropCellEditor();
    ui->tableWidget_List->setRowCount(0);
}

// Checks in a fixed order and stops at the first failure with its message: number, number already
// used, name, name already used, channels, coefficients. The record is built after all of them
// have passed.
void StandardizerAdd::pt_Add_clicked()
{
    // Without this, the checks and the stored lists would see the value from before the cell was
    // opened.
    commitCellEditor();
    const QString number = ui->lineEdit_Number->text();
    const QString name = ui->lineEdit_Name->text();
    QList<Tool::Struct_Standardizer> existing;

    if (number.isEmpty()) {
        Dialogs::information(this, m_Warning, tr("编号不能为空！"));
        return;
    }
    // The list page passes an empty number to read the whole register, so the check for an empty
    // number has to come before this lookup.
    Tool::getStandardizer(existing, number);
    if (!existing.isEmpty()) {
        Dialogs::information(this, m_Warning, tr("编号重复,添加失败！"));
        return;
    }
    if (name.isEmpty()) {
        Dialogs::information(this, m_Warning, tr("名称不能为空！"));
        return;
    }
    existing.clear();
    Tool::getStandardizerName(existing, name);
    if (!existing.isEmpty()) {
        Dialogs::information(this, m_Warning, tr("名称重复,添加失败！"));
        return;
    }
    const int rows = ui->tableWidget_List->rowCount();
    if (rows == 0) {
        Dialogs::information(this, m_Warning, tr("通道不能为空！"));
        return;
    }
    // A stored coefficient that is no number would break every later use of
    // the probe file.
    for (int row = 0; row < rows; ++row) {
        // Column 0 is the channel number written by SetTable; the coefficients are in columns 1 to
        // 4.
        for (int column = 1; column <= 4; ++column) {
            if (!ProbeCoefficients::isNumber(cellText(row, column))) {
                Dialogs::information(this, m_Warning, tr("通道%1的系数不是数字！").arg(FirstChannel + row));
                return;
            }
        }
    }

    // The lists run in parallel: position i in each belongs to the channel of row i, which is how
    // the viewer puts the columns together again. Four rows give the names CH101,CH102,CH103,CH104
    // and four entries in every coefficient list.
    QStringList channelNames, channelNumbers, b0, b1, b2, b3;
    for (int row = 0; row < rows; ++row) {
        channelNames << QStringLiteral("CH%1").arg(FirstChannel + row);
        channelNumbers << QString::number(FirstChannel + row);
        b0 << cellText(row, 1);
        b1 << cellText(row, 2);
        b2 << cellText(row, 3);
        b3 << cellText(row, 4);
    }
    // Gives each channel the same value, to match the length of the other lists: with 4 rows, "0"
    // becomes "0,0,0,0".
    const auto repeated = [rows](const QString &value) { return QVector<QString>(rows, value).toList().join(','); };

    Tool::Struct_Standardizer record;
    record.Number = number;
    record.Name = name;
    // The viewer takes its row count from this text and not from the length of the lists, so the
    // two have to agree.
    record.NumberChannels = QString::number(rows);
    record.TimeDate = QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss");
    record.ChannelNames = channelNames.join(',');
    record.ChannelNumbers = channelNumbers.join(',');
    record.SensorTypes = repeated(QStringLiteral("热敏电阻-2W"));
    record.SensorModels = repeated(QStringLiteral("R(T)"));
    record.Parameters = repeated(QStringLiteral("0"));
    record.Gains = repeated(QStringLiteral("1"));
    record.Offsets = repeated(QStringLiteral("0"));
    // Counterpart of ProbeCoefficients::fromRecord, with which the viewer gets the four lists back
    // for display and export.
    ProbeCoefficients::intoRecord({b0, b1, b2, b3}, record);

    // A description of its own, with this dialog as the parent of its messages. It has no refresh
    // callback: the list page reads again once the editor has closed.
    Register<Tool::Struct_Standardizer> probeFiles = Standardizer::describe();
    probeFiles.texts.messageParent = this;
    probeFiles.add(record);
}

// All or nothing: the file is checked against the table before a cell changes, so a refused file
// leaves the coefficients as they were. The channel count has to be set beforehand, as importing
// adds no rows.
void StandardizerAdd::pt_Import_clicked()
{
    const QString path = Dialogs::getOpenFileName(this, tr("打开文件"), QString(), tr("Config Files (*.ini)"));
    if (path.isEmpty())
        return;
    // After the file choice, so cancelling leaves an open editor alone. Left open, the editor
    // would cover the imported value and overwrite it at its next commit.
    commitCellEditor();
    const ProbeCoefficients::Lists lists = ProbeCoefficients::read(path);
    const int rows = ui->tableWidget_List->rowCount();
    int badRow = -1;
    int badList = -1;
    // badRow and badList are zero-based and tell where the check failed: a badRow of 2 is reported
    // as channel 103.
    switch (ProbeCoefficients::checkImport(lists, rows, &badRow, &badList)) {
    case ProbeCoefficients::ImportResult::CountMismatch:
        Dialogs::information(this, m_Warning,
                             tr("添加数据失败！") + QLatin1Char('\n')
                                 + tr("文件中%1有%2项，表格有%3个通道：每个通道须正好一项。")
                                       .arg(ProbeCoefficients::listName(badList))
                                       .arg(ProbeCoefficients::list(lists, badList).size())
                                       .arg(rows));
        return;
    case ProbeCoefficients::ImportResult::BadItem:
        Dialogs::information(this, m_Warning, tr("通道%1的系数不是数字！").arg(FirstChannel + badRow));
        return;
    case ProbeCoefficients::ImportResult::Ok:
        break;
    }
    // The check has matched the length of each list to the row count, so at() stays in range here.
    for (int row = 0; row < rows; ++row)
        setCoefficients(row, lists.B0.at(row), lists.B1.at(row), lists.B2.at(row), lists.B3.at(row));
    finishColumns();
}

// Refused while a read-out runs, because the connection dialog writes into m_Parameter, which the
// worker reads.
void StandardizerAdd::pt_Device_clicked()
{
    if (m_Worker.alive())
        return;
    // ThermistorScan looks up the instrument, and with it the connection modes offered, by this
    // name. The other fields keep the last connection used in this editor.
    m_Parameter.Name = QStringLiteral("4306A");
    ThermistorScan dialog;
    dialog.SetDevice(m_Parameter);
    if (dialog.exec() != QDialog::Accepted)
        return;
    startReadOut();
}

void StandardizerAdd::startReadOut()
{
    // The row count is taken here and handed over by value, so the worker never has to touch the
    // table.
    const int rows = ui->tableWidget_List->rowCount();
    // Cleared before the worker starts, as the worker writes them. A read-out that is stopped sets
    // neither, and so ends without a message.
    m_OutcomeTitle.clear();
    m_OutcomeText.clear();
    if (!m_Worker.start([this, rows](quint64 run) { therad_GetDeviceData(run, rows); }))
        return;
    // Disabled once the worker has really started; ReadOutEnded_slots enables it again however the
    // read-out ended.
    ui->pushButton_Device->setEnabled(false);
}

void StandardizerAdd::therad_GetDeviceData(quint64 run, int rows)
{
    // Worker thread: driver calls and signals only. How it ended is shown
    // once the worker has been joined, after the button is back.
    const std::atomic_bool &stop = m_Worker.stopFlag();
    // Stores the message instead of showing it; ReadOutEnded_slots picks it up after the worker
    // has ended.
    const auto end = [this](const QString &title, const QString &text) {
        m_OutcomeTitle = title;
        m_OutcomeText = text;
    };

    if (!m_Device->Open(m_Parameter.Mode, m_Parameter.IP, m_Parameter.Port)) {
        end(tr("警告"), tr("设备连接失败！"));
        return;
    }
    m_B0.clear();
    m_B1.clear();
    m_B2.clear();
    m_B3.clear();
    // Device channels count from 0 like the table rows, so index i belongs to channel 101 + i.
    for (int i = 0; i < rows; ++i) {
        // Looked at between channels: a GetChannel call already under way is finished first. From
        // here on, each way out closes the device.
        if (stop) {
            m_Device->Close();
            return;
        }
        QString c1, c2, c3, c4;
        if (!m_Device->GetChannel(i, c1, c2, c3, c4)) {
            m_Device->Close();
            end(tr("警告"), tr("获取序列号失败！"));
            return;
        }
        m_B0 << c1;
        m_B1 << c2;
        m_B2 << c3;
        m_B3 << c4;
    }
    m_Device->Close();
    // Sent after the last channel has been read. A stopped or failed read-out leaves its partly
    // filled lists unannounced and the table unchanged.
    emit AddData_signals(run);
    end(tr("提示"), tr("获取成功！"));
}

void StandardizerAdd::ReadOutEnded_slots()
{
    const QString title = m_OutcomeTitle;
    const QString text = m_OutcomeText;
    ui->pushButton_Device->setEnabled(true);
    if (m_ClosePending) {
        // A read-out cut short by closing has nothing to say.
        m_ClosePending = false;
        // Goes to the base class directly, with the result of the close that was put off; the
        // worker check in this class's own done() is already settled.
        QDialog::done(m_PendingResult);
        return;
    }
    if (!text.isEmpty())
        emit MessageBox_signals(title, text);
}

void StandardizerAdd::AddData_slots(qulonglong run)
{
    // The lists belong to the latest read-out only.
    if (!m_Worker.current(run))
        return;
    // Otherwise an open editor would cover the value read from the device and later overwrite it
    // with its own text.
    commitCellEditor();
    const int rows = ui->tableWidget_List->rowCount();
    // The channel count may have been changed during the read-out, so the shorter of the two
    // decides. With 8 channels read, a table now at 4 takes the first four, and one at 12 keeps
    // its last four rows as they are.
    for (int row = 0; row < rows && row < m_B0.size(); ++row)
        setCoefficients(row, m_B0.at(row), m_B1.value(row), m_B2.value(row), m_B3.value(row));
    finishColumns();
}

void StandardizerAdd::MessageBox_slots(QString title, QString text)
{
    Dialogs::information(this, title, text);
}

// Opens a line editor over the cell. The channel number in column 0 is fixed, and a second editor
// is refused because a single position and text are tracked.
void StandardizerAdd::tw_cellDoubleClicked(int row, int column)
{
    if (column == 0 || m_Editing)
        return;
    m_EditRow = row;
    m_EditColumn = column;
    // Kept as a fallback: if the editor widget is gone by the time of a commit, this text goes
    // back into the cell.
    m_EditText = cellText(row, column);
    auto *editor = new QLineEdit;
    // No length limit: it would cut a longer coefficient (an imported one)
    // the moment its cell is opened. The exponent form is let through: it
    // is how an imported coefficient such as -1.234567890123456e-07 shows.
    editor->setValidator(
        new QRegularExpressionValidator(QRegularExpression(ProbeCoefficients::typingPattern()), editor));
    editor->setText(m_EditText);
    // The table now owns the editor. m_Editor is a QPointer, so it turns null by itself when the
    // table deletes the widget.
    ui->tableWidget_List->setCellWidget(row, column, editor);
    m_Editor = editor;
    m_Editing = true;
}

// A click on another cell ends the edit. The first click of a double click arrives here too, so
// the old cell is committed before tw_cellDoubleClicked opens the next one.
void StandardizerAdd::tw_cellClicked(int row, int column)
{
    if (!m_Editing || (row == m_EditRow && column == m_EditColumn))
        return;
    // A text on its way to a number ("-", "1e") is not left in the cell:
    // the editor stays open until it holds a number.
    const QString text = m_Editor ? m_Editor->text() : m_EditText;
    // The validator lets unfinished input through while typing, so the complete text has to be
    // tested again here.
    if (!ProbeCoefficients::isNumber(text)) {
        Dialogs::information(this, m_Warning,
                             tr("通道%1的%2不是数字！请输入数字，例如 -4、3987.5 或 -1.2e-07。")
                                 .arg(FirstChannel + m_EditRow)
                                 .arg(ProbeCoefficients::listName(m_EditColumn - 1)));
        if (m_Editor)
            m_Editor->setFocus();
        return;
    }
    commitCellEditor();
}
