/*
 * Builds the fixture around each test function: database first, then scripted dialogs; cleanup()
 * takes them down in reverse, leaving nothing for the next.
 */
#include "PageTest.h"

#include <QtTest>

void PageTest::init()
{
    m_db = std::make_unique<ScratchDatabase>();
    QVERIFY(m_db->isOpen());
    m_dialogs = std::make_unique<ScriptedDialogs>();
    setUser(true);
}

void PageTest::cleanup()
{
    m_dialogs.reset();
    m_db.reset();
}

void PageTest::rights_data()
{
    QTest::addColumn<bool>("allRights");
    QTest::newRow("all rights") << true;
    QTest::newRow("no rights") << false;
}
