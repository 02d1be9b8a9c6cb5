#pragma once
// Sample-linearity results of a stored run, typed in by hand: ten raw
// indication errors for each of the samples U1 and U2, and per sample its
// standard value, measured value, indication error and uncertainty. The
// window closes only once all 28 texts are stored in the run's record.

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
    // 0 stored, 1 a cell is empty, 3 the database refused.
    int SaveData();

public slots:
    void pt_Set_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Ui_CalibrationLinear *ui;
    QString m_InfoTitle;
    QString m_Name;
};
