#pragma once
// Excel workbook writer. For now only the column lettering that the
// placement-map editor and the raw-data export share.

#include <QString>

class ExcelDocument
{
public:
    // Spreadsheet column letters: 1 -> "A", 26 -> "Z", 27 -> "AA"; empty for
    // numbers below 1.
    static QString columnName(int column);
};
