#pragma once
// Page 0: the register of the PCR instruments with their calibration state.

#include "registers/Register.h"
#include "registers/RegisterTable.h"
#include "core/Tool.h"

#include <QStringList>
#include <QWidget>

class PageReads;

namespace Ui {
class PCRDevice;
}

class PCRDevice : public QWidget
{
    Q_OBJECT

public:
    explicit PCRDevice(QWidget *parent = nullptr);
    ~PCRDevice() override;

private slots:
    void pt_PCRAdd_clicked();
    void pt_PCRModify_clicked();
    void pt_PCRDelete_clicked();
    void pt_TableWidget_clicked(int row, int column);

private:
    void describe();
    void InitForm();
    void SetData(Tool::Struct_PCRDevice record);
    int GetData(Tool::Struct_PCRDevice &record);
    bool UpdateTable();
    // The remembered combo values and the table; false when a read failed.
    bool readAll();
    // The state's display text by its index (0 未校, 1 已校, 2 过期).
    QString stateText(int state) const;

    Ui::PCRDevice *ui;
    RegisterTable *m_table = nullptr;
    QString m_infoTitle;
    QString m_warningTitle;
    QStringList m_modes;
    QStringList m_states;
    QString m_shownNumber;
    Register<Tool::Struct_PCRDevice> m_register;
    RegisterTable::RememberOutcome m_remembered;
    PageReads *m_reads = nullptr;
};
