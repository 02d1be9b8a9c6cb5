#pragma once
// The rights editor: the 25 rights of one user record in nine groups. Only
// the rights that the record's level may hold, and that the editor (the user
// logged in) may grant, can be changed; the others show their flag. OK sends
// the record back and closes; closing the window otherwise sends nothing.

#include "core/Tool.h"

#include <QMetaType>
#include <QPointer>
#include <QWidget>

#include <functional>

class QCheckBox;

namespace Ui {
class Jurisdiction;
}

class Jurisdiction : public QWidget
{
    Q_OBJECT

public:
    explicit Jurisdiction(QWidget *parent = nullptr);
    ~Jurisdiction() override;

    void SetData(Tool::Struct_UesrManagement user);

    // Opens the editor for `user` as an application-modal window of its own,
    // replacing one the caller still holds in `window`; the edited record
    // comes back to `receiver` through onSet (never after receiver is gone).
    static void open(QPointer<Jurisdiction> &window, const Tool::Struct_UesrManagement &user, QObject *receiver,
                     std::function<void(Tool::Struct_UesrManagement)> onSet);

    // The box of the right at `right` in Tool::rightsList().
    QCheckBox *checkBox(int right) const;

public slots:
    void pt_OK_clicked();

signals:
    void sp_SetJurisdiction_signals(Tool::Struct_UesrManagement user);

private:
    void fitRightsTo(int room);
    Ui::Jurisdiction *ui;
    Tool::Struct_UesrManagement m_user;
    QStringList m_levels;
};

Q_DECLARE_METATYPE(Tool::Struct_UesrManagement)
