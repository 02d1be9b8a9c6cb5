/*
 * Marks windows while training is on: markTitle() adds the mark unless the title already ends with
 * it, so repeated calls add it once, and banner() returns a label owned by its parent, or nullptr
 * outside training.
 */
#include "widgets/TrainingMark.h"

#include "core/Tool.h"

#include <QLabel>

namespace TrainingMark {

void markTitle(QWidget *window)
{
    const QString mark = Tool::trainingMarkShown();
    if (!mark.isEmpty() && !window->windowTitle().endsWith(mark))
        window->setWindowTitle(window->windowTitle() + mark);
}

QLabel *banner(QWidget *parent)
{
    if (!Tool::trainingMode())
        return nullptr;
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("label_Training"));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0); font-weight: bold;"));
    label->setText(Tool::trainingNoticeShown());
    return label;
}

} // namespace TrainingMark
