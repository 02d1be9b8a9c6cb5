#include "office/ExcelDocument.h"

QString ExcelDocument::columnName(int column)
{
    // Bijective base 26: there is no zero digit, so 26 is "Z", not "A0".
    QString name;
    while (column > 0) {
        int digit = column % 26;
        if (digit == 0)
            digit = 26;
        name.prepend(QChar(64 + digit));
        column = (column - digit) / 26;
    }
    return name;
}
