#pragma once
// Viewer of one probe file with its coefficient table and the export of the
// coefficients to a probe-coefficient file.

#include "core/Tool.h"

#include <QDialog>

#include <memory>

namespace Ui {
class StandardizerDisplay;
}
class RegisterTable;

class StandardizerDisplay : public QDialog
{
    Q_OBJECT

public:
    // More rows than this are not built from a stored channel count.
    static constexpr int MaxRows = 256;

    explicit StandardizerDisplay(QWidget *parent = nullptr);
    ~StandardizerDisplay() override;

    void SetData(Tool::Struct_Standardizer record);
    void UpdateTable();

private slots:
    void pt_Export_clicked();

private:
    Ui::StandardizerDisplay *ui;
    std::unique_ptr<RegisterTable> m_table;
    Tool::Struct_Standardizer m_Data;
};
