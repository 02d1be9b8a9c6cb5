#pragma once
// Creates a user: name, password, security question and answer, level with
// its default rights (adjustable in the rights editor), expiry and remarks.

#include "admin/Jurisdiction.h"
#include "core/Tool.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

namespace Ui {
class AdminAdd;
}

class AdminAdd : public QDialog
{
    Q_OBJECT

public:
    explicit AdminAdd(QWidget *parent = nullptr);
    ~AdminAdd() override;

    // The level of the user logged in, who gives the new user its level.
    void SetData(QString level);
    // Form into the working record: 0 valid, else the first missing field
    // (1 name, 2 password, 3 question, 4 answer, 5 level).
    int GetData();
    void SetDefaultJurisdiction();

    Tool::Struct_UesrManagement workingRecord() const { return m_user; }
    Jurisdiction *jurisdictionWindow() const { return m_jurisdiction; }

public slots:
    void pt_OK_clicked();
    void pt_Jurisdiction_clicked();
    void pt_SetJurisdiction_slots(Tool::Struct_UesrManagement user);

private:
    void InitJurisdiction(QString level);

    Ui::AdminAdd *ui;
    Tool::Struct_UesrManagement m_user;
    QStringList m_levels;
    QStringList m_problems;
    QString m_information;
    QString m_warning;
    QPointer<Jurisdiction> m_jurisdiction;
};
