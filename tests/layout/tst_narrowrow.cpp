// A form and its box of buttons on a page in a scroll area: side by side
// while the viewport has the width for both, one under the other when it has
// not, and back again when the window grows; the page never scrolls sideways.

#include "widgets/NarrowRow.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

class TestNarrowRow : public QObject
{
    Q_OBJECT

private slots:
    void followsTheViewport_data();
    void followsTheViewport();
};

void TestNarrowRow::followsTheViewport_data()
{
    QTest::addColumn<QList<int>>("widths");   // window widths, one after another
    QTest::newRow("wide") << QList<int>{900};
    QTest::newRow("narrow") << QList<int>{400};
    QTest::newRow("narrow, then wide") << QList<int>{400, 900};
    QTest::newRow("wide, then narrow, then wide") << QList<int>{900, 400, 900};
}

void TestNarrowRow::followsTheViewport()
{
    QFETCH(QList<int>, widths);

    QScrollArea area;
    area.setWidgetResizable(true);
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    column->addLayout(row);
    auto *form = new QLineEdit;
    form->setMinimumWidth(300);
    row->addWidget(form);
    auto *buttons = new QVBoxLayout;
    auto *add = new QPushButton(QStringLiteral("Add"));
    auto *remove = new QPushButton(QStringLiteral("Delete"));
    add->setMinimumWidth(100);
    remove->setMinimumWidth(100);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    row->addLayout(buttons);
    NarrowRow::stackWhenNarrow(row, buttons);
    area.setWidget(page);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));

    for (int width : widths) {
        area.resize(width, 300);
        const bool across = width >= 600;
        QTRY_COMPARE(row->direction(), across ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        QCOMPARE(buttons->direction(), across ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        QTRY_COMPARE(area.horizontalScrollBar()->maximum(), 0);
    }
}

QTEST_MAIN(TestNarrowRow)
#include "tst_narrowrow.moc"
