#pragma once
// What goes into which cell, table cell and bookmark of the certificate and
// the original record. The plans are computed without any office process, so
// the placement rules are tested on their own; the export runner replays a
// plan on an ExcelDocument or a WordDocument.

#include "calibration/ExportTypes.h"
#include "core/Tool.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// One office request of a plan, named after the writer operation it stands for.
struct ReportStep {
    enum Kind {
        // ExcelDocument
        InsertRow,          // row, column
        MergeCells,         // row, column, count
        SetCell,            // row, column, text
        SetSymbolText,      // row, column, text
        SetSubscriptText,   // row, column, text, subscript, after
        // WordDocument
        GotoBookmark,       // text (bookmark name)
        InsertRows,         // count
        TypeText,           // text
        TypeTextWithSubscript, // text, subscript
        MoveRight,          // count (the unit, always 1)
        SetBookmarkText,    // text (prefix), values
    };
    Kind kind;
    int row = 0;
    int column = 0;
    int count = 0;
    QString text;
    QString subscript;
    QString after;
    QStringList values;
};
using ReportPlan = QVector<ReportStep>;

// Everything a writer fills in: the analysed run and the settings it is written with.
struct ReportInput {
    Tool::Struct_Calibration run;
    Export::UniformityTable table;
    QStringList rates;  // the 8 rate texts, or 8 empty texts
    QString unit;       // "℃" or "℉"
    int decimals = 2;
};

class ReportFill
{
public:
    // The original record's table has one column for the set temperature and
    // room for this many wells.
    static constexpr int RecordWells = 15;

    // Writer results beyond Export::WriterCode: a request the office refused,
    // a missing bookmark or a file not written; a placement map with more
    // wells than the original record has room for.
    enum { WriterOfficeFailed = 4, WriterTooManyWells = 5 };

    // Appends spaces until the display width (2 for a CJK ideograph, 1 for
    // anything else) reaches width; wider texts are returned unchanged.
    static QString padToWidth(const QString &text, int width);

    // Fixed notation with the given decimals; a value that rounds to zero is
    // written without a minus sign.
    static QString fixed(double value, int decimals);

    // Expanded uncertainty (k = 2) of one uniformity row: twice the standard
    // deviation of its probe means. Empty when the row has fewer than two
    // probes, where no deviation exists.
    static QString uncertainty(const Export::UniformityRow &row, int decimals);

    // A well "r:c" gives the row letters of r and the column number c (shown as
    // a subscript). A point that is not two positive integers joined by ":"
    // gives two empty texts.
    struct WellLabel {
        QString letters;
        QString subscript;
    };
    static WellLabel wellLabel(const QString &point);

    // The wells of a placement map, empty items kept as the stored list has them.
    static QStringList wells(const QString &layoutPoints);

    // The 28 sample-linearity texts; missing items are empty texts.
    static QStringList linearity(const QString &stored);

    static ReportPlan certificateExcel(const ReportInput &in);
    static ReportPlan certificateWord(const ReportInput &in);
    static ReportPlan recordExcel(const ReportInput &in);
    static ReportPlan recordWord(const ReportInput &in);
};
