// The shared delete step of the registers under each of its options, and the
// table's selected key.

#include "RegisterFixture.h"
#include "registers/RegisterTable.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QtTest>

#include <memory>

using namespace RegisterFixture;

// Runs the registers' shared delete routine over a table of option sets and checks what each run
// leaves behind: the boxes shown, the key given to the remove callback, the refresh and the audit
// entry. The dialogs are scripted, so an answer is queued before the call and the requests are
// read back after it. Two further tests put a RegisterTable over a plain QTableWidget and check
// the reported key and the width of the last column. The delete result is declared as a metatype
// so that it can serve as a data column.
Q_DECLARE_METATYPE(RegisterTable::DeleteResult)

class TestRegisterTable : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void confirmDelete_data();
    void confirmDelete();
    void selectedKey();
    void lastColumnStaysStretched();

private:
    // Qt Test calls init and cleanup around each data row too, so no two rows share a database.
    std::unique_ptr<ScratchDatabase> m_db;
};

void TestRegisterTable::init()
{
    m_db.reset(new ScratchDatabase);
    // A failure here makes Qt Test skip the test body.
    QVERIFY(m_db->isOpen());
    setUser(true);
}

void TestRegisterTable::cleanup()
{
    m_db.reset();
}

void TestRegisterTable::confirmDelete_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("refuseEmptyKey");
    QTest::addColumn<bool>("questionBox");
    QTest::addColumn<bool>("auditOnFailure");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("removes");
    QTest::addColumn<QStringList>("requests");   // "<kind>:<title>:<text>"
    QTest::addColumn<bool>("removeCalled");
    QTest::addColumn<bool>("refreshed");
    QTest::addColumn<bool>("audited");
    QTest::addColumn<RegisterTable::DeleteResult>("result");

    using R = RegisterTable::DeleteResult;
    const QString ask = "I:T:Delete 7?", askBox = "Q:T:Delete 7?", askEmpty = "I:T:Delete ?";
    // The empty key is refused before any question, so the queued Yes is not used.
    QTest::newRow("no key") << "" << true << false << true << int(QMessageBox::Yes) << true
                            << QStringList{"I:W:none"} << false << false << false << R::NothingSelected;
    // With the refusal switched off, an empty key goes the whole way: it is asked about, removed
    // and audited like any other.
    QTest::newRow("no key, asked anyway") << "" << false << false << true << int(QMessageBox::Yes) << true
                                          << QStringList{askEmpty} << true << true << true << R::Deleted;
    QTest::newRow("declined") << "7" << true << false << true << int(QMessageBox::No) << true
                              << QStringList{ask} << false << false << false << R::Declined;
    // Ok is neither Yes nor No; it ends as Declined, so only a plain Yes may delete.
    QTest::newRow("box closed") << "7" << true << false << true << int(QMessageBox::Ok) << true
                                << QStringList{ask} << false << false << false << R::Declined;
    QTest::newRow("deleted") << "7" << true << false << true << int(QMessageBox::Yes) << true
                             << QStringList{ask} << true << true << true << R::Deleted;
    // A refused delete adds a failure box after the question and skips the refresh.
    QTest::newRow("refused, audited") << "7" << true << false << true << int(QMessageBox::Yes) << false
                                      << QStringList{ask, "I:W:failed"} << true << false << true << R::Failed;
    QTest::newRow("refused, not audited") << "7" << true << true << false << int(QMessageBox::Yes) << false
                                          << QStringList{askBox, "I:W:failed"} << true << false << false << R::Failed;
    // auditOnFailure governs failures only: a successful delete is still audited with it off.
    QTest::newRow("question box, deleted") << "7" << true << true << false << int(QMessageBox::Yes) << true
                                           << QStringList{askBox} << true << true << true << R::Deleted;
}

void TestRegisterTable::confirmDelete()
{
    QFETCH(QString, key);
    QFETCH(bool, refuseEmptyKey);
    QFETCH(bool, questionBox);
    QFETCH(bool, auditOnFailure);
    QFETCH(int, answer);
    QFETCH(bool, removes);
    QFETCH(QStringList, requests);
    QFETCH(bool, removeCalled);
    QFETCH(bool, refreshed);
    QFETCH(bool, audited);
    QFETCH(RegisterTable::DeleteResult, result);

    ScriptedDialogs dialogs;
    dialogs.pushButton(QMessageBox::StandardButton(answer));
    // The marker cannot be an empty string, because one row does call remove with an empty key.
    QString removedKey = "(not called)";
    bool refreshCalled = false;

    RegisterTable::Delete request;
    request.key = key;
    request.refuseEmptyKey = refuseEmptyKey;
    request.noSelectionTitle = "W";
    request.noSelectionText = "none";
    request.questionTitle = "T";
    request.questionText = "Delete " + key + "?";
    request.questionBox = questionBox;
    request.failureTitle = "W";
    request.failureText = "failed";
    request.auditCode = Tool::Audit::CyclicFileDelete;
    request.auditDetail = "gone " + key;
    request.auditOnFailure = auditOnFailure;
    request.remove = [&](const QString &k) {
        removedKey = k;
        return removes;
    };
    request.refresh = [&] { refreshCalled = true; };

    QCOMPARE(RegisterTable::confirmDelete(request), result);
    QStringList seen;
    // A request of another kind turns into "?", so an unexpected box fails the comparison instead
    // of passing unnoticed.
    for (const Dialogs::Request &r : dialogs.seen)
        seen << QString(r.kind == Dialogs::Request::Question ? "Q" : r.kind == Dialogs::Request::Information ? "I" : "?")
                    + ':' + r.title + ':' + r.text;
    QCOMPARE(seen, requests);
    QCOMPARE(removedKey, removeCalled ? key : QStringLiteral("(not called)"));
    QCOMPARE(refreshCalled, refreshed);
    // A failed delete is audited as failed, never with the text of a done one.
    const QString detail = "gone " + key + (result == RegisterTable::DeleteResult::Failed ? "（失败）" : "");
    // For key 7 the detail is "gone 7" after a delete and "gone 7（失败）" after an audited failure.
    QCOMPARE(auditEntries(), audited ? QStringList{audit(42, detail)} : QStringList{});
}

void TestRegisterTable::selectedKey()
{
    QTableWidget widget;
    // The last argument makes column 1 the key column, hence k2 and k1 below.
    RegisterTable table(&widget, {"A", "Key", "C"}, 1);
    QCOMPARE(widget.columnCount(), 3);
    // Rows need not match the header: the second leaves its third cell without an item, and the
    // fourth value of the third row is dropped.
    table.fill({{"a0", "k0", "c0"}, {"a1", "k1"}, {"a2", "k2", "c2", "ignored"}});
    QCOMPARE(widget.rowCount(), 3);
    QCOMPARE(widget.item(1, 2), nullptr);
    QCOMPARE(table.selectedKey(), QString());
    widget.selectRow(2);
    QCOMPARE(table.selectedKey(), QStringLiteral("k2"));
    widget.clearSelection();
    // Only the cell in column 0 is selected here; the key must come from its row, not from the
    // selected cell.
    widget.item(1, 0)->setSelected(true);
    QCOMPARE(table.selectedKey(), QStringLiteral("k1"));
    QCOMPARE(widget.editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(widget.selectionBehavior(), QAbstractItemView::SelectRows);
    table.clear();
    QCOMPARE(widget.rowCount(), 0);
    QCOMPARE(table.selectedKey(), QString());
}

// However often the table is refilled, its last column reaches the right edge.
void TestRegisterTable::lastColumnStaysStretched()
{
    QTableWidget widget;
    widget.resize(800, 300);
    widget.show();
    // Header positions are only meaningful once the window has been laid out and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    RegisterTable table(&widget, {"A", "B", "C"});
    const auto rightEdge = [&] {
        QHeaderView *header = widget.horizontalHeader();
        return header->sectionViewportPosition(2) + header->sectionSize(2);
    };
    // One fill could pass even if filling undid the stretch, so the edge is measured after each of
    // three.
    for (int fill = 0; fill < 3; ++fill) {
        table.fill({{"a", "b", "c"}, {"aa", "bb", "cc"}});
        QApplication::processEvents();
        QCOMPARE(rightEdge(), widget.viewport()->width());
    }
}

QTEST_MAIN(TestRegisterTable)
#include "tst_registertable.moc"
