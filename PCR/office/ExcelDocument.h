#pragma once
// Fills one spreadsheet: opens a template as a new workbook, writes texts into
// cells of its first sheet, inserts and merges rows and cells, formats parts
// of a cell's text (Symbol font, subscript) and saves the result as an
// MS Excel 97 workbook (.xls). The work is done by the shared headless office
// process (OfficeProcess); every request to it has a bounded wait.
//
// Calling order: open(); when it returns 0, any cell operations, then
// saveAndClose() once (or close() to drop the workbook). A request the office
// refuses does not stop the writer; it is remembered in failed() so that the
// caller can report the document as not written.

#include <QString>
#include <memory>

class ExcelDocument
{
public:
    ExcelDocument();
    // Closes a workbook that is still open, without saving it.
    ~ExcelDocument();
    ExcelDocument(const ExcelDocument &) = delete;
    ExcelDocument &operator=(const ExcelDocument &) = delete;

    // 0: the first sheet of a new workbook made from the template is ready.
    // 1: no office process could be started or reached, 2: the office did not
    // hand out its document loader, 3: the template (or its first sheet) did
    // not open, also for a path that does not exist.
    int open(const QString &templatePath);

    // Writes the value as text, literally: "=1+1" or "1.50" stay texts.
    void setCell(int row, int column, const QString &value);
    // Inserts an empty row at the given row, the rows from there on moving
    // down by one; the new row takes the cell formats of the row it pushed
    // down. The column only forms the address.
    void insertRow(int row, int column);
    // Merges count cells of the row starting at the column into one.
    void mergeCells(int row, int column, int count);
    // Writes "`Tc" + text: the first character in the Symbol font, the third
    // as a subscript, the second and fourth in 宋体 without subscript.
    void setSymbolText(int row, int column, const QString &text);
    // Writes before + subscript + after with only the middle part subscript.
    void setSubscriptText(int row, int column, const QString &before,
                          const QString &subscript, const QString &after);

    // Saves as MS Excel 97 (.xls) at the path and closes the workbook. True
    // only when the file exists afterwards, is not empty and was written by
    // this call; an existing file at the path is replaced only then.
    bool saveAndClose(const QString &path);
    // Drops the workbook without saving it.
    void close();

    // True when any request since open() failed (the office refused it, died
    // or did not answer in time).
    bool failed() const;
    bool isOpen() const;

    // Reading back (any spreadsheet the office opens, e.g. a saved .xls).
    QString cellText(int row, int column) const;
    // The cell's text with subscript runs written as "_{...}" and runs in the
    // Symbol font as "[Symbol:...]", e.g. "[Symbol:`]T_{c}℃".
    QString cellMarkup(int row, int column) const;
    // Address of the merged area that starts at the cell, e.g. "D4:E4";
    // empty when the cell does not start a merged area.
    QString mergedArea(int row, int column) const;

    // Spreadsheet column letters: 1 -> "A", 26 -> "Z", 27 -> "AA"; empty for
    // numbers below 1.
    static QString columnName(int column);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
