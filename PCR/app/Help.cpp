#include "app/Help.h"
#include "ui_Help.h"

#include "core/Tool.h"

#include <QLabel>
#include <QProcess>

Help::Help(QWidget *parent) : QDialog(parent), ui(new Ui::Help)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    // Polished first: the style sheet would otherwise replace the palette.
    ensurePolished();
    setAutoFillBackground(true);
    setPalette(QPalette(QColor(240, 240, 240)));
    connect(ui->pushButton_OK, &QPushButton::clicked, this, &Help::pt_OK_clicked);
    connect(ui->pushButton_Help, &QPushButton::clicked, this, &Help::pt_Help_clicked);
    fitTexts();
}

// The box is laid out for the Chinese lines; a longer line (English) widens
// its label and the box instead of being clipped.
void Help::fitTexts()
{
    int right = width();
    for (QLabel *label : findChildren<QLabel *>()) {
        label->ensurePolished();
        const int needed = label->sizeHint().width();
        if (needed <= label->width())
            continue;
        label->resize(needed, label->height());
        right = qMax(right, label->x() + needed + TextMargin);
    }
    if (right > width())
        setFixedWidth(right);
}

Help::~Help()
{
    endViewers();
}

void Help::done(int result)
{
    endViewers();
    QDialog::done(result);
}

void Help::pt_OK_clicked()
{
    close();
}

// Each click starts another viewer; one that cannot start shows nothing.
void Help::pt_Help_clicked()
{
    QStringList command = QProcess::splitCommand(Tool::readSetting("Help/Viewer").toString());
    if (command.isEmpty())
        command << "xchm";
    const QString program = command.takeFirst();
    auto *viewer = new QProcess(this);
    viewer->start(program, command << "./help.chm", QIODevice::ReadWrite);
}

void Help::endViewers()
{
    for (QProcess *viewer : findChildren<QProcess *>()) {
        if (viewer->state() != QProcess::NotRunning) {
            viewer->terminate();
            if (!viewer->waitForFinished(3000)) {
                viewer->kill();
                viewer->waitForFinished(3000);
            }
        }
        delete viewer;
    }
}
