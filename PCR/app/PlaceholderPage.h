#pragma once
// Stands in for a page whose own widget is not part of the program yet: an
// empty page that shows its title.

#include <QWidget>

class PlaceholderPage : public QWidget
{
    Q_OBJECT

public:
    PlaceholderPage(const QString &title, QWidget *parent = nullptr);
};
