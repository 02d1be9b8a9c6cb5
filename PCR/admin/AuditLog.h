#pragma once
// The audit-log page: every entry at first, then the entries of one operator
// in a time range whose type contains a text; the listed entries go into a
// PDF report. The list reads the log a page at a time as it is scrolled, so
// neither the page nor a filter waits for a long log.

#include "admin/AuditLogModel.h"

#include <QWidget>

class PageReads;
class QTableView;

namespace Ui {
class AuditLog;
}

class AuditLog : public QWidget
{
    Q_OBJECT

public:
    explicit AuditLog(QWidget *parent = nullptr);
    ~AuditLog() override;

    // Each false when its read failed.
    bool InitOperator();
    void InitTable();
    bool ShowTable(QString start, QString end, QString user, QString type);

    QTableView *table() const;
    AuditLogModel *model() const;

public slots:
    void pt_Search_clicked();
    void pt_Download_clicked();

private:
    QString reportPath();

    Ui::AuditLog *ui;
    AuditLogModel *m_model;
    QString m_information;
    QString m_start;
    QString m_end;
    QString m_operator;
    QString m_type;
    // The filter the list is to show: every entry until a search.
    AuditLogFilter m_shown;
    bool m_operatorsRead = false;
    PageReads *m_reads = nullptr;
};
