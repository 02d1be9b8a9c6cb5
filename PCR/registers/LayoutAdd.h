#pragma once
// Placement-map editor: draws the heating block's well grid in the OpenCV
// window "Layout", where clicks select wells, and stores the map.

#include "registers/LayoutGrid.h"

#include <QDialog>
#include <QPixmap>
#include <QPointer>

namespace Ui {
class LayoutAdd;
}
class QTimer;

class LayoutAdd : public QDialog
{
    Q_OBJECT

public:
    explicit LayoutAdd(QWidget *parent = nullptr);
    ~LayoutAdd() override;

    // Mouse callback of the drawing window; userdata is the editor.
    static void onMouse(int event, int x, int y, int flags, void *userdata);

    // The drawing window closes with the editor.
    void done(int result) override;

    const LayoutGrid &grid() const { return m_Grid; }
    // True while this editor's drawing window is open.
    bool drawingWindowOpen() const;

signals:
    void sp_Image_signals(QString name, QPixmap image);

private slots:
    void pt_Off_clicked();
    void pt_Save_clicked();
    void time_update();

private:
    void closeDrawingWindow();
    QSize drawingRoom() const;
    static constexpr int FrameAllowance = 40;   // window frame and title, pixels

    Ui::LayoutAdd *ui;
    QString m_Info;
    QString m_Warning;
    LayoutGrid m_Grid;
    QTimer *m_Timer;

    // Only one window named "Layout" exists; it serves the editor that drew
    // last.
    static LayoutAdd *s_WindowOwner;
    static QPointer<QWidget> s_Window;
};
