// The per-curve envelope: every point kept, a bounded set drawn, cheap appends.
#include "calibration/ChartData.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

using ChartData::CurveEnvelope;

namespace {

using Shape = std::function<double(int)>;

// One point per second, x in milliseconds.
QVector<QPointF> samples(int count, const Shape &shape, double startMs = 1.7e12)
{
    QVector<QPointF> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i)
        points.append(QPointF(startMs + i * 1000.0, shape(i)));
    return points;
}

double minY(const QVector<QPointF> &points, double lo, double hi)
{
    double m = std::numeric_limits<double>::max();
    for (const QPointF &p : points)
        if (p.x() >= lo && p.x() <= hi)
            m = std::min(m, p.y());
    return m;
}

double maxY(const QVector<QPointF> &points, double lo, double hi)
{
    double m = std::numeric_limits<double>::lowest();
    for (const QPointF &p : points)
        if (p.x() >= lo && p.x() <= hi)
            m = std::max(m, p.y());
    return m;
}

} // namespace

Q_DECLARE_METATYPE(Shape)

class TestCurveEnvelope : public QObject
{
    Q_OBJECT

private slots:
    void exactBelowLimit();
    void reducesBeyondLimit_data();
    void reducesBeyondLimit();
    void appendInOrderTouchesOnlyTheTail_data();
    void appendInOrderTouchesOnlyTheTail();
    void appendOutOfOrderRebuilds();
    void latePointTakesItsPlace_data();
    void latePointTakesItsPlace();
    void setPointsSortsByTime();
    void pointsRightOfTheWindow();
    void viewChanges_data();
    void viewChanges();
    void nonFinitePointsAreDropped();
};

void TestCurveEnvelope::exactBelowLimit()
{
    CurveEnvelope envelope(100);
    envelope.setView(0, 1e6, 800);
    const QVector<QPointF> points = samples(100, [](int i) { return i % 7; }, 0);
    for (int i = 0; i < points.size(); ++i)
        QCOMPARE(envelope.append(points[i]), i);
    QVERIFY(!envelope.isReduced());
    QCOMPARE(envelope.drawn(), points);
    QCOMPARE(envelope.points(), points);

    // One more point than the limit switches to the envelope.
    QCOMPARE(envelope.append(QPointF(100000, 3)), 0);
    QVERIFY(envelope.isReduced());
    QCOMPARE(envelope.points().size(), 101);
}

void TestCurveEnvelope::reducesBeyondLimit_data()
{
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<int>("columns");

    QTest::newRow("sine") << Shape([](int i) { return 50 + 40 * std::sin(i * 0.001); }) << 1000;
    QTest::newRow("noise") << Shape([](int i) { return double((i * 7919) % 101); }) << 1000;
    QTest::newRow("spike") << Shape([](int i) { return i == 43210 ? 500.0 : 25.0; }) << 400;
    QTest::newRow("steps") << Shape([](int i) { return 30.0 + 10 * ((i / 3600) % 4); }) << 1500;
}

void TestCurveEnvelope::reducesBeyondLimit()
{
    QFETCH(Shape, shape);
    QFETCH(int, columns);

    const QVector<QPointF> points = samples(86400, shape);
    const double lo = points.first().x();
    const double hi = points.last().x();
    CurveEnvelope envelope;
    envelope.setView(lo, hi, columns);
    envelope.setPoints(points);

    QVERIFY(envelope.isReduced());
    QCOMPARE(envelope.points(), points);
    const QVector<QPointF> &drawn = envelope.drawn();
    // Two points per bucket at most, a bucket at least a pixel wide.
    QVERIFY2(drawn.size() <= 4 * columns + 8, qPrintable(QString::number(drawn.size())));
    // Drawn points are real samples in time order, and no extreme is lost.
    for (int i = 1; i < drawn.size(); ++i)
        QVERIFY(drawn[i - 1].x() <= drawn[i].x());
    for (const QPointF &p : drawn)
        QVERIFY(points.contains(p));
    QCOMPARE(minY(drawn, lo, hi), minY(points, lo, hi));
    QCOMPARE(maxY(drawn, lo, hi), maxY(points, lo, hi));
}

void TestCurveEnvelope::appendInOrderTouchesOnlyTheTail_data()
{
    QTest::addColumn<Shape>("shape");
    QTest::newRow("rising") << Shape([](int i) { return 20 + i * 0.001; });
    QTest::newRow("falling") << Shape([](int i) { return 95 - i * 0.001; });
    QTest::newRow("sine") << Shape([](int i) { return 50 + 40 * std::sin(i * 0.01); });
    QTest::newRow("noise") << Shape([](int i) { return double((i * 7919) % 101); });
    QTest::newRow("flat") << Shape([](int) { return 37.0; });
}

void TestCurveEnvelope::appendInOrderTouchesOnlyTheTail()
{
    QFETCH(Shape, shape);

    // A day of 1 s samples with the whole day in view, as on the calibration page.
    const QVector<QPointF> all = samples(86400, shape);
    const double lo = all.first().x();
    const double hi = all.last().x();
    CurveEnvelope envelope;
    envelope.setView(lo, hi, 1200);
    envelope.setPoints(all.mid(0, 80000));
    QVERIFY(envelope.isReduced());

    for (int i = 80000; i < all.size(); ++i) {
        const int before = envelope.drawn().size();
        const int first = envelope.append(all[i]);
        // Never a rebuild: at most the last bucket's two points change.
        QVERIFY2(first == -1 || first >= before - 2, qPrintable(QStringLiteral("append %1").arg(i)));
    }

    // The result is the same as building from all points at once.
    CurveEnvelope fresh;
    fresh.setView(lo, hi, 1200);
    fresh.setPoints(all);
    QCOMPARE(envelope.drawn(), fresh.drawn());
    QCOMPARE(envelope.points(), all);
}

void TestCurveEnvelope::appendOutOfOrderRebuilds()
{
    QVector<QPointF> all = samples(10000, [](int i) { return i % 50; });
    CurveEnvelope envelope;
    envelope.setView(all.first().x(), all.last().x(), 500);
    envelope.setPoints(all);
    const QPointF late(all[5000].x() + 500, 999);   // a clock step back
    QCOMPARE(envelope.append(late), 0);
    all.append(late);

    CurveEnvelope fresh;
    fresh.setView(all.first().x(), all[9999].x(), 500);
    fresh.setPoints(all);
    QCOMPARE(envelope.drawn(), fresh.drawn());
    QCOMPARE(maxY(envelope.drawn(), late.x(), late.x()), 999.0);
}

// A sample that arrives after a later one is drawn at its own time: the
// points stay in x order, so the line never runs back across the plot.
void TestCurveEnvelope::latePointTakesItsPlace_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("lateAfter");   // the late point belongs after this index
    QTest::newRow("exact, one step back") << 10 << 7;
    QTest::newRow("exact, before every point") << 10 << -1;
    QTest::newRow("exact, at the limit") << 100 << 50;
    QTest::newRow("reduced") << 5000 << 2500;
}

void TestCurveEnvelope::latePointTakesItsPlace()
{
    QFETCH(int, count);
    QFETCH(int, lateAfter);
    QVector<QPointF> all = samples(count, [](int i) { return 20 + i % 5; }, 0);
    CurveEnvelope envelope(100);
    envelope.setView(all.first().x(), all.last().x(), 400);
    for (const QPointF &p : all)
        envelope.append(p);
    const QPointF late(lateAfter < 0 ? -500.0 : all[lateAfter].x() + 500, 90);
    const int first = envelope.append(late);
    all.insert(lateAfter + 1, late);

    QCOMPARE(envelope.points(), all);
    const QVector<QPointF> &drawn = envelope.drawn();
    for (int i = 1; i < drawn.size(); ++i)
        QVERIFY2(drawn[i - 1].x() <= drawn[i].x(), qPrintable(QString::number(i)));
    QVERIFY(drawn.contains(late));
    if (!envelope.isReduced()) {
        QCOMPARE(drawn, all);
        QCOMPARE(first, lateAfter + 1);   // only the drawn points from there on changed
    } else {
        QCOMPARE(first, 0);
    }
}

void TestCurveEnvelope::setPointsSortsByTime()
{
    const QVector<QPointF> shuffled{{3000, 3}, {1000, 1}, {2000, 2}, {1000, 4}, {0, 0}};
    const QVector<QPointF> sorted{{0, 0}, {1000, 1}, {1000, 4}, {2000, 2}, {3000, 3}};
    CurveEnvelope exact;
    exact.setPoints(shuffled);
    QCOMPARE(exact.points(), sorted);
    QCOMPARE(exact.drawn(), sorted);

    CurveEnvelope reduced(2);
    reduced.setView(0, 3000, 100);
    reduced.setPoints(shuffled);
    QVERIFY(reduced.isReduced());
    QCOMPARE(reduced.points(), sorted);
    for (int i = 1; i < reduced.drawn().size(); ++i)
        QVERIFY(reduced.drawn()[i - 1].x() <= reduced.drawn()[i].x());
}

void TestCurveEnvelope::pointsRightOfTheWindow()
{
    // Zoomed into the first hour while samples keep arriving much later:
    // only the nearest later point is drawn, the rest cost nothing.
    const QVector<QPointF> all = samples(20000, [](int i) { return i % 10; });
    CurveEnvelope envelope;
    envelope.setView(all.first().x(), all.first().x() + 3600e3, 800);
    envelope.setPoints(all.mid(0, 4000));
    QVERIFY(envelope.isReduced());

    // Still inside the window: a new extreme changes the last bucket only.
    const int before = envelope.drawn().size();
    const int first = envelope.append(QPointF(all[4000].x(), 100));
    QVERIFY(first >= before - 2);
    const int size = envelope.drawn().size();
    QCOMPARE(envelope.append(all[6000]), size);     // beyond the window: the edge point
    for (int i = 6001; i < 7000; ++i)
        QCOMPARE(envelope.append(all[i]), -1);
    QCOMPARE(envelope.drawn().last(), all[6000]);
    QCOMPARE(envelope.points().size(), 4000 + 1 + 1 + 999);
}

void TestCurveEnvelope::viewChanges_data()
{
    QTest::addColumn<double>("newLo");     // in hours after the start
    QTest::addColumn<double>("newHi");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("rebuilt");

    QTest::newRow("same view") << 0.0 << 24.0 << 1000 << false;
    QTest::newRow("small pan") << 1.0 << 25.0 << 1000 << false;
    QTest::newRow("pan beyond the margin") << 20.0 << 44.0 << 1000 << true;
    QTest::newRow("zoom in twice") << 6.0 << 12.0 << 1000 << true;
    QTest::newRow("zoom out twice") << -24.0 << 48.0 << 1000 << true;
    QTest::newRow("wider plot") << 0.0 << 24.0 << 4000 << true;
}

void TestCurveEnvelope::viewChanges()
{
    QFETCH(double, newLo);
    QFETCH(double, newHi);
    QFETCH(int, columns);
    QFETCH(bool, rebuilt);

    const QVector<QPointF> all = samples(86400, [](int i) { return i % 97; });
    const double start = all.first().x();
    const double hour = 3600e3;
    CurveEnvelope envelope;
    envelope.setView(start, start + 24 * hour, 1000);
    envelope.setPoints(all);

    QCOMPARE(envelope.setView(start + newLo * hour, start + newHi * hour, columns), rebuilt);
    CurveEnvelope fresh;
    fresh.setView(start + newLo * hour, start + newHi * hour, columns);
    fresh.setPoints(all);
    if (rebuilt)
        QCOMPARE(envelope.drawn(), fresh.drawn());
    // Whatever was kept still covers the visible range with every extreme.
    const double lo = start + std::max(newLo, 0.0) * hour;
    const double hi = start + std::min(newHi, 24.0) * hour;
    QCOMPARE(maxY(envelope.drawn(), lo, hi), 96.0);
    QVERIFY(envelope.drawn().first().x() <= lo);
}

void TestCurveEnvelope::nonFinitePointsAreDropped()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    CurveEnvelope envelope(10);
    envelope.setPoints({QPointF(0, 1), QPointF(1, nan), QPointF(inf, 2), QPointF(2, 3)});
    QCOMPARE(envelope.points(), (QVector<QPointF>{QPointF(0, 1), QPointF(2, 3)}));
    QCOMPARE(envelope.append(QPointF(3, -inf)), -1);
    QCOMPARE(envelope.append(QPointF(nan, 4)), -1);
    QCOMPARE(envelope.drawn().size(), 2);

    // Also once reduced: the grid never sees a non-finite key.
    CurveEnvelope reduced(4);
    reduced.setView(0, 100, 10);
    reduced.setPoints(samples(50, [](int i) { return i; }, 0));
    QVERIFY(reduced.isReduced());
    QCOMPARE(reduced.append(QPointF(nan, 1)), -1);
    QCOMPARE(reduced.append(QPointF(60000, inf)), -1);
    QCOMPARE(reduced.points().size(), 50);
}

QTEST_GUILESS_MAIN(TestCurveEnvelope)
#include "tst_curveenvelope.moc"
