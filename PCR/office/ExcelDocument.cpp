#include "office/ExcelDocument.h"

// Interim: the office layer is being built; every document fails to open.
struct ExcelDocument::Private {};

ExcelDocument::ExcelDocument() : d(new Private) {}
ExcelDocument::~ExcelDocument() = default;
int ExcelDocument::open(const QString &) { return 1; }
void ExcelDocument::setCell(int, int, const QString &) {}
void ExcelDocument::insertRow(int, int) {}
void ExcelDocument::mergeCells(int, int, int) {}
void ExcelDocument::setSymbolText(int, int, const QString &) {}
void ExcelDocument::setSubscriptText(int, int, const QString &, const QString &, const QString &) {}
bool ExcelDocument::saveAndClose(const QString &) { return false; }
void ExcelDocument::close() {}
bool ExcelDocument::failed() const { return true; }
bool ExcelDocument::isOpen() const { return false; }
QString ExcelDocument::cellText(int, int) const { return {}; }
QString ExcelDocument::cellMarkup(int, int) const { return {}; }
QString ExcelDocument::mergedArea(int, int) const { return {}; }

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
