#include "admin/Jurisdiction.h"
#include "ui_Jurisdiction.h"

#include "admin/UserRules.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

Jurisdiction::Jurisdiction(QWidget *parent) : QWidget(parent), ui(new Ui::Jurisdiction)
{
    qRegisterMetaType<Tool::Struct_UesrManagement>("Tool::Struct_UesrManagement");
    m_levels = UserRules::levelTexts();
    ui->setupUi(this);
    // The form's height, and as wide as the rows of rights need (English ones
    // are long), both within the screen: what does not fit scrolls, while the
    // OK button stays in view below.
    const QSize rows = ui->scrollAreaWidgetContents_Rights->sizeHint();
    const QMargins margins = layout()->contentsMargins();
    QSize wanted(qMax(width(), rows.width() + margins.left() + margins.right()
                                   + style()->pixelMetric(QStyle::PM_ScrollBarExtent)),
                 height());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        wanted = wanted.boundedTo(screen->availableGeometry().size());
    resize(wanted);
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
