#pragma once
// Sample-linearity results of a stored run, typed in by hand: ten raw
// indication errors for each of the samples U1 and U2, and per sample its
// standard value, measured value, indication error and uncertainty. The
// window closes only once all 28 texts are stored in the run's record.

#include <QList>
#include <QWidget>

class QCloseEvent;
class Ui_CalibrationLinear;

class CalibrationLinear : public QWidget
{
    Q_OBJECT
public:
    explicit CalibrationLinear(QWidget *parent = nullptr);
    ~CalibrationLinear() override;

    void SetData(QString Name);
    // 0 stored (or kept by the sample store behind the run's record, to be
    // written as soon as the database takes it), 1 a cell is empty or holds
    // a ",", 3 the database refused.
    int SaveData();

    // Windows whose values are not stored yet; closing the program loses them.
    static QList<CalibrationLinear *> unsaved();

public slots:
    void pt_Set_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void commitEdits();

    Ui_CalibrationLinear *ui;
    QString m_InfoTitle;
    QString m_Name;
};
