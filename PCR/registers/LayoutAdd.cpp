/*
 * Lets the user lay out a map: the counts typed in the dialog become a grid in an OpenCV window,
 * left clicks there switch wells, and saving stores the result and hands it on by signal. The grid
 * lives in m_Grid, so it outlasts the window. HighGUI reaches the editor through a static
 * callback, and a timer notices when the window has closed and then copies the drawing into the
 * dialog. All editors share the window, and s_WindowOwner tells whose it is.
 */
#include "registers/LayoutAdd.h"
#include "ui_LayoutAdd.h"

#include "widgets/Dialogs.h"
#include "core/Tool.h"
#include "registers/Layout.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <opencv2/highgui.hpp>

namespace {
const char *const WindowName = "Layout";

// The Qt build of highgui makes the window a top-level widget; find it so
// its lifetime and modality can be handled like our own windows.
QWidget *findDrawingWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(WindowName) && widget->inherits("CvWindow"))
            return widget;
    }
    return nullptr;
}
} // namespace

LayoutAdd *LayoutAdd::s_WindowOwner = nullptr;
QPointer<QWidget> LayoutAdd::s_Window;

LayoutAdd::LayoutAdd(QWidget *parent)
    : QDialog(parent), ui(new Ui::LayoutAdd), m_Info(tr("提示")), m_Warning(tr("警告")), m_Timer(new QTimer(this))
{
    ui->setupUi(this);
    setModal(true);
    connect(m_Timer, &QTimer::timeout, this, &LayoutAdd::time_update);
    connect(ui->pushButton_OK, &QPushButton::clicked, this, &LayoutAdd::pt_Off_clicked);
    connect(ui->pushButton_Save, &QPushButton::clicked, this, &LayoutAdd::pt_Save_clicked);
}

LayoutAdd::~LayoutAdd()
{
    // Needed besides done(), since an editor can be destroyed without being finished; a second
    // call finds no owner and returns.
    closeDrawingWindow();
    delete ui;
}

void LayoutAdd::done(int result)
{
    closeDrawingWindow();
    QDialog::done(result);
}

bool LayoutAdd::drawingWindowOpen() const
{
    return s_WindowOwner == this && s_Window && s_Window->isVisible();
}

void LayoutAdd::closeDrawingWindow()
{
    m_Timer->stop();
    // The window is not open, or another editor has drawn in it since: leave it alone.
    if (s_WindowOwner != this)
        return;
    // Cleared before the HighGUI calls, so a mouse event arriving meanwhile is ignored by onMouse.
    s_WindowOwner = nullptr;
    if (s_Window && s_Window->isVisible()) {
        cv::setMouseCallback(WindowName, nullptr, nullptr);
        cv::destroyWindow(WindowName);
    }
}

void LayoutAdd::pt_Off_clicked()
{
    int rows = 0;
    int columns = 0;
    if (!LayoutGrid::parseCount(ui->lineEdit_LongNumber->text(), &rows)
        || !LayoutGrid::parseCount(ui->lineEdit_WideNumber->text(), &columns)) {
        Dialogs::information(this, m_Warning, tr("孔数必须是1到%1之间的整数！").arg(LayoutGrid::MaxCount));
        return;
    }
    // Starts afresh, so pressing the button again drops the wells selected so far, even with the
    // same counts.
    m_Grid.draw(rows, columns, drawingRoom());

    // AUTOSIZE shows the drawing at its own size, so mouse positions are drawing pixels, as
    // LayoutGrid::hitTest expects.
    cv::namedWindow(WindowName, cv::WINDOW_AUTOSIZE | cv::WINDOW_GUI_NORMAL);
    // The window keeps its name; the title bar says what it is in the
    // program's language.
    cv::setWindowTitle(WindowName, tr("布点图").toStdString());
    cv::imshow(WindowName, m_Grid.drawing());
    cv::setMouseCallback(WindowName, &LayoutAdd::onMouse, this);
    s_WindowOwner = this;
    s_Window = findDrawingWindow();
    // This editor is modal; a window opened after it would get no input
    // unless it is modal itself.
    if (s_Window && s_Window->windowModality() != Qt::ApplicationModal) {
        // Qt applies a changed modality only when the window is shown anew, hence the hide and
        // show.
        s_Window->hide();
        s_Window->setWindowModality(Qt::ApplicationModal);
        s_Window->show();
    }
    if (s_Window) {
        s_Window->raise();
        s_Window->activateWindow();
    }
    m_Timer->start(100);
}

// Room for the drawing window on the screen the editor is on, less what the
// window frame and title take.
QSize LayoutAdd::drawingRoom() const
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // An invalid size tells LayoutGrid::draw not to shrink anything.
    if (!screen)
        return QSize();
    // A free area of 1920 x 1040 leaves 1880 x 960.
    return screen->availableGeometry().size() - QSize(FrameAllowance, 2 * FrameAllowance);
}

void LayoutAdd::onMouse(int event, int x, int y, int, void *userdata)
{
    auto *editor = static_cast<LayoutAdd *>(userdata);
    if (event != cv::EVENT_LBUTTONDOWN || editor == nullptr || editor != s_WindowOwner)
        return;
    if (editor->m_Grid.toggleAt(x, y) >= 0)
        cv::imshow(WindowName, editor->m_Grid.drawing());
}

void LayoutAdd::time_update()
{
    if (drawingWindowOpen())
        return;
    // The window is gone: one last copy is taken, and polling rests until the next drawing.
    m_Timer->stop();
    const QPixmap picture = QPixmap::fromImage(m_Grid.image());
    ui->label_Image->setPixmap(picture.scaled(ui->label_Image->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void LayoutAdd::pt_Save_clicked()
{
    const QString name = ui->lineEdit_Name->text();
    if (name.isEmpty()) {
        Dialogs::information(this, m_Warning, tr("名称不能为空!"));
        return;
    }
    if (!m_Grid.isDrawn()) {
        Dialogs::information(this, m_Warning, tr("请先创建布点图!"));
        return;
    }
    const QImage image = m_Grid.image();
    Tool::Struct_Layout record;
    record.Name = name;
    record.PointCount = QString::number(m_Grid.pointCount());
    record.Points = m_Grid.points();
    record.Image = LayoutGrid::encodePicture(image);

    Register<Tool::Struct_Layout> maps = Layout::describe();
    maps.texts.messageParent = this;
    // Any other outcome, such as a name already stored, leaves the editor open with its grid, so
    // the user can try again.
    if (maps.add(record) != RegisterActions::Outcome::Stored)
        return;
    emit sp_Image_signals(name, QPixmap::fromImage(image));
    accept();
}
