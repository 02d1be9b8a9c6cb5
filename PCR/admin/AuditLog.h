#pragma once
// The audit-log page: every entry at first, then the entries of one operator
// in a time range whose type contains a text; the rows on screen go into a
// PDF report.

#include <QWidget>

class QTableWidget;

namespace Ui {
class AuditLog;
}

class AuditLog : public QWidget
{
    Q_OBJECT

public:
    explicit AuditLog(QWidget *parent = nullptr);
    ~AuditLog() override;

    void InitOperator();
    void InitTable();
    void ShowTable(QString start, QString end, QString user, QString type);

    QTableWidget *table() const;

public slots:
    void pt_Search_clicked();
    void pt_Download_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void stretchLastColumn();

    Ui::AuditLog *ui;
    QString m_information;
    QString m_start;
    QString m_end;
    QString m_operator;
    QString m_type;
};
