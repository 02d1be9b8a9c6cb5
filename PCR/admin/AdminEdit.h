#pragma once
// Changes a user: password and answer (empty keeps the stored ones), the
// security question, state, level, expiry, remarks and rights. Refuses what
// would lock the system out: lowering one's own level, or leaving no active
// administrator.

#include "admin/Jurisdiction.h"
#include "core/Tool.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

namespace Ui {
class AdminEdit;
}

class AdminEdit : public QDialog
{
    Q_OBJECT

public:
    explicit AdminEdit(QWidget *parent = nullptr);
    ~AdminEdit() override;

    // The editor's level and the stored record of the user to change.
    void SetData(QString level, Tool::Struct_UesrManagement user);
    // Form into the working record: 0 valid, 1 no name, 3 no question, 4 a
    // changed question without a new answer.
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

    Ui::AdminEdit *ui;
    Tool::Struct_UesrManagement m_user;
    QString m_storedLevel;
    QString m_storedProblem;
    bool m_keepLevel = false;
    QStringList m_levels;
    QStringList m_problems;
    QStringList m_states;
    QString m_information;
    QString m_warning;
    QPointer<Jurisdiction> m_jurisdiction;
};
