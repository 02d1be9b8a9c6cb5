/*
 * Supplies a table view with audit entries read in pages of 500. An AuditLogReader keeps its own
 * place in the log and hands out whole pages or single entries. The model's reader stands just
 * behind the last row shown: setFilter replaces reader and rows together, and fetchMore appends
 * the next page. A second reader on the same filter can therefore run through the log without
 * moving the list.
 */
#include "admin/AuditLogModel.h"

namespace {

// The numbers must match the order of the texts given to setHeaders.
QString cell(const Tool::Struct_AuditLog &entry, int column)
{
    switch (column) {
    case 0:
        return entry.Time;
    case 1:
        return entry.Operator;
    case 2:
        return entry.Type;
    case 3:
        return entry.Details;
    default:
        return QString();
    }
}

} // namespace

AuditLogReader::AuditLogReader(const AuditLogFilter &filter) : m_filter(filter) {}

bool AuditLogReader::readPage(QVector<Tool::Struct_AuditLog> &page)
{
    page.clear();
    // After the last page this gives an empty page and true; after a failure it keeps giving
    // false.
    if (m_atEnd)
        return !m_failed;
    if (!Tool::getAuditLogPage(page, m_filter.start, m_filter.end, m_filter.user, m_filter.type, m_cursor,
                               PageSize)) {
        // Asking again would only fail again.
        m_atEnd = true;
        m_failed = true;
        return false;
    }
    // A short page is the last. 1200 entries come as 500, 500 and 200; exactly 1000 need a third
    // query, which returns none and ends the reading.
    m_atEnd = page.size() < PageSize;
    return true;
}

bool AuditLogReader::next(Tool::Struct_AuditLog &entry)
{
    // Both are 0 at first, so the first call reads a page. Pages read directly through readPage
    // are not seen here, so one reader should be used in one way only.
    if (m_next == m_page.size()) {
        if (!readPage(m_page) || m_page.isEmpty())
            return false;
        m_next = 0;
    }
    entry = m_page.at(m_next++);
    return true;
}

AuditLogModel::AuditLogModel(QObject *parent) : QAbstractTableModel(parent), m_reader(AuditLogFilter()) {}

void AuditLogModel::setHeaders(const QStringList &headers)
{
    m_headers = headers;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

bool AuditLogModel::setFilter(const AuditLogFilter &filter)
{
    AuditLogReader reader(filter);
    QVector<Tool::Struct_AuditLog> page;
    // The list shown stays rather than turn into an empty one that reads
    // like an empty log.
    if (!reader.readPage(page))
        return false;
    beginResetModel();
    m_filter = filter;
    // The copy includes the position after the first page, so fetchMore goes on with the second.
    m_reader = reader;
    // Swapping with an empty vector frees the memory of a long list, which clear() would keep.
    std::vector<Tool::Struct_AuditLog>().swap(m_rows);
    m_texts.clear();
    append(page);
    endResetModel();
    return true;
}

int AuditLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AuditLogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant AuditLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return QVariant();
    // A user name and the details can be longer than their column; the tool
    // tip shows them whole.
    if (role == Qt::DisplayRole || (role == Qt::ToolTipRole && (index.column() == 1 || index.column() == 3)))
        return cell(m_rows[size_t(index.row())], index.column());
    return QVariant();
}

QVariant AuditLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_headers.size())
        return m_headers.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool AuditLogModel::canFetchMore(const QModelIndex &parent) const
{
    // A failed read also sets the end, so the view stops asking.
    return !parent.isValid() && !m_reader.atEnd();
}

void AuditLogModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    QVector<Tool::Struct_AuditLog> page;
    // An empty page must not reach beginInsertRows, whose last row would lie before the first.
    if (!m_reader.readPage(page) || page.isEmpty())
        return;
    const int first = int(m_rows.size());
    // With 500 rows shown and a page of 200, rows 500 to 699 are announced.
    beginInsertRows(QModelIndex(), first, first + page.size() - 1);
    append(page);
    endInsertRows();
}

// Moves the entries out of the page, so the page's contents are spent afterwards. The caller must
// announce the change to the view around this call.
void AuditLogModel::append(QVector<Tool::Struct_AuditLog> &page)
{
    // Inserting a text already in the set returns the one held there, and the row's QString then
    // shares its data.
    auto shared = [this](const QString &text) { return *m_texts.insert(text); };
    for (Tool::Struct_AuditLog &entry : page) {
        entry.Operator = shared(entry.Operator);
        entry.Type = shared(entry.Type);
        m_rows.push_back(std::move(entry));
    }
}
