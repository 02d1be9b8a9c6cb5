/*
 * Drives a table widget that serves as a read-only list of records, the combos that remember
 * earlier values, and the delete dialogue. Rows come in as text cells, and a record is found again
 * by the text in its key column, which selectedKey returns and confirmDelete takes as its key.
 * Remembered values live in named lists reached through Tool; after storing, a combo is refilled
 * from its list and shows the given value again.
 */
#include "registers/RegisterTable.h"

#include "widgets/DatabaseTrouble.h"
#include "widgets/Dialogs.h"
#include "core/Tool.h"
#include "widgets/TableColumns.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QPalette>
#include <QTableWidget>

RegisterTable::RegisterTable(QTableWidget *table, const QStringList &headers, int keyColumn)
    : m_table(table), m_keyColumn(keyColumn)
{
    // The columns must exist before the labels are set, for labels beyond the column count are
    // dropped.
    m_table->setColumnCount(headers.size());
    m_table->setHorizontalHeaderLabels(headers);
    m_table->verticalHeader()->setVisible(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->horizontalHeader()->setStretchLastSection(true);
    TableColumns::keepRowsInView(m_table);
    // Whole headers also before the first fill.
    finishFill();
}

void RegisterTable::clear()
{
    m_table->setRowCount(0);
}

int RegisterTable::appendRow(const QStringList &cells)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    // Extra cells are dropped and missing ones leave their columns without an item: in a
    // three-column table four cells fill three columns, two cells fill two. The table owns the
    // items.
    const int columns = qMin(cells.size(), m_table->columnCount());
    for (int column = 0; column < columns; ++column)
        m_table->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    return row;
}

// Needed after the last appendRow when rows are added one by one; fill calls it itself.
void RegisterTable::finishFill()
{
    m_table->resizeColumnsToContents();
    // Sizing to contents takes the last column out of its stretch, and
    // setting the flag that is still set does nothing: set it anew.
    QHeaderView *header = m_table->horizontalHeader();
    header->setStretchLastSection(false);
    header->setStretchLastSection(true);
    TableColumns::keepLastColumnWhole(m_table);
}

void RegisterTable::fill(const QList<QStringList> &rows)
{
    clear();
    for (const QStringList &cells : rows)
        appendRow(cells);
    finishFill();
}

QString RegisterTable::selectedKey() const
{
    const QList<QTableWidgetItem *> selected = m_table->selectedItems();
    if (selected.isEmpty())
        return QString();
    int row = selected.first()->row();
    // The order of selectedItems is not promised, so the topmost row is searched: with rows 4 and
    // 2 selected the key comes from row 2.
    for (const QTableWidgetItem *item : selected)
        row = qMin(row, item->row());
    const QTableWidgetItem *key = m_table->item(row, m_keyColumn);
    return key ? key->text() : QString();
}

void RegisterTable::setBackground(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(240, 240, 240));
    widget->setPalette(palette);
    // Without this a child widget would not paint the palette's window colour.
    widget->setAutoFillBackground(true);
}

void RegisterTable::enableByRight(QAbstractButton *button, const QString &right)
{
    button->setEnabled(Tool::getRights(right));
}

bool RegisterTable::loadRemembered(QComboBox *combo, const QString &listName)
{
    keepSaneWidth(combo);
    QStringList values;
    const bool read = Tool::getDataSheet(listName, values);
    // Adds to what the combo holds, so a second call would double the entries; remember clears the
    // combo first for this reason.
    combo->addItems(values);
    return read;
}

bool RegisterTable::reloadRemembered(QComboBox *combo, const QString &listName)
{
    keepSaneWidth(combo);
    QStringList values;
    // Leaves before clear, so a failed read keeps the old entries and text.
    if (!Tool::getDataSheet(listName, values))
        return false;
    // A combo filled for the first time shows its first value, as after
    // loadRemembered; one read again keeps what it showed or was typed.
    const bool keepText = combo->count() > 0 || !combo->currentText().isEmpty();
    const QString current = combo->currentText();
    combo->clear();
    combo->addItems(values);
    if (keepText)
        combo->setCurrentText(current);
    return true;
}

void RegisterTable::keepSaneWidth(QComboBox *combo)
{
    // One long remembered value must not widen the form for good: the combo
    // sizes to a fixed number of characters and its list elides long texts.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(RememberedWidthChars);
    combo->view()->setTextElideMode(Qt::ElideRight);
}

bool RegisterTable::remember(QComboBox *combo, const QString &listName, const QString &value)
{
    const bool stored = Tool::addDataSheet(listName, value);
    combo->clear();
    loadRemembered(combo, listName);
    // An editable combo shows the value again even when storing it failed; the result speaks of
    // the storing alone, not of the reload.
    combo->setCurrentText(value);
    return stored;
}

RegisterTable::RememberOutcome RegisterTable::rememberAll(const QList<Remembered> &values)
{
    RememberOutcome outcome;
    for (const Remembered &r : values) {
        if (remember(r.combo, QString::fromUtf8(r.listName), r.value))
            continue;
        ++outcome.failed;
        // One failure by a lock marks the whole outcome: if one of three values fails that way,
        // failed is 1 and held is true. The other values are still tried.
        outcome.held = outcome.held || Tool::lastFailureWasLock();
    }
    return outcome;
}

RegisterTable::DeleteResult RegisterTable::confirmDelete(const Delete &request)
{
    // With refuseEmptyKey false an empty key goes on to the question and, if confirmed, to
    // request.remove.
    if (request.refuseEmptyKey && request.key.isEmpty()) {
        Dialogs::information(nullptr, request.noSelectionTitle, request.noSelectionText);
        return DeleteResult::NothingSelected;
    }
    const QMessageBox::StandardButton answer = request.questionBox
        ? Dialogs::question(request.questionParent, request.questionTitle, request.questionText,
                            QMessageBox::Yes | QMessageBox::No)
        : Dialogs::information(request.questionParent, request.questionTitle, request.questionText,
                               QMessageBox::Yes | QMessageBox::No);
    // Any answer but Yes ends here, before anything is deleted or audited.
    if (answer != QMessageBox::Yes)
        return DeleteResult::Declined;

    Tool::forgetLastFailure();
    // remove is called unchecked and so must be set; refresh below may be left empty.
    const bool deleted = request.remove(request.key);
    // Told by why it failed, before the audit uses the database.
    const QString failureText = deleted ? QString() : DatabaseTrouble::changeFailedText(request.failureText);
    // Audited when it happened, not when the user closes the message.
    if (deleted || request.auditOnFailure)
        Tool::SaveAuditOutcome(request.auditCode, request.auditDetail, deleted);
    if (deleted) {
        if (request.refresh)
            request.refresh();
    } else {
        Dialogs::information(nullptr, request.failureTitle, failureText);
    }
    return deleted ? DeleteResult::Deleted : DeleteResult::Failed;
}
