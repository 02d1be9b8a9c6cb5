#pragma once
// The export runner: a small busy dialog that carries one export of one
// stored calibration run (certificate, original record or raw data) from the
// cycle-file check through the loading of the samples, the confirmation of
// the step segments and the choice of the output file to the writer, and
// reports the result. The analyses it feeds the writers with live in
// calibration/ExportAnalysis.h; this class only gathers their inputs.

#include "calibration/ExportTypes.h"
#include "core/Tool.h"

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QTimer;
class Ui_QWaiting;

class QWaiting : public QDialog
{
    Q_OBJECT

public:
    explicit QWaiting(QWidget *parent = nullptr);
    ~QWaiting() override;

    // Prepares the export of Kind (Export::Kind) and starts the 500 ms timer
    // after which the output is written; returns at once. The caller then
    // runs the dialog with exec(), which ends when the export has ended.
    void StartExport(int Kind, QString Format, Tool::Struct_Calibration Run, QDateTime From, QDateTime To);

    // Loads the steps of the run's cycle files and checks them; false (after
    // its message) when a file is missing or unusable.
    bool CheckCyclicFile();
    // Loads the run's samples of both phases with From <= time <= To.
    void QueryCalibrationData(QDateTime From, QDateTime To);

    // The uniformity table of the confirmed segments; 0 on success.
    int UniformityAnalysisData(Export::UniformityTable &Out);
    // The eight rate texts (Export::RateText); 0 on success.
    int RateAnalysisData(QStringList &Out);

    // Run one writer and report its result to the user and the audit log.
    void CalibrationReport(QString Path);
    void OriginalRecord(QString Path);
    void Custom(QString Path);

    // The writers (calibration/QWaitingWriters.cpp). The four report writers
    // return an Export::WriterCode, the raw-data writer an Export::RawDataCode.
    int CalibrationReportExcel(QString Path);
    int CalibrationReportWord(QString Path);
    int OriginalRecordExcel(QString Path);
    int OriginalRecordWord(QString Path);
    int CustomExcel(QString Path);

    // Everything an export works on, as StartExport leaves it. Tests and the
    // benchmark set it directly to run an analysis or a writer without the
    // dialogs in between.
    void setExportData(const Tool::Struct_Calibration &Run, const QString &Format,
                       const QList<Export::SampleRow> &UniformityRows,
                       const QList<Export::SampleRow> &RateRows,
                       const QList<Export::Step> &UniformitySteps,
                       const QList<Export::Step> &RateSteps,
                       const QList<Export::Segment> &Segments);

    bool isOk() const { return m_ok; }
    int kind() const { return m_kind; }
    QString format() const { return m_format; }
    QString path() const { return m_path; }
    const Tool::Struct_Calibration &run() const { return m_run; }
    const QList<Export::SampleRow> &uniformityRows() const { return m_uniformityRows; }
    const QList<Export::SampleRow> &rateRows() const { return m_rateRows; }
    const QList<Export::Segment> &segments() const { return m_segments; }
    const QList<Export::Step> &uniformitySteps() const { return m_uniformitySteps; }
    const QList<Export::Step> &rateSteps() const { return m_rateSteps; }

private slots:
    void BackupTimer_slots();

private:
    bool loadSteps(const QString &name, QList<Export::Step> &steps);
    void loadRows(const char *model, const QDateTime &from, const QDateTime &to,
                  QList<Export::SampleRow> &rows);
    void reportWriterResult(int code, Tool::Audit::Code auditCode, const QString &what);

    Ui_QWaiting *ui = nullptr;
    const QString m_infoTitle;
    const QString m_warningTitle;

    bool m_ok = true;
    int m_kind = Export::KindCertificate;
    QString m_format;
    QString m_path;
    Tool::Struct_Calibration m_run;
    QList<Export::SampleRow> m_rateRows;
    QList<Export::SampleRow> m_uniformityRows;
    QList<Export::Segment> m_segments;
    QList<Export::Step> m_rateSteps;
    QList<Export::Step> m_uniformitySteps;
    QTimer *m_timer = nullptr;
};
