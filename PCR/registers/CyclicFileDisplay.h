#pragma once
// Read-only view of one cycle file and its steps.

#include "registers/RegisterTable.h"
#include "core/Tool.h"

#include <QDialog>

namespace Ui {
class CyclicFileDisplay;
}

class CyclicFileDisplay : public QDialog
{
    Q_OBJECT

public:
    explicit CyclicFileDisplay(QWidget *parent = nullptr);
    ~CyclicFileDisplay() override;

    void SetData(Tool::Struct_CyclicFile record);

    // Rows the step table gets: the stored step count, but never more than
    // the longest of the three lists holds (a damaged record must not build
    // a huge table); 0 for a count that is not a positive whole number.
    static int rowCount(const Tool::Struct_CyclicFile &record);

private:
    void UpdateTable();

    Ui::CyclicFileDisplay *ui;
    RegisterTable *m_table = nullptr;
    Tool::Struct_CyclicFile m_record;
};
