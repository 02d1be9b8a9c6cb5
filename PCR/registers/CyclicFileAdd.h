#pragma once
// Editor in which a new cycle file is composed step by step and stored.
// Temperatures are typed in the display unit and stored in ℃.

#include "registers/RegisterTable.h"

#include <QDialog>
#include <QStringList>

namespace Ui {
class CyclicFileAdd;
}

class CyclicFileAdd : public QDialog
{
    Q_OBJECT

public:
    explicit CyclicFileAdd(QWidget *parent = nullptr);
    ~CyclicFileAdd() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void pt_OK_clicked();
    void pt_Set_clicked();
    void pt_Add_clicked();
    void pt_Clear_clicked();
    void pt_Delete_clicked();
    void pt_TableWidget_clicked(int row, int column);

private:
    void InitTable();
    void UpdateTable();
    bool hasSelectedStep() const;

    Ui::CyclicFileAdd *ui;
    RegisterTable *m_table = nullptr;
    QString m_infoTitle;
    QString m_warningTitle;
    int m_selectedRow = -1;
    QStringList m_steps;
    QStringList m_temperatures;   // as typed, in the display unit
    QStringList m_times;
};
