#pragma once
// The probe-coefficient file: an INI file (UTF-8) with the group
// "Standardizer" and the keys B0..B3, each a string list with one item per
// channel in channel order. Pure file and text logic, no widgets.

#include "core/Tool.h"

#include <QString>
#include <QStringList>

namespace ProbeCoefficients {

struct Lists {
    QStringList B0, B1, B2, B3;
};

// The probe file's record keeps each coefficient as one comma-joined column
// with an item per channel; these two are the only place that knows it.
// Splitting keeps empty parts, so that channels never shift.
Lists fromRecord(const Tool::Struct_Standardizer &record);
void intoRecord(const Lists &lists, Tool::Struct_Standardizer &record);

// Replaces the four keys in the file (other groups and keys stay). False when
// the file could not be written.
bool write(const QString &path, const Lists &lists);

// Reads the four keys; a missing key gives an empty list.
Lists read(const QString &path);

enum class ImportResult {
    Ok,
    CountMismatch,  // a list does not hold exactly one item per row
    BadItem         // an item is not a number (a "," would also shift channels)
};
// Checks the lists against a table of rowCount channels. On BadItem, *badRow
// gets the row of the first offending item; on CountMismatch, *badList gets
// the first list (0 to 3 for B0 to B3) whose length is not rowCount.
ImportResult checkImport(const Lists &lists, int rowCount, int *badRow = nullptr, int *badList = nullptr);

// "B0" to "B3", and the list itself, by index 0 to 3.
QString listName(int index);
const QStringList &list(const Lists &lists, int index);

// A coefficient is a decimal number without surrounding blanks, in plain or
// exponent form ("-4.1", "1.5e-07"): every form the program shows or exports.
bool isNumber(const QString &text);

// What the coefficient cell editor lets through while typing: every text on
// the way to a number, and nothing else. isNumber decides when it is left.
QString typingPattern();

} // namespace ProbeCoefficients
