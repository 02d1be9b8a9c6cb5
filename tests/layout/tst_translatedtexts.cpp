// Texts with a number in them reach the catalogue as their source text, with
// the number filled in only after the translation.

#include "probe/ProbeProgress.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>

namespace {

// A catalogue of a few entries, looked up by context and source text.
class Catalogue : public QTranslator
{
public:
    // The key joins context and source with a bar. A source that already had its number filled in,
    // such as 温度点2设置错误！, matches no entry, so the lookup succeeds only while %1 is still in the
    // text.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        const QString key = QString::fromUtf8(context) + "|" + QString::fromUtf8(source);
        if (key == QStringLiteral("Thermistor|温度点%1设置错误！"))
            return QStringLiteral("Set point %1 is not a number!");
        if (key == QStringLiteral("Thermistor|温度点数不许少于4个！"))
            return QStringLiteral("At least 4 set points are needed!");
        // A null string means no translation, so Qt falls back to the source text.
        return QString();
    }
    // Nothing is loaded from a file, so the base class would report this catalogue as empty.
    bool isEmpty() const override { return false; }
};

} // namespace

class TestTranslatedTexts : public QObject
{
    Q_OBJECT

private slots:
    void setPointErrors_data();
    void setPointErrors();
};

void TestTranslatedTexts::setPointErrors_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    // Positions in the message count from 1: the "-" at index 1 is reported as point 2.
    QTest::newRow("second point") << QStringList{"20", "-", "60", "80"} << "Set point 2 is not a number!"
                                  << QStringLiteral("温度点2设置错误！");
    QTest::newRow("ninth point") << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "."}
                                 << "Set point 9 is not a number!" << QStringLiteral("温度点9设置错误！");
    // All three texts are numbers, so only the count can fail.
    QTest::newRow("too few") << QStringList{"20", "40", "60"} << "At least 4 set points are needed!"
                             << QStringLiteral("温度点数不许少于4个！");
}

void TestTranslatedTexts::setPointErrors()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    QList<double> points;
    QList<bool> flags;
    QString error;

    // With no translator installed the message is the Chinese source text with its number filled
    // in.
    QVERIFY(!collectSetPoints(texts, QList<bool>(), points, flags, error));
    QCOMPARE(error, chinese);

    Catalogue catalogue;
    QCoreApplication::installTranslator(&catalogue);
    // Cleared so that the second comparison cannot see the first call's message.
    error.clear();
    QVERIFY(!collectSetPoints(texts, QList<bool>(), points, flags, error));
    QCoreApplication::removeTranslator(&catalogue);
    QCOMPARE(error, english);
}

QTEST_GUILESS_MAIN(TestTranslatedTexts)
#include "tst_translatedtexts.moc"
