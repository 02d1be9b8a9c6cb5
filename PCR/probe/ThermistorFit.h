#pragma once
// The thermistor curve ln R = B0 + B1·x + B2·x² + B3·x³, x = 1/(T + 273.15),
// fitted per channel by least squares, and the two verification rules. One
// implementation serves the page and the manual dialog. No widgets here.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace ThermistorFit {

constexpr int Terms = 4;
constexpr double Tolerance = 0.1;   // ℃

// m × (m + 1) augmented normal-equation system, row-major.
using Matrix = QVector<QVector<double>>;

// Least-squares polynomial of m terms over the first n points; B[0] is the
// constant term. False when the system cannot be solved (a zero pivot or a
// result that is not a finite number).
bool PolyFit(const QVector<double> &x, const QVector<double> &y, int n, int m, QVector<double> &B);
// Elimination without row exchange, then back substitution, exactly in this
// order so that results are reproducible.
bool GaussSolve(int m, Matrix &A, QVector<double> &B);

struct Coefficients {
    QStringList B0, B1, B2, B3;   // one 8-decimal text per channel
};

// Fits every channel of a calibration progress: temperatures of the points
// done, one resistance list per point. Refuses (false, nothing in out) a
// channel count that is no positive number, fewer than Terms points, a
// missing or short point list, a temperature or resistance that is not a
// usable number, fewer distinct temperatures than Terms, or any coefficient
// that is not finite.
bool fitProgress(const QStringList &temperatures, const QList<QStringList> &points,
                 const QString &numberChannels, Coefficients &out);

// The page's verdict: a channel fails at a point when the standard and the
// probe differ by more than the tolerance; a reading that is no number fails.
// False (and no text) when the progress is short or the channel count unusable.
bool verificationReport(const QStringList &temperatures, const QList<QStringList> &points,
                        const QString &numberChannels, QString &report);

// The manual dialog's line for one channel (c counted from 1): passes only an
// error below the tolerance and shows the error in both cases.
QString manualJudgement(int c, double standard, const QString &reading);

} // namespace ThermistorFit
