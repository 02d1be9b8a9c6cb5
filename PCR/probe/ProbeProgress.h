#pragma once
// The progress of a probe calibration or verification, kept in "config.ini"
// so that a run can be continued after a pause, a restart or a power cut,
// and the rules that decide where a run starts. No widgets here.

#include <QList>
#include <QString>
#include <QStringList>

enum class ProbeRunKind { Calibration, Verification };

constexpr int ProbeMaxPoints = 9;
constexpr int ProbeMinPoints = 4;

struct ProbeKindProgress {
    QStringList temperatures;                                  // standard, 4 decimals, per point done
    QList<QStringList> points = QList<QStringList>::fromVector(QVector<QStringList>(ProbeMaxPoints));

    int done() const { return temperatures.size(); }
    // Appends one point; false when all nine are already done.
    bool append(const QString &temperature, const QStringList &values);
    void clear();
};

struct ProbeProgress {
    QString owner;   // Name of the probe file the progress belongs to
    ProbeKindProgress calibration;
    ProbeKindProgress verification;
    // The calibration points form a finished run whose fit could not be
    // stored (key TCalibration/UnsavedFit): they are kept so that the fit
    // can be stored later.
    bool unsavedFit = false;

    ProbeKindProgress &of(ProbeRunKind kind)
    {
        return kind == ProbeRunKind::Calibration ? calibration : verification;
    }
    const ProbeKindProgress &of(ProbeRunKind kind) const
    {
        return kind == ProbeRunKind::Calibration ? calibration : verification;
    }

    // Makes name the owner. A new owner starts with no progress of either
    // kind, so that one probe file's points are never continued into, or
    // fitted as, another's. True when the owner changed.
    bool takeOwnership(const QString &name);
    // Whether a change of owner would drop collected points: points of
    // either kind, or a finished calibration waiting for its fit to be stored.
    bool hasPoints() const { return calibration.done() > 0 || verification.done() > 0 || unsavedFit; }
    // Starts this kind anew at point 1: only the list of standard
    // temperatures is emptied; the per-point lists stay until overwritten.
    void restart(ProbeRunKind kind);

    // Keys TChannel/Channel, TCalibration/*, TVerification/* of "config.ini".
    static ProbeProgress load();
    void store() const;
    // Only the owner and one kind: what a stored point changes.
    void store(ProbeRunKind kind) const;
};

// Where a run starts, given the progress owner, the probe file chosen, the
// points done of the run's kind and the number of set points.
enum class ResumeDecision {
    NewOwner,    // another probe file: its progress is dropped, start at point 1
    Fresh,       // nothing done: start at point 1
    Ask,         // incomplete: ask whether to continue
    DataError,   // as many points done as set points or more: start anew
};
ResumeDecision resumeDecision(const QString &owner, const QString &name, int done, int setPoints);

// Set points from the nine edits: the first empty edit ends the list. A text
// that is not a number is refused (error names it) rather than read as 0, so
// the bath is never driven to 0 ℃ by a stray "-" or ".". Fewer than four set
// points: "温度点数不许少于4个！". The error comes translated, ready to show.
bool collectSetPoints(const QStringList &texts, const QList<bool> &liquids, QList<double> &points,
                      QList<bool> &flags, QString &error);

// Pattern of the set-point edits: an optional sign, digits, optional decimals.
// "-" and "." are only intermediate states while typing.
QString setPointPattern();
