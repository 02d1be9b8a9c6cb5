#pragma once
// The about box. Its help button opens "./help.chm" in the viewer named by
// the setting "Help/Viewer" (default xchm); the viewers end with the box.


#include <QDialog>

#include <memory>

namespace Ui {
class Help;
}

class Help : public QDialog
{
    Q_OBJECT

public:
    explicit Help(QWidget *parent = nullptr);
    ~Help() override;

    void done(int result) override;

private slots:
    void pt_OK_clicked();
    void pt_Help_clicked();

private:
    void endViewers();
    void fitTexts();
    static constexpr int TextMargin = 16;   // pixels right of the longest line

    std::unique_ptr<Ui::Help> ui;
};
