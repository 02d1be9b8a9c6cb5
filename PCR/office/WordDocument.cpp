/*
 * Edits and reads a text document in the office over UNO, with a selection that acts like a cursor
 * moved by hand. The editing methods pass lambdas to run() of Private, the reading ones to read();
 * Private holds the document and the selection. gotoBookmark() comes first, because typing, moving
 * and inserting rows need the cursor it places, while setBookmarkText() and the reading methods do
 * without it. Inside a table, locate() works out the cell, and moveRight() then walks cell by cell
 * and row by row from that state. Missing bookmarks are recorded in failed.
 */
#include "office/WordDocument.h"
#include "office/OfficeDocument.h"

#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/NoSuchElementException.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XBookmarksSupplier.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextTable.hpp>

#include <utility>

using namespace com::sun::star;
using com::sun::star::uno::Reference;
using com::sun::star::uno::UNO_QUERY;
using com::sun::star::uno::UNO_QUERY_THROW;

namespace {

// The office's own default subscript: lowered by 33 %, at 58 % height.
const sal_Int16 subscriptEscapement = -33;
const sal_Int8 subscriptHeight = 58;

// Cell names of the office's text tables: columns A..Z, then a..z.
QString cellName(int row, int column)
{
    // Row and column count from 0, the office's row number from 1: row 2, column 27 gives "b3".
    // The two alphabets cover columns 0 to 51.
    const QChar letter = column < 26 ? QChar('A' + column) : QChar('a' + column - 26);
    return letter + QString::number(row + 1);
}

// Inverse of cellName(): "B3" gives row 2, column 1, and "a1" gives row 0, column 26. On false,
// row and column are left untouched.
bool parseCellName(const QString &name, int *row, int *column)
{
    if (name.size() < 2 || !name.at(0).isLetter())
        return false;
    const QChar letter = name.at(0);
    bool ok = false;
    const int number = name.mid(1).toInt(&ok);
    if (!ok || number < 1)
        return false;   // split cells ("A1.1.1") and wider tables are not addressed
    *column = letter.isUpper() ? letter.unicode() - 'A' : 26 + letter.unicode() - 'a';
    *row = number - 1;
    return true;
}

// A paragraph's text; with markup, subscript runs as "_{...}".
QString paragraphText(const Reference<container::XEnumerationAccess> &paragraph, bool markup)
{
    // The plain text comes in one request; the markup needs the portions, because only they carry
    // the escapement.
    if (!markup)
        return OfficeCall::qstr(Reference<text::XTextRange>(paragraph, UNO_QUERY_THROW)->getString());
    QString line;
    // Neighbouring portions of the same kind gather here, since the office also splits text where
    // other formatting changes. "x" followed by the lowered portions "ma" and "x" becomes
    // "x_{max}", not "x_{ma}_{x}".
    QString run;
    bool runIsSubscript = false;
    const auto flush = [&] {
        if (!run.isEmpty())
            line += runIsSubscript ? QStringLiteral("_{%1}").arg(run) : run;
        run.clear();
    };
    Reference<container::XEnumeration> portions = paragraph->createEnumeration();
    while (portions->hasMoreElements()) {
        Reference<text::XTextRange> portion(portions->nextElement(), UNO_QUERY_THROW);
        // Empty portions are dropped before their escapement is read; otherwise a bookmark inside
        // a subscript could end the run and split it in two.
        const QString part = OfficeCall::qstr(portion->getString());
        if (part.isEmpty())
            continue;   // bookmarks and other empty portions
        // Starts at 0 because the extraction leaves it alone when the value does not fit; such a
        // portion counts as normal text.
        sal_Int16 escapement = 0;
        Reference<beans::XPropertySet>(portion, UNO_QUERY_THROW)->getPropertyValue("CharEscapement") >>= escapement;
        const bool subscript = escapement < 0;
        if (subscript != runIsSubscript)
            flush();
        runIsSubscript = subscript;
        run += part;
    }
    // The last run has no change of kind after it, so it is still waiting here.
    flush();
    return line;
}

// One line for each paragraph, empty ones included, so the line count matches the paragraphs.
// Works on the body and on a cell's text alike; tables inside that text are left out.
QString textOf(const Reference<text::XText> &text, bool markup)
{
    QStringList lines;
    Reference<container::XEnumerationAccess> access(text, UNO_QUERY_THROW);
    Reference<container::XEnumeration> elements = access->createEnumeration();
    while (elements->hasMoreElements()) {
        const uno::Any element = elements->nextElement();
        // Plain UNO_QUERY gives an empty reference for a paragraph, which is how the two kinds of
        // element are told apart.
        Reference<text::XTextTable> table(element, UNO_QUERY);
        if (table.is())
            continue;   // cells are read through tableCells()
        lines << paragraphText(Reference<container::XEnumerationAccess>(element, UNO_QUERY_THROW), markup);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// The document plus the selection state. The cursor is empty until gotoBookmark() places it. table
// is set only while the selection is in a cell that cellName() can address, and atRowEnd is true
// only together with table.
struct WordDocument::Private : OfficeDocument {
    Reference<text::XTextDocument> textDocument;

    // The selection: a cursor in the text it moves in (the body, or a cell
    // of a table). In a table, the cell it stands in, or the row's end.
    Reference<text::XText> text;
    Reference<text::XTextCursor> cursor;
    Reference<text::XTextTable> table;
    // Zero-based position and size, meaningful only while table is set. The sizes are copies taken
    // by locate(), so code that changes the table has to update them too.
    int row = 0;
    int column = 0;
    int rows = 0;
    int columns = 0;
    // The stop between the last cell of a row and the next row. The cursor itself still stands in
    // the last cell's text, so type() has to check this flag and refuse.
    bool atRowEnd = false;
    // Subscript for what is typed next: as the text at the insertion point
    // (inherit), or set by a toggle until the selection moves.
    enum Typing { Inherit, Normal, Subscript } typing = Inherit;

    // The query fails for a document of another kind, such as a spreadsheet. The path serves only
    // the warning.
    bool attach(const QString &templatePath) override
    {
        textDocument.set(document, UNO_QUERY);
        if (!textDocument.is())
            OfficeCall::warn("not a text document", templatePath);
        return textDocument.is();
    }
    // Lets go of the selection along with the document. With the cursor empty, needSelection()
    // throws until gotoBookmark() is called again.
    void detach() override
    {
        cursor.clear();
        text.clear();
        table.clear();
        textDocument.clear();
    }
    bool attached() const override { return textDocument.is(); }

    void needSelection() const
    {
        if (!cursor.is())
            throw lang::IllegalArgumentException("no selection: go to a bookmark first", {}, 0);
    }

    Reference<container::XNameAccess> bookmarks() const
    {
        Reference<text::XBookmarksSupplier> supplier(document, UNO_QUERY_THROW);
        return supplier->getBookmarks();
    }

    // Finds the table cell the cursor stands in, if any.
    void locate()
    {
        // Cleared first, so that each early return below means "not in an addressable table". row
        // and column may then hold old values, which are not used while table is empty.
        table.clear();
        atRowEnd = false;
        Reference<beans::XPropertySet> properties(cursor, UNO_QUERY_THROW);
        Reference<text::XTextTable> found;
        // Outside a table the property holds nothing to extract, and found stays empty.
        properties->getPropertyValue("TextTable") >>= found;
        if (!found.is())
            return;
        Reference<table::XCell> cell;
        properties->getPropertyValue("Cell") >>= cell;
        QString name;
        try {
            rtl::OUString cellName;
            Reference<beans::XPropertySet>(cell, UNO_QUERY_THROW)->getPropertyValue("CellName") >>= cellName;
            name = OfficeCall::qstr(cellName);
        } catch (const beans::UnknownPropertyException &) {
            // Older offices: compare with every cell of the table.
            for (const rtl::OUString &candidate : found->getCellNames()) {
                if (found->getCellByName(candidate) == cell) {
                    name = OfficeCall::qstr(candidate);
                    break;
                }
            }
        }
        // When no name was found the empty string fails to parse as well, and the selection is
        // treated as plain text.
        int r = 0, c = 0;
        if (!parseCellName(name, &r, &c))
            return;   // a cell the moves cannot address: moves stay in its text
        table = found;
        row = r;
        column = c;
        rows = found->getRows()->getCount();
        columns = found->getColumns()->getCount();
    }

    // Puts the selection at the start of a cell of the current table. A cell the table does not
    // have throws before text, cursor or position change.
    void enterCell(int r, int c)
    {
        Reference<table::XCell> cell = table->getCellByName(OfficeCall::str(cellName(r, c)));
        if (!cell.is())
            throw container::NoSuchElementException("no such table cell", {});
        text.set(cell, UNO_QUERY_THROW);
        cursor = text->createTextCursor();   // at the start of the cell's text
        row = r;
        column = c;
        atRowEnd = false;
    }

    // After the last row: the start of what follows the table in the body.
    void leaveTable()
    {
        Reference<text::XText> body = textDocument->getText();
        Reference<container::XEnumerationAccess> access(body, UNO_QUERY_THROW);
        Reference<container::XEnumeration> elements = access->createEnumeration();
        // True only for the element directly after our table. A paragraph there takes the
        // selection; another table there resets the flag, and the selection stays at the row's
        // end.
        bool behindTable = false;
        while (elements->hasMoreElements()) {
            const uno::Any element = elements->nextElement();
            Reference<text::XTextTable> candidate(element, UNO_QUERY);
            if (behindTable && !candidate.is()) {
                Reference<text::XTextRange> paragraph(element, UNO_QUERY_THROW);
                // text and cursor change together, because type() inserts through text at a cursor
                // that must belong to it.
                text = body;
                cursor = body->createTextCursorByRange(paragraph->getStart());
                table.clear();
                atRowEnd = false;
                return;
            }
            behindTable = candidate.is() && candidate == table;
        }
        // Nothing behind the table: the selection stays at the row's end.
    }

    // One press of the right arrow. With two columns holding "ab" and nothing, starting before
    // "a": two steps pass the letters, the third enters the second cell, the fourth reaches the
    // row's end, the fifth enters the next row's first cell.
    void step()
    {
        needSelection();
        // Any move drops a toggled subscript, even a move that finds nowhere to go.
        typing = Inherit;
        if (atRowEnd) {
            if (row + 1 < rows)
                enterCell(row + 1, 0);
            else
                leaveTable();
            return;
        }
        // With text selected, the first step only collapses the selection to its end and passes no
        // character.
        if (!cursor->isCollapsed()) {
            cursor->collapseToEnd();
            return;
        }
        // A cursor made in a cell's text does not leave the cell: false at
        // the end of the cell's text.
        if (cursor->goRight(1, false))
            return;
        // Outside an addressable table the end of the text is the end of the way, and further
        // steps do nothing.
        if (!table.is())
            return;
        if (column + 1 < columns)
            enterCell(row, column + 1);
        else
            atRowEnd = true;
    }

    // Only a negative escapement counts; raised text is treated as normal.
    bool subscriptAtCursor() const
    {
        sal_Int16 escapement = 0;
        Reference<beans::XPropertySet>(cursor, UNO_QUERY_THROW)->getPropertyValue("CharEscapement") >>= escapement;
        return escapement < 0;
    }

    // Replaces the selected text, if any, and leaves the cursor behind what was written, so that
    // successive calls append. A toggled state stays in force for the next call.
    void type(const QString &value)
    {
        needSelection();
        if (atRowEnd)
            throw lang::IllegalArgumentException("typing at the end of a table row", {}, 0);
        // The cursor then spans the inserted text.
        text->insertString(cursor.get(), OfficeCall::str(value), true);
        if (typing != Inherit && !value.isEmpty()) {
            const bool subscript = typing == Subscript;
            // Both properties go in one request. setPropertyValues() expects the names in
            // alphabetical order, so keep them sorted when adding one.
            uno::Sequence<rtl::OUString> names(2);
            names[0] = "CharEscapement";
            names[1] = "CharEscapementHeight";
            uno::Sequence<uno::Any> values(2);
            // Normal text needs both values set back: escapement 0 alone would leave the small
            // height, hence 100.
            values[0] <<= sal_Int16(subscript ? subscriptEscapement : 0);
            values[1] <<= sal_Int8(subscript ? subscriptHeight : 100);
            Reference<beans::XMultiPropertySet>(cursor, UNO_QUERY_THROW)->setPropertyValues(names, values);
        }
        cursor->collapseToEnd();
    }

    void toggle()
    {
        needSelection();
        // Under Inherit the current state has to be read from the document; after a toggle, typing
        // itself knows it. The result is never Inherit, so the next text is formatted explicitly.
        const bool subscript = typing == Inherit ? subscriptAtCursor() : typing == Subscript;
        typing = subscript ? Normal : Subscript;
    }

};

WordDocument::WordDocument() : d(new Private) {}

WordDocument::~WordDocument()
{
    close();
}

int WordDocument::open(const QString &templatePath)
{
    return d->open(templatePath);
}

// Selects the bookmark's range, so text typed next replaces what the bookmark encloses. True only
// when the selection was placed.
bool WordDocument::gotoBookmark(const QString &name)
{
    bool found = false;
    d->run("gotoBookmark", [&] {
        Reference<container::XNameAccess> marks = d->bookmarks();
        const rtl::OUString key = OfficeCall::str(name);
        if (!marks->hasByName(key))
            return;
        Reference<text::XTextContent> mark(marks->getByName(key), UNO_QUERY_THROW);
        Reference<text::XTextRange> anchor = mark->getAnchor();
        d->text = anchor->getText();
        d->cursor = d->text->createTextCursorByRange(anchor);
        d->typing = Private::Inherit;
        d->locate();
        // Set last, after locate(), so a request that breaks off earlier does not count as found.
        found = true;
    });
    // Without an open document the result is false, but neither the flag nor the warning is set
    // here.
    if (!found && d->textDocument.is()) {
        d->failed = true;
        OfficeCall::warn("missing bookmark", name);
    }
    return found;
}

// Writes values to numbered bookmarks: prefix "T" with three values fills T1, T2 and T3. Returns
// true when a bookmark is missing, the opposite sense to gotoBookmark(). It stops at the first
// missing one; values already written stay.
bool WordDocument::setBookmarkText(const QString &prefix, const QStringList &values)
{
    bool missing = false;
    d->run("setBookmarkText", [&] {
        Reference<container::XNameAccess> marks = d->bookmarks();
        Reference<lang::XMultiServiceFactory> factory(d->document, UNO_QUERY_THROW);
        for (int i = 0; i < values.size(); ++i) {
            const QString name = prefix + QString::number(i + 1);
            const rtl::OUString key = OfficeCall::str(name);
            Reference<text::XTextContent> mark;
            try {
                mark.set(marks->getByName(key), UNO_QUERY_THROW);
            } catch (const container::NoSuchElementException &) {
                OfficeCall::warn("missing bookmark", name);
                missing = true;
                return;
            }
            Reference<text::XTextRange> anchor = mark->getAnchor();
            Reference<text::XText> text = anchor->getText();
            // A cursor of its own, so the selection set by gotoBookmark() is not replaced.
            Reference<text::XTextCursor> cursor = text->createTextCursorByRange(anchor);
            // The cursor then spans the written text.
            text->insertString(cursor.get(), OfficeCall::str(values.at(i)), true);
            // The bookmark is laid anew over the written text, so that the
            // value can be found under its name (also in the saved file).
            text->removeTextContent(mark);
            // Created after the old mark is removed, because bookmark names are unique within a
            // document and the name has to be free.
            Reference<text::XTextContent> fresh(factory->createInstance("com.sun.star.text.Bookmark"),
                                                UNO_QUERY_THROW);
            Reference<container::XNamed>(fresh, UNO_QUERY_THROW)->setName(key);
            text->insertTextContent(cursor.get(), fresh, true);
        }
    });
    if (missing || !d->textDocument.is())
        d->failed = true;
    return missing;
}

void WordDocument::insertRows(int count)
{
    d->run("insertRows", [&] {
        d->needSelection();
        if (!d->table.is())
            throw lang::IllegalArgumentException("the selection is not in a table", {}, 0);
        // Checked after the selection, so even a count of 0 throws when the selection is outside a
        // table.
        if (count <= 0)
            return;
        // Below the selection's row; the office formats new rows like the
        // row they follow.
        d->table->getRows()->insertByIndex(d->row + 1, count);
        // Keeps step() right about which row is last. The new rows lie below the selection, so row
        // itself stays valid: from row 2, three new rows become rows 3 to 5.
        d->rows += count;
    });
}

void WordDocument::typeText(const QString &text)
{
    d->run("typeText", [&] { d->type(text); });
}

// Typing "x" and "max" from normal text gives x with a lowered max. The second toggle leaves
// typing at Normal rather than Inherit, so text typed next does not take over the subscript just
// written.
void WordDocument::typeTextWithSubscript(const QString &text, const QString &subscript)
{
    d->run("typeTextWithSubscript", [&] {
        d->type(text);
        d->toggle();
        d->type(subscript);
        d->toggle();
    });
}

// The toggled state outlasts the call: a second call switches back, and a move resets it.
void WordDocument::toggleSubscriptAndType(const QString &text)
{
    d->run("toggleSubscriptAndType", [&] {
        d->toggle();
        d->type(text);
    });
}

// A count of 0 or less moves nothing and does not ask for a selection.
void WordDocument::moveRight(int count)
{
    d->run("moveRight", [&] {
        for (int i = 0; i < count; ++i)
            d->step();
    });
}

// Returns 0 for success and 1 for failure, unlike the bool of saveAndClose().
int WordDocument::exportPdf(const QString &path)
{
    return d->store(path, QStringLiteral("writer_pdf_Export")) ? 0 : 1;
}

// The filter name selects the binary .doc format.
bool WordDocument::saveAndClose(const QString &path)
{
    return d->storeAndClose(path, QStringLiteral("MS Word 97"));
}

void WordDocument::close()
{
    d->drop();
}

bool WordDocument::failed() const
{
    return d->failed;
}

bool WordDocument::isOpen() const
{
    return d->isOpen();
}

bool WordDocument::hasBookmark(const QString &name) const
{
    // sal_Bool is not C++ bool, hence the conversion to the type read() is asked for.
    return d->read<bool>([&] { return bool(d->bookmarks()->hasByName(OfficeCall::str(name))); });
}

// An empty result means a missing bookmark or one without text; hasBookmark() tells them apart.
QString WordDocument::bookmarkText(const QString &name) const
{
    return d->read<QString>([&] {
        Reference<container::XNameAccess> marks = d->bookmarks();
        const rtl::OUString key = OfficeCall::str(name);
        // Asked first because getByName() throws for an unknown name.
        if (!marks->hasByName(key))
            return QString();
        Reference<text::XTextContent> mark(marks->getByName(key), UNO_QUERY_THROW);
        return OfficeCall::qstr(mark->getAnchor()->getString());
    });
}

// The body's paragraphs only; table contents come from tableCells().
QString WordDocument::documentText(bool markup) const
{
    return d->read<QString>([&] { return textOf(d->textDocument->getText(), markup); });
}

// Counts the tables standing directly in the body, not those nested in cells, in the same walk
// that tableCells() uses for its index.
int WordDocument::tableCount() const
{
    return d->read<int>([&] {
        int count = 0;
        Reference<container::XEnumerationAccess> access(d->textDocument->getText(), UNO_QUERY_THROW);
        Reference<container::XEnumeration> elements = access->createEnumeration();
        while (elements->hasMoreElements())
            if (Reference<text::XTextTable>(elements->nextElement(), UNO_QUERY).is())
                ++count;
        return count;
    });
}

// The index starts at 0, in document order; one that is negative or too large gives an empty
// result. Cell texts always carry the subscript markup.
QVector<QStringList> WordDocument::tableCells(int index) const
{
    return d->read<QVector<QStringList>>([&] {
        QVector<QStringList> cells;
        Reference<container::XEnumerationAccess> access(d->textDocument->getText(), UNO_QUERY_THROW);
        Reference<container::XEnumeration> elements = access->createEnumeration();
        int seen = 0;
        Reference<text::XTextTable> table;
        while (elements->hasMoreElements() && !table.is()) {
            Reference<text::XTextTable> candidate(elements->nextElement(), UNO_QUERY);
            // seen rises only for tables, because the right side is not evaluated for a paragraph.
            // Index 1 therefore picks the second table, whatever text lies between.
            if (candidate.is() && seen++ == index)
                table = candidate;
        }
        if (!table.is())
            return cells;
        for (const rtl::OUString &name : table->getCellNames()) {
            int r = 0, c = 0;
            if (!parseCellName(OfficeCall::qstr(name), &r, &c))
                continue;
            // Rows and columns grow as names turn up, with gaps filled: a row holding only A1 and
            // C1 gets an empty string in the middle. Rows can differ in length, so check the size
            // before indexing.
            if (cells.size() <= r)
                cells.resize(r + 1);
            QStringList &line = cells[r];
            while (line.size() <= c)
                line << QString();
            Reference<text::XText> cellText(table->getCellByName(name), UNO_QUERY_THROW);
            line[c] = textOf(cellText, true);
        }
        return cells;
    });
}
