#pragma once
// The list of cycle files (the temperature programmes a PCR instrument runs
// during a calibration), with Add, Delete and a viewer on double-click.

#include "registers/Register.h"
#include "registers/RegisterTable.h"

#include <QDialog>

class PageReads;

namespace Ui {
class CyclicFile;
}

class CyclicFile : public QDialog
{
    Q_OBJECT

public:
    explicit CyclicFile(QWidget *parent = nullptr);
    ~CyclicFile() override;

    // The register of the cycle files: what its list and its editor say and
    // record.
    static Register<Tool::Struct_CyclicFile> describe();

private slots:
    void pt_Add_clicked();
    void pt_Delete_clicked();
    void pt_TableWidget_clicked(int row, int column);

private:
    void InitTable();
    // False when the list could not be read.
    bool UpdateTable();

    Ui::CyclicFile *ui;
    RegisterTable *m_table = nullptr;
    QString m_infoTitle;
    QString m_warningTitle;
    QString m_shownNumber;
    Register<Tool::Struct_CyclicFile> m_register;
    PageReads *m_reads = nullptr;
};
