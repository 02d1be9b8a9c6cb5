/*
 * Fills and reads back a spreadsheet through UNO requests, the cell methods turning 1-based rows
 * and columns into the zero-based positions the office expects. Edits go through run(), which
 * remembers a failure, while read-backs go through read(), which gives an empty result instead.
 * Both work on the one sheet reference that attach() obtains during open() and detach() releases
 * when the workbook is dropped, so that reference also decides whether a workbook counts as open.
 * Text with mixed formats is written whole first and then formatted run by run.
 */
#include "office/ExcelDocument.h"
#include "office/OfficeDocument.h"

#include <QPair>
#include <QStringList>
#include <QVector>

#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/lang/IndexOutOfBoundsException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeMovement.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRange.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/CellAddress.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XMergeable.hpp>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY;
using com::sun::star::uno::UNO_QUERY_THROW;

namespace {

const QString songTi = QStringLiteral("宋体");

// The office's own default subscript: lowered by 33 %, at 58 % height.
const sal_Int16 subscriptEscapement = -33;
const sal_Int8 subscriptHeight = 58;

// The changes wanted for one stretch of text. Each field has a value for "leave as it is", so a
// caller can set the font and the subscript independently.
struct RunFormat {
    QString font;            // empty: keep
    int subscript = -1;      // -1 keep, 0 off, 1 on
};

// Formats length characters from the zero-based start by selecting them with a text cursor. The
// text must already be in the cell, since setString() replaces the whole content.
void formatRun(const Reference<text::XText> &text, int start, int length, const RunFormat &format)
{
    // An empty part, such as a blank "before" text, has nothing to select.
    if (length <= 0)
        return;
    Reference<text::XTextCursor> cursor = text->createTextCursor();
    cursor->gotoStart(false);
    if (start > 0)
        cursor->goRight(sal_Int16(start), false);
    // The true extends the selection, where the moves before it only place the cursor: start 2 and
    // length 1 select just the third character.
    cursor->goRight(sal_Int16(length), true);
    // One request per run: every change of a cell's text is written back
    // into the sheet on its own.
    QVector<QPair<const char *, uno::Any>> values;
    // Position and height go together: switching the subscript off with the position alone would
    // leave the characters at 58 % height on the baseline.
    if (format.subscript >= 0) {
        values.append({"CharEscapement", uno::Any(sal_Int16(format.subscript ? subscriptEscapement : 0))});
        values.append({"CharEscapementHeight", uno::Any(sal_Int8(format.subscript ? subscriptHeight : 100))});
    }
    if (!format.font.isEmpty()) {
        const uno::Any name(OfficeCall::str(format.font));
        values.append({"CharFontName", name});
        // Chinese characters are drawn with the Asian font of the run.
        if (format.font != QLatin1String("Symbol"))
            values.append({"CharFontNameAsian", name});
    }
    // The order comes from the appends above (CharEscapement, CharEscapementHeight, CharFontName,
    // CharFontNameAsian); a further property has to be appended at its alphabetical place.
    uno::Sequence<rtl::OUString> names(values.size());   // sorted, as the request wants
    uno::Sequence<uno::Any> anys(values.size());
    for (int i = 0; i < values.size(); ++i) {
        names[i] = rtl::OUString::createFromAscii(values.at(i).first);
        anys[i] = values.at(i).second;
    }
    Reference<beans::XMultiPropertySet> properties(cursor, UNO_QUERY_THROW);
    properties->setPropertyValues(names, anys);
}

} // namespace

// Holds the document by inheritance and adds the sheet that the requests work on. The sheet
// belongs to the document, so it must be released before the document is closed.
struct ExcelDocument::Private : OfficeDocument {
    Reference<sheet::XSpreadsheet> sheet;

    bool attach(const QString &templatePath) override
    {
        try {
            OfficeCall call;
            Reference<sheet::XSpreadsheetDocument> workbook(document, UNO_QUERY_THROW);
            Reference<container::XIndexAccess> sheets(workbook->getSheets(), UNO_QUERY_THROW);
            // If the extraction does not yield a spreadsheet, the reference stays empty without an
            // exception; the check at the end covers that case as well as a caught one.
            sheets->getByIndex(0) >>= sheet;
        } catch (const uno::Exception &e) {
            OfficeCall::warn("no first worksheet", templatePath + QStringLiteral(": ") + OfficeCall::qstr(e.Message));
        }
        return sheet.is();
    }
    void detach() override { sheet.clear(); }
    bool attached() const override { return sheet.is(); }

    // The office takes the column first, both counted from 0: row 4, column 2 becomes position (1,
    // 3), which is B4. Numbers below 1 are refused here with an exception, so run() and read()
    // deal with them like a request the office refused.
    Reference<table::XCell> cell(int row, int column) const
    {
        if (row < 1 || column < 1)
            throw lang::IndexOutOfBoundsException("cell outside the sheet", {});
        return sheet->getCellByPosition(column - 1, row - 1);
    }
    Reference<text::XText> cellText(int row, int column) const
    {
        return Reference<text::XText>(cell(row, column), UNO_QUERY_THROW);
    }

    // Zero-based index of the last column in use, ready to serve as the right edge of a range.
    int lastUsedColumn() const
    {
        Reference<sheet::XUsedAreaCursor> cursor(sheet->createCursor(), UNO_QUERY_THROW);
        cursor->gotoEndOfUsedArea(false);
        Reference<sheet::XCellRangeAddressable> end(cursor, UNO_QUERY_THROW);
        return end->getRangeAddress().EndColumn;
    }

};

ExcelDocument::ExcelDocument() : d(new Private) {}

ExcelDocument::~ExcelDocument()
{
    // The base class destructor does not close the document, so without this call a workbook never
    // saved would stay loaded in the office.
    close();
}

int ExcelDocument::open(const QString &templatePath)
{
    return d->open(templatePath);
}

void ExcelDocument::setCell(int row, int column, const QString &value)
{
    // As text, not as input: the office would read "=1+1" as a formula and
    // "1.50" as the number 1.5.
    d->run("setCell", [&] { d->cellText(row, column)->setString(OfficeCall::str(value)); });
}

void ExcelDocument::insertRow(int row, int /*column*/)
{
    d->run("insertRow", [&] {
        if (row < 1)
            throw lang::IndexOutOfBoundsException("row outside the sheet", {});
        Reference<table::XColumnRowRange> lines(d->sheet, UNO_QUERY_THROW);
        Reference<table::XTableRows> rows = lines->getRows();
        // For row 5 the new row gets index 4 and the former row 5 moves to index 5. From here on,
        // index row is therefore the pushed row and index row - 1 the added one.
        rows->insertByIndex(row - 1, 1);
        // The new row is formatted like the row it pushed down (borders,
        // fonts, merged areas, height), as a row added to that table. Only
        // the columns in use: whole rows are slow to copy.
        const int last = d->lastUsedColumn();
        Reference<sheet::XCellRangeAddressable> pushed(
            d->sheet->getCellRangeByPosition(0, row, last, row), UNO_QUERY_THROW);
        const table::CellRangeAddress source = pushed->getRangeAddress();
        Reference<sheet::XCellRangeMovement> movement(d->sheet, UNO_QUERY_THROW);
        // The target needs a sheet number besides column and row; it is taken from the source
        // address, so the copy stays on the same sheet.
        movement->copyRange(table::CellAddress(source.Sheet, 0, row - 1), source);
        Reference<sheet::XSheetOperation> added(
            d->sheet->getCellRangeByPosition(0, row - 1, last, row - 1), UNO_QUERY_THROW);
        // The copy brought the contents of the pushed row along too. Only content flags are named
        // here, so the copied formats stay while texts, numbers, dates, formulas and notes go.
        added->clearContents(sheet::CellFlags::VALUE | sheet::CellFlags::DATETIME
                             | sheet::CellFlags::STRING | sheet::CellFlags::ANNOTATION
                             | sheet::CellFlags::FORMULA);
        // The height is a property of the row and not of its cells, so copying the cell range does
        // not carry it over.
        Reference<beans::XPropertySet> pushedRow(rows->getByIndex(row), UNO_QUERY_THROW);
        Reference<beans::XPropertySet> addedRow(rows->getByIndex(row - 1), UNO_QUERY_THROW);
        addedRow->setPropertyValue("Height", pushedRow->getPropertyValue("Height"));
    });
}

// The right edge is inclusive and zero-based: column 4 with count 2 spans indexes 3 to 4, that is
// D to E. A count below 1 would put the edge left of the start and is refused.
void ExcelDocument::mergeCells(int row, int column, int count)
{
    d->run("mergeCells", [&] {
        if (row < 1 || column < 1 || count < 1)
            throw lang::IndexOutOfBoundsException("cells outside the sheet", {});
        Reference<util::XMergeable> range(
            d->sheet->getCellRangeByPosition(column - 1, row - 1, column + count - 2, row - 1),
            UNO_QUERY_THROW);
        range->merge(true);
    });
}

void ExcelDocument::setSymbolText(int row, int column, const QString &text)
{
    d->run("setSymbolText", [&] {
        Reference<text::XText> cell = d->cellText(row, column);
        cell->setString(OfficeCall::str(QStringLiteral("`Tc") + text));
        // The -1 leaves the subscript setting of this character alone; the runs after it state
        // theirs outright, so that only the "c" is lowered.
        formatRun(cell, 0, 1, {QStringLiteral("Symbol"), -1});
        formatRun(cell, 1, 1, {songTi, 0});
        formatRun(cell, 2, 1, {songTi, 1});
        // Covers at most one character of the given text, and none when it is empty; anything
        // longer keeps the format that setString() left it with.
        formatRun(cell, 3, qMin(1, text.size()), {songTi, 0});
    });
}

// The three runs lie end to end, each starting where the lengths before it add up: "T", "c" and "
// max" give runs at 0, 1 and 2 with lengths 1, 1 and 4.
void ExcelDocument::setSubscriptText(int row, int column, const QString &before,
                                     const QString &subscript, const QString &after)
{
    d->run("setSubscriptText", [&] {
        Reference<text::XText> cell = d->cellText(row, column);
        cell->setString(OfficeCall::str(before + subscript + after));
        formatRun(cell, 0, before.size(), {QString(), 0});
        formatRun(cell, before.size(), subscript.size(), {QString(), 1});
        formatRun(cell, before.size() + subscript.size(), after.size(), {QString(), 0});
    });
}

// The workbook is gone after this call even when saving failed, so it cannot be retried without
// filling a new one. With no workbook open it returns false and sets failed().
bool ExcelDocument::saveAndClose(const QString &path)
{
    return d->storeAndClose(path, QStringLiteral("MS Excel 97"));
}

void ExcelDocument::close()
{
    d->drop();
}

bool ExcelDocument::failed() const
{
    return d->failed;
}

bool ExcelDocument::isOpen() const
{
    return d->isOpen();
}

QString ExcelDocument::cellText(int row, int column) const
{
    return d->read<QString>([&] { return OfficeCall::qstr(d->cellText(row, column)->getString()); });
}

// Walks the paragraphs of the cell and, within each, the portions, which are stretches of uniform
// formatting; every portion is read with its own font and escapement. Paragraphs are joined with a
// line feed.
QString ExcelDocument::cellMarkup(int row, int column) const
{
    return d->read<QString>([&] {
        QStringList paragraphs;
        Reference<container::XEnumerationAccess> text(d->cell(row, column), UNO_QUERY_THROW);
        Reference<container::XEnumeration> pars = text->createEnumeration();
        while (pars->hasMoreElements()) {
            Reference<container::XEnumerationAccess> paragraph(pars->nextElement(), UNO_QUERY_THROW);
            Reference<container::XEnumeration> portions = paragraph->createEnumeration();
            QString line;
            while (portions->hasMoreElements()) {
                Reference<text::XTextRange> portion(portions->nextElement(), UNO_QUERY_THROW);
                Reference<beans::XPropertySet> properties(portion, UNO_QUERY_THROW);
                QString part = OfficeCall::qstr(portion->getString());
                sal_Int16 escapement = 0;
                properties->getPropertyValue("CharEscapement") >>= escapement;
                rtl::OUString font;
                properties->getPropertyValue("CharFontName") >>= font;
                // Any lowering counts, not just the -33 written here, so files from elsewhere are
                // read too. The subscript mark is applied first and ends up inside: a lowered "x"
                // in Symbol gives "[Symbol:_{x}]".
                if (escapement < 0)
                    part = QStringLiteral("_{%1}").arg(part);
                if (OfficeCall::qstr(font) == QLatin1String("Symbol"))
                    part = QStringLiteral("[Symbol:%1]").arg(part);
                line += part;
            }
            paragraphs << line;
        }
        return paragraphs.join(QLatin1Char('\n'));
    });
}

QString ExcelDocument::mergedArea(int row, int column) const
{
    return d->read<QString>([&] {
        if (row < 1 || column < 1)
            return QString();
        Reference<sheet::XSheetCellRange> start(
            d->sheet->getCellRangeByPosition(column - 1, row - 1, column - 1, row - 1), UNO_QUERY_THROW);
        Reference<util::XMergeable> merged(start, UNO_QUERY_THROW);
        if (!merged->getIsMerged())
            return QString();
        // The cursor starts as the single cell and is stretched to the whole merged area around
        // it, whose address then gives the far corner.
        Reference<sheet::XSheetCellCursor> cursor = d->sheet->createCursorByRange(start);
        cursor->collapseToMergedArea();
        Reference<sheet::XCellRangeAddressable> area(cursor, UNO_QUERY_THROW);
        const table::CellRangeAddress a = area->getRangeAddress();
        // Only the top left cell of the area gets an answer. For an area D4:E4 that is row 4,
        // column 4, matching StartRow 3 and StartColumn 3.
        if (a.StartColumn != column - 1 || a.StartRow != row - 1)
            return QString();
        return columnName(a.StartColumn + 1) + QString::number(a.StartRow + 1) + QLatin1Char(':')
            + columnName(a.EndColumn + 1) + QString::number(a.EndRow + 1);
    });
}

QString ExcelDocument::columnName(int column)
{
    // Bijective base 26: there is no zero digit, so 26 is "Z", not "A0".
    QString name;
    while (column > 0) {
        // Letters come out from the right. 28 gives digit 2, "B", and leaves (28 - 2) / 26 = 1,
        // "A", so "AB"; 52 gives remainder 0, taken as 26, "Z", and leaves 1, so "AZ".
        int digit = column % 26;
        if (digit == 0)
            digit = 26;
        name.prepend(QChar(64 + digit));
        column = (column - digit) / 26;
    }
    return name;
}
