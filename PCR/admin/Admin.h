#pragma once
// The user page: the users the viewer's level lets him see, with their
// rights; search by name, add, edit on a double-click, delete of the ticked
// users. Never deletes the viewer himself or the last active administrator.

#include "admin/UserRules.h"
#include "core/Tool.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class PageReads;
class QTableWidget;

namespace Ui {
class Admin;
}

class Admin : public QWidget
{
    Q_OBJECT

public:
    explicit Admin(QWidget *parent = nullptr);
    ~Admin() override;

    void InitTable();
    void ShowTable(QList<Tool::Struct_UesrManagement> users);
    void UpdateTable();

    QTableWidget *table() const;
    // The tick box of a row (column 0).
    QCheckBox *rowCheckBox(int row) const;

public slots:
    void pt_Add_clicked();
    void pt_Delete_clicked();
    void pt_Search_clicked();
    void pt_TableWidget_clicked(int row, int column);

private:
    QStringList selectedNames() const;
    // Replaces the rows by the users of the selection; a failed read keeps
    // them and says so above the list.
    bool showUsers(const UserRules::Selection &selection);

    Ui::Admin *ui;
    QStringList m_levels;
    QString m_information;
    QString m_warning;
    PageReads *m_reads = nullptr;
};
