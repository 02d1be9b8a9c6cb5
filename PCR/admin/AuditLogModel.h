#pragma once
// The audit entries of one filter, newest first, read a page at a time as
// the view scrolls (canFetchMore/fetchMore): opening the list or changing the
// filter reads one page, however long the log is.

#include "core/Tool.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <vector>

// The filter of Tool::getAuditLog: an empty start lists every entry.
struct AuditLogFilter {
    QString start;
    QString end;
    QString user;
    QString type;
};

// Reads the entries of a filter newest first, one query per page.
class AuditLogReader
{
public:
    static constexpr int PageSize = 500;

    explicit AuditLogReader(const AuditLogFilter &filter);

    // The next page (empty at the end); false when the log cannot be read,
    // which also ends the reading.
    bool readPage(QVector<Tool::Struct_AuditLog> &page);
    // The next entry, for readers that want them one at a time; false at the
    // end or on a failure (failed() tells which).
    bool next(Tool::Struct_AuditLog &entry);
    bool atEnd() const { return m_atEnd; }
    bool failed() const { return m_failed; }

private:
    AuditLogFilter m_filter;
    Tool::AuditLogCursor m_cursor;
    QVector<Tool::Struct_AuditLog> m_page;
    int m_next = 0;
    bool m_atEnd = false;
    bool m_failed = false;
};

class AuditLogModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit AuditLogModel(QObject *parent = nullptr);

    void setHeaders(const QStringList &headers);
    // Lists the entries of `filter` from the newest, the first page at once;
    // false when the log cannot be read, and then the entries and filter
    // shown before stay.
    bool setFilter(const AuditLogFilter &filter);
    const AuditLogFilter &filter() const { return m_filter; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    void append(QVector<Tool::Struct_AuditLog> &page);

    AuditLogFilter m_filter;
    AuditLogReader m_reader;
    // std::vector moves the entries when it grows; QVector would copy them.
    std::vector<Tool::Struct_AuditLog> m_rows;
    // The few operator and type texts, each held once however many rows
    // show it.
    QSet<QString> m_texts;
    QStringList m_headers;
};
