/*
 * Carries probe coefficients between a record's comma-joined columns, four parallel string lists
 * and an INI file. The items stay text all the way, and an item's position is its only link to a
 * channel, so the order must survive each step. Reading and splitting judge nothing; checkImport
 * does that, first comparing the four lengths with the table and then testing the items with
 * isNumber.
 */
#include "registers/ProbeCoefficients.h"

#include <QSettings>
#include <QtMath>

namespace ProbeCoefficients {

namespace {
const char *const Keys[4] = {"Standardizer/B0", "Standardizer/B1", "Standardizer/B2", "Standardizer/B3"};
}

Lists fromRecord(const Tool::Struct_Standardizer &record)
{
    // An empty column splits into one empty item, not into an empty list, so its size is 1; "1,,3"
    // gives three items.
    return {record.B0_R0.split(','), record.B1.split(','), record.B2.split(','), record.B3.split(',')};
}

void intoRecord(const Lists &lists, Tool::Struct_Standardizer &record)
{
    record.B0_R0 = lists.B0.join(',');
    record.B1 = lists.B1.join(',');
    record.B2 = lists.B2.join(',');
    record.B3 = lists.B3.join(',');
}

bool write(const QString &path, const Lists &lists)
{
    QSettings settings(path, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    const QStringList *values[4] = {&lists.B0, &lists.B1, &lists.B2, &lists.B3};
    for (int i = 0; i < 4; ++i)
        settings.setValue(Keys[i], *values[i]);
    // Writes to disk now, so that status covers the write; left to the destructor, a failure would
    // come after the result was taken.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

Lists read(const QString &path)
{
    QSettings settings(path, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    Lists lists;
    QStringList *values[4] = {&lists.B0, &lists.B1, &lists.B2, &lists.B3};
    for (int i = 0; i < 4; ++i)
        *values[i] = settings.value(Keys[i]).toStringList();
    return lists;
}

QString listName(int index)
{
    return QStringLiteral("B%1").arg(index);
}

const QStringList &list(const Lists &lists, int index)
{
    switch (index) {
    case 0:
        return lists.B0;
    case 1:
        return lists.B1;
    case 2:
        return lists.B2;
    default:
        return lists.B3;
    }
}

ImportResult checkImport(const Lists &lists, int rowCount, int *badRow, int *badList)
{
    // An item too many is as wrong as one too few: the file was made for
    // another probe set, or its lists do not line up channel by channel.
    for (int i = 0; i < 4; ++i) {
        if (list(lists, i).size() != rowCount) {
            if (badList)
                *badList = i;
            return ImportResult::CountMismatch;
        }
    }
    // The lengths are known to equal rowCount here, which at() needs.
    for (int row = 0; row < rowCount; ++row) {
        if (!isNumber(lists.B0.at(row)) || !isNumber(lists.B1.at(row)) || !isNumber(lists.B2.at(row))
            || !isNumber(lists.B3.at(row))) {
            if (badRow)
                *badRow = row;
            return ImportResult::BadItem;
        }
    }
    return ImportResult::Ok;
}

bool isNumber(const QString &text)
{
    if (text.isEmpty() || text.trimmed() != text)
        return false;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && qIsFinite(value);
}

QString typingPattern()
{
    return QStringLiteral("[-+]?[0-9]*\\.?[0-9]*([eE][-+]?[0-9]*)?");
}

} // namespace ProbeCoefficients
