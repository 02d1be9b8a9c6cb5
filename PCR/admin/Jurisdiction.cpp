#include "admin/Jurisdiction.h"
#include "ui_Jurisdiction.h"

#include "admin/UserRules.h"

#include <QCheckBox>

Jurisdiction::Jurisdiction(QWidget *parent) : QWidget(parent), ui(new Ui::Jurisdiction)
{
    qRegisterMetaType<Tool::Struct_UesrManagement>("Tool::Struct_UesrManagement");
    m_levels = UserRules::levelTexts();
    ui->setupUi(this);
}

Jurisdiction::~Jurisdiction()
{
    delete ui;
}

QCheckBox *Jurisdiction::checkBox(int right) const
{
    const QList<Tool::RightEntry> &rights = Tool::rightsList();
    if (right < 0 || right >= rights.size())
        return nullptr;
    return findChild<QCheckBox *>(QStringLiteral("checkBox_") + QString::fromLatin1(rights[right].column));
}

void Jurisdiction::SetData(Tool::Struct_UesrManagement user)
{
    m_user = user;
    const QList<Tool::RightEntry> &rights = Tool::rightsList();
    for (int i = 0; i < rights.size(); ++i) {
        QCheckBox *box = checkBox(i);
        box->setChecked(m_user.*(rights[i].flag));
        box->setEnabled(UserRules::mayGrant(Tool::CurrentUser.Rights, m_user.Rights, i));
    }
}

void Jurisdiction::pt_OK_clicked()
{
    const QList<Tool::RightEntry> &rights = Tool::rightsList();
    for (int i = 0; i < rights.size(); ++i)
        m_user.*(rights[i].flag) = checkBox(i)->isChecked();
    emit sp_SetJurisdiction_signals(m_user);
    close();
}

void Jurisdiction::open(QPointer<Jurisdiction> &window, const Tool::Struct_UesrManagement &user, QObject *receiver,
                        std::function<void(Tool::Struct_UesrManagement)> onSet)
{
    delete window;
    window = new Jurisdiction;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->SetData(user);
    connect(window, &Jurisdiction::sp_SetJurisdiction_signals, receiver, std::move(onSet));
    window->show();
}
