#pragma once
// The raw-data workbook: every sample of a run, one row each, in an xlsx file
// (whatever the file name's extension). Rows are streamed to disk as they are
// written, so a day-long run needs no more memory than a short one; the file
// appears at its path only when it was written completely.

#include <QDateTime>
#include <QString>
#include <QStringList>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

class RawDataWorkbook
{
public:
    // The export codes: 0 written; 1 the sheet could not be added; 2 the file
    // could not be saved; 3 a cell could not be written or the run has more
    // rows than a worksheet holds.
    enum Result { Written = 0, SheetNotAdded = 1, NotSaved = 2, NotWritten = 3 };

    // Rows a worksheet holds.
    static constexpr qint64 MaxRows = 1048576;

    RawDataWorkbook();
    ~RawDataWorkbook();
    RawDataWorkbook(const RawDataWorkbook &) = delete;
    RawDataWorkbook &operator=(const RawDataWorkbook &) = delete;

    // Starts the workbook for path with the title and header rows. The two
    // counts are the sample rows to come, checked against the sheet's size
    // before anything is written. A run without placement points (one that
    // never stored its record) heads its columns with the probes numbered
    // 1 to probes, as its chart names its curves.
    int begin(const QString &path, const QString &layoutPoints, qint64 uniformityRows, qint64 rateRows,
              int probes = 0);

    // The column headers after "时间": a label per well, or the probes numbered.
    static QStringList headers(const QString &layoutPoints, int probes);

    // The uniformity title merged over the table's width in the next row.
    bool uniformitySection();
    // An empty row, then the rate title merged over the table's width.
    bool rateSection();
    // One sample: its time, then each value in fixed notation with 2 decimals.
    template<class Values>
    bool addRow(const QDateTime &time, const Values &values)
    {
        if (!startRow(time))
            return false;
        int column = 1;
        for (double v : values)
            if (!addValue(column++, v))
                return false;
        ++m_row;
        return true;
    }

    // Saves the workbook and puts it in place; returns the export code.
    int finish();

    // The label of a well "r:c" in the header: row letters and column number,
    // "B12" for 2:12; empty for a point that is not "r:c".
    static QString wellLabel(const QString &point);

private:
    bool startRow(const QDateTime &time);
    bool addValue(int column, double value);
    bool title(const QString &text);
    void discard();

    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_base = nullptr;
    QString m_path;
    QString m_partial;
    int m_width = 1;        // wells P: the table spans columns 0 … P
    quint32 m_row = 2;      // next row to write, counted from 0
    bool m_failed = false;
};
