// The placement-map editor with its OpenCV drawing window (needs an X
// display): drawing, selecting wells by real clicks, the window's lifetime,
// the count checks and saving.

#include "registers/LayoutAdd.h"
#include "ProbeFixture.h"
#include "TestDatabase.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

#include <opencv2/highgui.hpp>

using namespace RegisterFixture;
using namespace ProbeFixture;

namespace {
// Looks through the top-level widgets for a visible OpenCV window called Layout. The class is
// matched by its name, CvWindow, so the test needs no declaration of it. A null result means no
// such window is on screen, which is how the tests tell that it was closed or never opened.
QWidget *visibleDrawingWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("Layout") && widget->inherits("CvWindow") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// waitKey lets OpenCV handle its own window events, and the 20 ms wait then runs the Qt event
// loop, so a window just opened or closed has settled before the test looks at it.
void pump()
{
    cv::waitKey(1);
    QTest::qWait(20);
}
} // namespace

// Unless a test gives other counts it works on 8 rows by 12 columns, where the wells lie 50 pixels
// apart from (75,75). A click at (125,125) is thus row 2, column 2, at index 1 * 12 + 1 = 13.
class tst_LayoutAdd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void drawingWindowTakesRealClicks();
    void badCountsAreRefused_data();
    void badCountsAreRefused();
    void closedWindowShowsTheDrawing();
    void mouseCallbackFilters();
    void redrawStartsFresh();
    void saveChecks();
    void saveStoresTheMap();
    void existingNameIsRefused_data();
    void existingNameIsRefused();
    void windowClosesWithTheEditor_data();
    void windowClosesWithTheEditor();

private:
    void draw(const QString &rows = "8", const QString &columns = "12");
    // Calls the mouse callback directly, with the editor as its user data. The coordinates are
    // pixels of the drawing, and the window system, with its modality, is bypassed.
    void click(int x, int y) { LayoutAdd::onMouse(cv::EVENT_LBUTTONDOWN, x, y, 0, m_editor.get()); }

    // Declared in the order init() builds them, so plain member destruction also takes the editor
    // down first and the database last.
    std::unique_ptr<ScratchDatabase> m_db;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<LayoutAdd> m_editor;
};

// The database, the scripted dialogs and the user are in place before the editor is built. Waiting
// for exposure gives each test an editor that is really on screen.
void tst_LayoutAdd::init()
{
    m_db = std::make_unique<ScratchDatabase>();
    QVERIFY(m_db->isOpen());
    m_dialogs = std::make_unique<ScriptedDialogs>();
    setUser(true);
    m_editor = std::make_unique<LayoutAdd>();
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
}

// The editor goes first, while its database and dialogs still exist. The drawing window may need a
// few turns of the event loop to disappear, and one left over would be found by the next test's
// visibleDrawingWindow().
void tst_LayoutAdd::cleanup()
{
    m_editor.reset();
    QTRY_VERIFY(visibleDrawingWindow() == nullptr);
    m_dialogs.reset();
    m_db.reset();
}

// Fills in both counts and presses the button without checking the outcome, so the tests of
// refused counts can use it as well.
void tst_LayoutAdd::draw(const QString &rows, const QString &columns)
{
    child<QLineEdit>(m_editor.get(), "lineEdit_LongNumber")->setText(rows);
    child<QLineEdit>(m_editor.get(), "lineEdit_WideNumber")->setText(columns);
    child<QPushButton>(m_editor.get(), "pushButton_OK")->click();
    pump();
}

// The only test here that sends its click through the window instead of calling onMouse() itself,
// so it also proves that the callback is connected.
void tst_LayoutAdd::drawingWindowTakesRealClicks()
{
    draw();
    QVERIFY(m_editor->drawingWindowOpen());
    QWidget *window = visibleDrawingWindow();
    QVERIFY(window);
    // Found by its name; titled in the program's language.
    QCOMPARE(window->objectName(), QString("Layout"));
    QCOMPARE(window->windowTitle(), QStringLiteral("布点图"));
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // A click through the window system, which honours modality: the
    // drawing window must not be blocked by the modal editor.
    auto *view = window->findChild<QAbstractScrollArea *>();
    QVERIFY(view);
    // The point is given in the viewport's coordinates, but the click goes to the native window,
    // so it is mapped by whatever lies above and left of the viewport.
    const QPoint well = view->viewport()->mapTo(window, QPoint(125, 125));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, well);
    QTRY_VERIFY(m_editor->grid().wells().at(13).selected);
    QCOMPARE(m_editor->grid().points(), QString("2:2"));
}

// Each row spoils one count and keeps the other valid, so the refusal can be put down to that one.
// 100000 is a proper integer and fails only on the upper limit of 64.
void tst_LayoutAdd::badCountsAreRefused_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("columns");
    QTest::newRow("empty rows") << "" << "12";
    QTest::newRow("zero columns") << "8" << "0";
    QTest::newRow("negative") << "-8" << "12";
    QTest::newRow("fraction") << "8" << "12.5";
    QTest::newRow("text") << "eight" << "12";
    QTest::newRow("too many") << "8" << "100000";
}

// The whole list of dialog texts is compared, so a second message would fail too. The grid, the
// editor's own flag and the real window are checked separately, since a refusal must leave all
// three untouched.
void tst_LayoutAdd::badCountsAreRefused()
{
    QFETCH(QString, rows);
    QFETCH(QString, columns);
    draw(rows, columns);
    QCOMPARE(m_dialogs->texts(), QStringList{"孔数必须是1到64之间的整数！"});
    QCOMPARE(m_dialogs->seen.first().title, QString("警告"));
    QVERIFY(!m_editor->grid().isDrawn());
    QVERIFY(!m_editor->drawingWindowOpen());
    QVERIFY(visibleDrawingWindow() == nullptr);
}

// With 5 rows and 7 columns the cells are 42 wide and 40 high, which puts the first well at (50 +
// 21, 50 + 20) = (71,70). The label stays empty while the window is open and gets the picture only
// when it closes.
void tst_LayoutAdd::closedWindowShowsTheDrawing()
{
    draw("5", "7");
    click(71, 70);
    QWidget *window = visibleDrawingWindow();
    QVERIFY(window);
    auto *label = child<QLabel>(m_editor.get(), "label_Image");
    QVERIFY(label->pixmap(Qt::ReturnByValue).isNull());

    window->close();   // as the user closes it
    QTRY_VERIFY(!label->pixmap(Qt::ReturnByValue).isNull());
    // The expected picture takes the same path through QPixmap, with the same scaling mode, so the
    // two can be compared pixel by pixel.
    const QImage expected = QPixmap::fromImage(m_editor->grid().image())
                                .scaled(label->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                .toImage();
    QCOMPARE(label->pixmap(Qt::ReturnByValue).toImage(), expected);
    // The selection outlives the window.
    QCOMPARE(m_editor->grid().points(), QString("1:1"));
}

// Only a left press may change the selection; the other events are aimed at a well's centre, so
// they would show if they got through.
void tst_LayoutAdd::mouseCallbackFilters()
{
    draw();
    LayoutAdd::onMouse(cv::EVENT_RBUTTONDOWN, 75, 75, 0, m_editor.get());
    LayoutAdd::onMouse(cv::EVENT_LBUTTONUP, 75, 75, 0, m_editor.get());
    LayoutAdd::onMouse(cv::EVENT_MOUSEMOVE, 75, 75, 0, m_editor.get());
    QCOMPARE(m_editor->grid().pointCount(), 0);
    // A stale callback of another editor does nothing.
    LayoutAdd other;
    LayoutAdd::onMouse(cv::EVENT_LBUTTONDOWN, 75, 75, 0, &other);
    LayoutAdd::onMouse(cv::EVENT_LBUTTONDOWN, 75, 75, 0, nullptr);
    QCOMPARE(m_editor->grid().pointCount(), 0);
    // Exactly 15 pixels from the centre already counts as a miss, so the selection stays empty.
    click(75 + 15, 75);
    QCOMPARE(m_editor->grid().pointCount(), 0);
    click(75, 75);
    click(625, 425);
    QCOMPARE(m_editor->grid().points(), QString("1:1,8:12"));
    // A second press on the same well takes it out of the selection and leaves the other one
    // alone.
    click(75, 75);
    QCOMPARE(m_editor->grid().points(), QString("8:12"));
}

void tst_LayoutAdd::redrawStartsFresh()
{
    draw();
    click(75, 75);
    draw("5", "7");
    QCOMPARE(m_editor->grid().pointCount(), 0);
    QCOMPARE(m_editor->grid().wells().size(), 35);
    // Counts the visible OpenCV windows of any name, so a second window left by the redraw would
    // show up.
    int windows = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        windows += widget->inherits("CvWindow") && widget->isVisible() ? 1 : 0;
    QCOMPARE(windows, 1);
}

// At the first press both the name and the drawing are missing, and only the name is reported, so
// the name is checked first. With a name set, the second press reaches the check for a drawing.
// Neither press may store anything or close the editor.
void tst_LayoutAdd::saveChecks()
{
    child<QPushButton>(m_editor.get(), "pushButton_Save")->click();
    child<QLineEdit>(m_editor.get(), "lineEdit_Name")->setText("map");
    child<QPushButton>(m_editor.get(), "pushButton_Save")->click();
    QCOMPARE(m_dialogs->texts(), (QStringList{"名称不能为空!", "请先创建布点图!"}));
    QCOMPARE(m_dialogs->seen.at(0).title, QString("警告"));
    QCOMPARE(m_dialogs->seen.at(1).title, QString("警告"));
    QList<Tool::Struct_Layout> list;
    QVERIFY(Tool::getLayout(list, QString()));
    QVERIFY(list.isEmpty());
    QVERIFY(m_editor->isVisible());
}

// The wells are clicked as 2:2, 1:3, 1:1 but must be stored row by row. The drawing window is
// closed before saving, so the map has to come from the grid the editor keeps and not from the
// window.
void tst_LayoutAdd::saveStoresTheMap()
{
    draw();
    click(125, 125);
    click(175, 75);
    click(75, 75);
    visibleDrawingWindow()->close();
    pump();
    const QImage drawing = m_editor->grid().image();
    // The spy has to be connected before the button is pressed, as the signal is sent while the
    // save runs.
    QSignalSpy saved(m_editor.get(), &LayoutAdd::sp_Image_signals);
    child<QLineEdit>(m_editor.get(), "lineEdit_Name")->setText("96 wells");
    child<QPushButton>(m_editor.get(), "pushButton_Save")->click();

    QCOMPARE(m_dialogs->texts(), QStringList{"保存成功!"});
    QCOMPARE(m_dialogs->seen.first().title, QString("提示"));
    QCOMPARE(saved.count(), 1);
    QCOMPARE(saved.first().at(0).toString(), QString("96 wells"));
    // QImage compares unequal when the formats differ, so the pixmap's image is first brought to
    // the RGB888 of the drawing.
    QCOMPARE(saved.first().at(1).value<QPixmap>().toImage().convertToFormat(QImage::Format_RGB888), drawing);
    QCOMPARE(auditEntries(), QStringList{audit(51, "添加布点图：96 wells")});
    QVERIFY(!m_editor->isVisible());
    QCOMPARE(m_editor->result(), int(QDialog::Accepted));

    QList<Tool::Struct_Layout> list;
    QVERIFY(Tool::getLayout(list, "96 wells"));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().PointCount, QString("3"));
    QCOMPARE(list.first().Points, QString("1:1,1:3,2:2"));
    const QPixmap stored = LayoutGrid::decodePicture(list.first().Image);
    QCOMPARE(stored.toImage().convertToFormat(QImage::Format_RGB888), drawing);
}

void tst_LayoutAdd::existingNameIsRefused_data()
{
    QTest::addColumn<bool>("uniqueName");
    QTest::newRow("table keeps names unique") << true;
    QTest::newRow("older table without the key") << false;
}

void tst_LayoutAdd::existingNameIsRefused()
{
    QFETCH(bool, uniqueName);
    if (!uniqueName) {
        // Without a unique name the database would accept a second "map", so in this case the
        // refusal has to come from the program.
        exec("DROP TABLE Layout");
        exec("CREATE TABLE Layout (Name TEXT, PointCount TEXT, Points TEXT, Image TEXT)");
    }
    // The picture text "old" marks the first entry: finding it again at the end shows that the
    // entry was neither replaced nor joined by another.
    QVERIFY(Tool::addLayout({"map", "0", "", "old"}));
    draw();
    click(75, 75);
    child<QLineEdit>(m_editor.get(), "lineEdit_Name")->setText("map");
    child<QPushButton>(m_editor.get(), "pushButton_Save")->click();
    QCOMPARE(m_dialogs->texts(), QStringList{"保存失败!"});
    QCOMPARE(m_dialogs->seen.first().title, QString("提示"));
    QVERIFY(m_editor->isVisible());
    QVERIFY(auditEntries().isEmpty());
    QList<Tool::Struct_Layout> list;
    QVERIFY(Tool::getLayout(list, "map"));
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first().Image, QString("old"));
}

void tst_LayoutAdd::windowClosesWithTheEditor_data()
{
    QTest::addColumn<bool>("destroy");
    QTest::newRow("editor closed") << false;
    QTest::newRow("editor destroyed") << true;
}

// The drawing window is a top-level window of its own, so it must go both when the editor is
// merely rejected and when it is destroyed.
void tst_LayoutAdd::windowClosesWithTheEditor()
{
    QFETCH(bool, destroy);
    draw();
    QVERIFY(visibleDrawingWindow());
    if (destroy)
        m_editor.reset();
    else
        m_editor->reject();
    QTRY_VERIFY(visibleDrawingWindow() == nullptr);
    pump();
    // After the reset m_editor is null, so its state can be asked for only in the case where it
    // was just closed.
    if (!destroy) {
        QVERIFY(!m_editor->isVisible());
        QVERIFY(!m_editor->drawingWindowOpen());
    }
    // A later editor draws in a new window of its own.
    LayoutAdd next;
    next.show();
    // No counts are typed here: the editor has to start with usable ones for this press to draw.
    child<QPushButton>(&next, "pushButton_OK")->click();
    pump();
    QVERIFY(next.drawingWindowOpen());
}

QTEST_MAIN(tst_LayoutAdd)
#include "tst_layoutadd.moc"
