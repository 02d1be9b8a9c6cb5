/*
 * Turns readings kept as text into curve coefficients per channel and into pass or fail texts.
 * fitProgress converts temperatures to reciprocal kelvin and resistances to logarithms, PolyFit
 * builds the normal equations from them, and GaussSolve solves that matrix in place. The page's
 * report and the manual line share the parsing but differ at the limit: an error equal to
 * Tolerance passes in verificationReport and fails in manualJudgement. No state is kept between
 * calls.
 */
#include "probe/ThermistorFit.h"

#include <QSet>

#include <cmath>

namespace ThermistorFit {

namespace {

bool readNumber(const QString &text, double &value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

bool readChannels(const QString &text, int &channels)
{
    bool ok = false;
    channels = text.trimmed().toInt(&ok, 10);
    return ok && channels > 0;
}

} // namespace

bool GaussSolve(int m, Matrix &A, QVector<double> &B)
{
    // Only the row count is checked; the rows must already hold m + 1 values, as PolyFit builds
    // them.
    if (m < 1 || A.size() < m)
        return false;
    for (int i = 0; i < m - 1; ++i) {
        for (int k = i + 1; k < m; ++k) {
            // With a zero pivot the rows below stay as they are. Row i does not change after this
            // step, so the back substitution meets the same zero and refuses.
            const double factor = A[i][i] != 0.0 ? A[k][i] / A[i][i] : 0.0;
            // Running to m inclusive carries the right-hand side along with the coefficients.
            for (int j = i; j <= m; ++j)
                A[k][j] -= factor * A[i][j];
        }
    }
    // From here on a refusal leaves B resized and perhaps partly filled, so it counts only when
    // the result is true.
    B = QVector<double>(m, 0.0);
    for (int i = m - 1; i >= 0; --i) {
        // A zero pivot means the points do not determine the curve; dividing
        // by it would hand back inf or nan as coefficients.
        if (A[i][i] == 0.0)
            return false;
        double sum = A[i][m];
        for (int j = i + 1; j < m; ++j)
            sum -= A[i][j] * B[j];
        B[i] = sum / A[i][i];
    }
    for (double b : B) {
        if (!std::isfinite(b))
            return false;
    }
    return true;
}

bool PolyFit(const QVector<double> &x, const QVector<double> &y, int n, int m, QVector<double> &B)
{
    if (m < 1 || n < 1 || x.size() < n || y.size() < n)
        return false;
    Matrix A(m, QVector<double>(m + 1, 0.0));
    // Worked case with m = 2, x = 2, 4 and y = 3, 5: the rows are 2 6 8 and 6 20 26, the factor 3
    // turns the second into 0 2 2, and B becomes 1, 1, that is y = 1 + x.
    for (int r = 0; r < m; ++r) {
        for (int c = 0; c < m; ++c) {
            double sum = 0.0;
            for (int j = 0; j < n; ++j)
                sum += std::pow(x[j], double(r + c));
            A[r][c] = sum;
        }
        double sum = 0.0;
        for (int j = 0; j < n; ++j)
            sum += std::pow(x[j], double(r)) * y[j];
        A[r][m] = sum;
    }
    A[0][0] = n;
    return GaussSolve(m, A, B);
}

bool fitProgress(const QStringList &temperatures, const QList<QStringList> &points,
                 const QString &numberChannels, Coefficients &out)
{
    int channels = 0;
    if (!readChannels(numberChannels, channels))
        return false;
    const int n = temperatures.size();
    if (n < Terms || points.size() < n)
        return false;

    QVector<double> x(n);
    QSet<double> distinct;
    for (int j = 0; j < n; ++j) {
        double t = 0;
        // The kelvin value must be positive because its reciprocal is taken next: 25 ℃ gives
        // 1/298.15, about 0.003354.
        if (!readNumber(temperatures.at(j), t) || t + 273.15 <= 0.0)
            return false;
        x[j] = 1.0 / (t + 273.15);
        // Values are compared as numbers, so "25.0" and "25.0000" count once.
        distinct.insert(x[j]);
        if (points.at(j).size() != channels)
            return false;
    }
    // Repeated temperatures leave the normal equations singular; rounding
    // would still produce numbers, and they would be meaningless.
    if (distinct.size() < Terms)
        return false;

    // Filled aside, so that a bad reading in a later channel leaves out untouched.
    Coefficients result;
    for (int c = 0; c < channels; ++c) {
        QVector<double> y(n);
        for (int j = 0; j < n; ++j) {
            double r = 0;
            // The logarithm needs a resistance above zero.
            if (!readNumber(points.at(j).at(c), r) || r <= 0.0)
                return false;
            y[j] = std::log(r);
        }
        QVector<double> B;
        if (!PolyFit(x, y, n, Terms, B))
            return false;
        result.B0 << QString::number(B[0], 'f', 8);
        result.B1 << QString::number(B[1], 'f', 8);
        result.B2 << QString::number(B[2], 'f', 8);
        result.B3 << QString::number(B[3], 'f', 8);
    }
    out = result;
    return true;
}

bool verificationReport(const QStringList &temperatures, const QList<QStringList> &points,
                        const QString &numberChannels, QString &report)
{
    int channels = 0;
    if (!readChannels(numberChannels, channels))
        return false;
    const int n = temperatures.size();
    if (points.size() < n)
        return false;
    // A standard that is no number refuses the whole report, while a bad probe reading fails just
    // its own channel.
    QVector<double> standard(n);
    for (int j = 0; j < n; ++j) {
        if (!readNumber(temperatures.at(j), standard[j]) || points.at(j).size() < channels)
            return false;
    }

    QString text = QStringLiteral("校准结果为：");
    for (int c = 0; c < channels; ++c) {
        bool pass = true;
        QString detail;
        // detail gathers the failing readings alone: against a standard of 25, a reading of 25.05
        // adds nothing and 25.3 adds "25.300℃".
        for (int j = 0; j < n; ++j) {
            const QString &reading = points.at(j).at(c);
            double p = 0;
            if (!readNumber(reading, p)) {
                pass = false;
                detail += reading.trimmed() + QStringLiteral("℃ ");
            } else if (std::fabs(standard[j] - p) > Tolerance) {
                pass = false;
                detail += QString::number(p, 'f', 3) + QStringLiteral("℃ ");
            }
        }
        text += QStringLiteral("\n通道") + QString::number(c + 1) + QStringLiteral(":")
                + (pass ? QStringLiteral("合格") : QStringLiteral("不合格")) + QStringLiteral(" ") + detail;
    }
    report = text;
    return true;
}

QString manualJudgement(int c, double standard, const QString &reading)
{
    double p = 0;
    const QString head = QStringLiteral("通道") + QString::number(c);
    // Without a number there is no error to compute, so the raw reading stands in its place.
    if (!readNumber(reading, p))
        return head + QStringLiteral("不合格  误差为：") + reading.trimmed() + QStringLiteral("℃ ");
    const double e = std::fabs(standard - p);
    return head + (e < Tolerance ? QStringLiteral("合格  误差为：") : QStringLiteral("不合格  误差为："))
           + QString::number(e, 'f', 3) + QStringLiteral("℃ ");
}

} // namespace ThermistorFit
