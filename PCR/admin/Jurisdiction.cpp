#include "admin/Jurisdiction.h"
#include "ui_Jurisdiction.h"

#include "admin/UserRules.h"
#include "widgets/ScreenFit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QStyle>

Jurisdiction::Jurisdiction(QWidget *parent) : QWidget(parent), ui(new Ui::Jurisdiction)
{
    qRegisterMetaType<Tool::Struct_UesrManagement>("Tool::Struct_UesrManagement");
    m_levels = UserRules::levelTexts();
    ui->setupUi(this);
    const QSize room = ScreenFit::room(this);
    const QMargins margins = layout()->contentsMargins();
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    fitRightsTo(room.width() - margins.left() - margins.right() - scrollBar);
    // The form's height, and as wide as the rows of rights need (English ones
    // are long), both within the screen with the window's frame: what does
    // not fit scrolls, while the OK button stays in view below.
    const QSize rows = ui->scrollAreaWidgetContents_Rights->sizeHint();
    resize(qMax(width(), rows.width() + margins.left() + margins.right() + scrollBar), height());
    ScreenFit::keepOnScreen(this);
}

// Each group lists its rights side by side; where that is wider than the
// room there is (long English texts on a small screen), two to a row, so
// that the rights scroll up and down only.
void Jurisdiction::fitRightsTo(int room)
{
    if (ui->scrollAreaWidgetContents_Rights->sizeHint().width() <= room)
        return;
    for (QGroupBox *group : ui->scrollAreaWidgetContents_Rights->findChildren<QGroupBox *>()) {
        QLayout *row = group->layout();
        if (!row)
            continue;
        QList<QWidget *> rights;
        while (QLayoutItem *item = row->takeAt(0)) {
            if (item->widget())
                rights << item->widget();
            delete item;
        }
        delete row;
        auto *grid = new QGridLayout(group);
        for (int i = 0; i < rights.size(); ++i)
            grid->addWidget(rights.at(i), i / 2, i % 2);
    }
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
