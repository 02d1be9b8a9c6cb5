#include "calibration/QWaiting.h"
#include "ui_QWaiting.h"

#include <QTimer>

QWaiting::QWaiting(QWidget *parent)
    : QDialog(parent),
      ui(new Ui_QWaiting),
      m_infoTitle(tr("提示")),
      m_warningTitle(tr("警告"))
{
    ui->setupUi(this);
}

QWaiting::~QWaiting()
{
    delete ui;
}

void QWaiting::setExportData(const Tool::Struct_Calibration &Run, const QString &Format,
                             const QList<Export::SampleRow> &UniformityRows,
                             const QList<Export::SampleRow> &RateRows,
                             const QList<Export::Step> &UniformitySteps,
                             const QList<Export::Step> &RateSteps,
                             const QList<Export::Segment> &Segments)
{
    m_run = Run;
    m_format = Format;
    m_uniformityRows = UniformityRows;
    m_rateRows = RateRows;
    m_uniformitySteps = UniformitySteps;
    m_rateSteps = RateSteps;
    m_segments = Segments;
}

void QWaiting::BackupTimer_slots()
{
    close();
}
