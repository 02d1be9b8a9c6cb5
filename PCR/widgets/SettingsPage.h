#pragma once
// What the main window needs of the system-settings page (page 7): the
// backup settings handed in when it opens, a retranslation after a language
// switch, and the three signals around a restore and a language change. The
// settings page derives from this, so the main window connects to it with
// checked, typed connections: a changed signature fails to build instead of
// silently connecting nothing.

#include <QString>
#include <QWidget>

class SettingsPage : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void SetBackups(bool autoBackup, int cycleDays, QString path) = 0;
    virtual void retranslateUi() = 0;

signals:
    void sp_SQListOpen_signals();
    void sp_SQListClose_signals();
    void sp_Language_signals(QString language);
};
