#pragma once
// Fills one text document: opens a template as a new document, places a
// Word-like selection at bookmarks, types text (with subscript runs) at it,
// moves it cell by cell through tables, inserts table rows, fills numbered
// bookmarks, and saves the result as MS Word 97 (.doc) or exports it as PDF.
// The work is done by the shared headless office process (OfficeProcess);
// every request to it has a bounded wait.
//
// The selection behaves as the report writers expect of a word processor:
// - gotoBookmark() selects the bookmark's range (typing replaces it);
// - typeText() inserts at the selection, which then stands behind the text;
// - moveRight(1) moves one character; at the end of a table cell's text it
//   goes to the start of the next cell of the row, from the last cell of a
//   row to the row's end, and from a row's end to the first cell of the next
//   row (after the last row: to the text behind the table);
// - insertRows(n) adds n rows below the selection's row, formatted like it;
//   the selection stays where it is.
//
// Calling order: open(); when it returns 0, editing operations (a
// gotoBookmark() before the first that uses the selection), then either
// saveAndClose() or exportPdf() followed by close(). A request the office
// refuses, or a missing bookmark, is remembered in failed().

#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class WordDocument
{
public:
    WordDocument();
    // Closes a document that is still open, without saving it.
    ~WordDocument();
    WordDocument(const WordDocument &) = delete;
    WordDocument &operator=(const WordDocument &) = delete;

    // 0: a new document made from the template is ready. 1: no office process
    // could be started or reached, 2: the office did not hand out its
    // document loader, 3: the template did not open (also a missing file).
    int open(const QString &templatePath);

    // Selects the bookmark. False (and failed() set) when the document has no
    // such bookmark; the selection then stays where it was.
    bool gotoBookmark(const QString &name);
    // Writes values[i-1] into the bookmark prefix + i, for i = 1, 2, ...; the
    // bookmark then spans the written text. Stops at the first missing
    // bookmark and returns true (failed() set); false when all were written.
    bool setBookmarkText(const QString &prefix, const QStringList &values);
    void insertRows(int count);
    void typeText(const QString &text);
    // Types text normally and subscript as a subscript; what follows is
    // typed as before.
    void typeTextWithSubscript(const QString &text, const QString &subscript);
    // Switches subscript typing on when it is off and off when it is on, then
    // types the text; the state stays switched for what is typed next.
    void toggleSubscriptAndType(const QString &text);
    // Moves the selection right by count characters (see above for tables).
    void moveRight(int count);

    // Exports the document as PDF at the path. 0 when the file exists
    // afterwards, is not empty and was written by this call; 1 otherwise.
    int exportPdf(const QString &path);
    // Saves as MS Word 97 (.doc) at the path and closes the document. True
    // only when the file was written (as for exportPdf()).
    bool saveAndClose(const QString &path);
    // Drops the document without saving it.
    void close();

    bool failed() const;
    bool isOpen() const;

    // Reading back (any document the office opens, e.g. a saved .doc).
    bool hasBookmark(const QString &name) const;
    QString bookmarkText(const QString &name) const;
    // The whole text, paragraphs joined by "\n"; with markup, subscript runs
    // are written as "_{...}".
    QString documentText(bool markup = false) const;
    int tableCount() const;
    // The cells of the index-th table (document order) row by row, each
    // cell's text with the markup of documentText().
    QVector<QStringList> tableCells(int index) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
