// The report and raw-data writers of the export runner. Until the office
// writers are in place every writer fails: a template that cannot be opened,
// a workbook that cannot be saved. None of them ever reports a file as
// written.

#include "calibration/QWaiting.h"

int QWaiting::CalibrationReportExcel(QString Path)
{
    Q_UNUSED(Path)
    return Export::WriterTemplateNotOpened;
}

int QWaiting::CalibrationReportWord(QString Path)
{
    Q_UNUSED(Path)
    return Export::WriterTemplateNotOpened;
}

int QWaiting::OriginalRecordExcel(QString Path)
{
    Q_UNUSED(Path)
    return Export::WriterTemplateNotOpened;
}

int QWaiting::OriginalRecordWord(QString Path)
{
    Q_UNUSED(Path)
    return Export::WriterTemplateNotOpened;
}

int QWaiting::CustomExcel(QString Path)
{
    Q_UNUSED(Path)
    return Export::RawDataSaveFailed;
}

QString QWaiting::PadToWidth(QString Text, int Width)
{
    int width = 0;
    for (const QChar c : Text)
        width += (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5) ? 2 : 1;
    if (width < Width)
        Text += QString(Width - width, QLatin1Char(' '));
    return Text;
}
