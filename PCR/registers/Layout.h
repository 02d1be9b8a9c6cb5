#pragma once
// Placement-map list (page 2): the stored maps, the picture of the current
// one, and the buttons that open the editor and delete a map.

#include "core/Tool.h"
#include "registers/Register.h"

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class Layout;
}
class LayoutAdd;
class PageReads;
class RegisterTable;

class Layout : public QWidget
{
    Q_OBJECT

public:
    explicit Layout(QWidget *parent = nullptr);
    ~Layout() override;

    // The register of the placement maps: what its list and its editor say
    // and record.
    static Register<Tool::Struct_Layout> describe();

    // Each false when its read failed.
    bool UpdateTable();
    bool ShowImage();

private slots:
    void pt_Add_clicked();
    void pt_Delete_clicked();
    void pt_TableWidget_clicked(int row, int column);
    void sp_Image_slots(QString name, QPixmap image);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class tst_LayoutPages;

    void showPicture();

    Ui::Layout *ui;
    std::unique_ptr<RegisterTable> m_table;
    QString m_Info;
    QString m_Warning;
    QString m_Name;        // the current map: what 删除 deletes
    QPixmap m_Image;       // its picture at full size
    QPointer<LayoutAdd> m_Editor;
    Register<Tool::Struct_Layout> m_register;
    PageReads *m_reads = nullptr;
};
