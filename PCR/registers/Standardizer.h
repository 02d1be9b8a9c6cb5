#pragma once
// Probe-file list: adds, views and deletes probe files. Opened modally by
// the main window.

#include "core/Tool.h"
#include "registers/Register.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class Standardizer;
}
class PageReads;
class RegisterTable;

class Standardizer : public QDialog
{
    Q_OBJECT

public:
    explicit Standardizer(QWidget *parent = nullptr);
    ~Standardizer() override;

    // The register of the probe files: what its list and its editor say and
    // record.
    static Register<Tool::Struct_Standardizer> describe();

    void InitTable();
    // False when the list could not be read.
    bool UpdateTable();

private slots:
    void pt_PCRAdd_clicked();
    void pt_PCRDelete_clicked();
    void pt_TableWidget_clicked(int row, int column);

private:
    Ui::Standardizer *ui;
    std::unique_ptr<RegisterTable> m_table;
    QString m_Info;
    QString m_Warning;
    // Number of the probe file last opened in the viewer; delete acts on it.
    QString m_SelectedNumber;
    Register<Tool::Struct_Standardizer> m_register;
    PageReads *m_reads = nullptr;
};
