/*
 * Builds the page wholly in its constructor: a layout stretches one centred label across a light
 * grey background.
 */
#include "app/PlaceholderPage.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString &title, QWidget *parent) : QWidget(parent)
{
    // Without this a child widget shows its parent's background, and the grey set next stays
    // unseen.
    setAutoFillBackground(true);
    setPalette(QPalette(QColor(240, 240, 240)));
    auto *label = new QLabel(title, this);
    label->setObjectName("label_Title");
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPixelSize(24);
    label->setFont(font);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
}
