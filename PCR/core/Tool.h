#pragma once
// Record types of every table in PCR.db3, the table access functions, the
// current user with audit log and rights, the settings globals and the small
// services shared by the whole program.

#include <QList>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

namespace Tool {

// ---------------------------------------------------------------------------
// Record types: one text field per column, in column order.

struct Struct_PCRDevice {
    QString Number;
    QString DeviceName;
    QString DeviceModel;
    QString SerialNumber;
    QString Manufacturer;
    QString CalibrationMode;
    QString CalibrationDate;
    QString CalibrationCycle;
    QString CertificateNumber;
    QString Remarks;
};

struct Struct_Electrometer {
    QString Number;
    QString DeviceName;
    QString DeviceModel;
    QString Manufacturer;
    QString SerialNumber;
    QString CalibrationState;
    QString CertificateNumber;
    QString CalibrationCycle;
    QString Uncertain;
    QString SignalMode;
    QString IP_COM;
    QString Port_BaudRate;
};

struct Struct_Standardizer {
    QString Number;
    QString Name;
    QString NumberChannels;
    QString TimeDate;
    QString ChannelNames;
    QString ChannelNumbers;
    QString SensorTypes;
    QString SensorModels;
    QString Parameters;
    QString Gains;
    QString Offsets;
    QString B0_R0;
    QString B1;
    QString B2;
    QString B3;
};

struct Struct_CyclicFile {
    QString Number;
    QString Name;
    QString StepCount;
    QString TimeDate;
    QString Steps;
    QString Temperatures;
    QString Times;
};

struct Struct_Layout {
    QString Name;
    QString PointCount;
    QString Points;
    QString Image;
};

struct Struct_Calibration {
    QString CalibrationName;
    QString Company;
    QString ProjectRemarks;
    QString CalibrationDate;
    QString Interval;
    QString AmbientTemperature;
    QString AmbientHumidity;
    QString AmbientPressure;
    QString Calibrated;
    QString Checked;
    QString PCRDeviceName;
    QString PCRDeviceModel;
    QString PCRSerialNumber;
    QString PCRManufacturer;
    QString PCRCertificateNumber;
    QString ElectrometerName;
    QString StandardizerName;
    QString NumberChannels;
    QString ChannelNumbers;
    QString Parameters;
    QString Uniformity;
    QString Rate;
    QString CalibrationLinear;
    QString LayoutName;
    QString LayoutPoints;
};

struct Struct_CalibrationData {
    QString Name;
    QString Model;
    QString Time;
    QString Data;
};

struct Struct_AuditLog {
    QString Time;
    QString Operator;
    QString Type;
    QString Details;
};

struct Struct_UesrManagement {
    QString Name;
    QString Password;
    QString Rights;
    QString State;
    QString RegistrationDate;
    QString ExpirationDate;
    QString ErrorsNumber;
    QString Problem;
    QString Answer;
    QString Remarks;
    bool SQLBackups = false;
    bool CompanyName = false;
    bool SystemSet = false;
    bool PCRDeviceAdd = false;
    bool PCRDeviceModify = false;
    bool PCRDeviceDelete = false;
    bool ElectrometerAdd = false;
    bool ElectrometerModify = false;
    bool ElectrometerDelete = false;
    bool ElectrometerScan = false;
    bool StandardizerAdd = false;
    bool StandardizerDelete = false;
    bool CyclicFileAdd = false;
    bool CyclicFileDelete = false;
    bool LayoutAdd = false;
    bool LayoutDelete = false;
    bool CalibrationStartUp = false;
    bool DeleteData = false;
    bool CalibrationReport = false;
    bool OriginalRecord = false;
    bool Custom = false;
    bool AdminAdd = false;
    bool AdminDelete = false;
    bool LogDownload = false;
    bool Format = false;
};

// Phases of a calibration run as stored in CalibrationData.Model.
inline const char *const ModelUniformity = "均匀度校准";
inline const char *const ModelRate = "升降温速率校准";

// ---------------------------------------------------------------------------
// Table access. Every value is a bound parameter. A get/query clears the list
// before filling it (getDataSheet appends); a failed one leaves it untouched.

bool addCalibration(Struct_Calibration record);
bool addCalibrationData(Struct_CalibrationData record);
bool addCyclicFile(Struct_CyclicFile record);
bool addElectrometer(Struct_Electrometer record);
bool addLayout(Struct_Layout record);
bool addPCRDevice(Struct_PCRDevice record);
bool addStandardizer(Struct_Standardizer record);
bool addUesrManagement(Struct_UesrManagement record);
bool addDataSheet(QString Name, QString Data);

bool ModifyElectrometer(Struct_Electrometer record);
bool ModifyPCRDevice(Struct_PCRDevice record);
bool ModifyStandardizer(QString Number, QString B0_R0, QString B1, QString B2, QString B3);
bool modifyUesrManagement(Struct_UesrManagement record);
bool modifyCalibrationLinear(QString CalibrationName, QString CalibrationLinear);
bool modifyPCRDeviceCalibrationDate(QString SerialNumber, QString CalibrationDate);
bool modifyUesrManagementErrors(QString Name, QString ErrorsNumber, QString State);
// One more wrong password (or answer) for the user, counted on the stored
// counter as it is at this moment, not on a copy read earlier: 0 (also an
// empty or non-numeric counter) -> 1 -> 2 -> `LockedState` with the counter
// back at 0. False when nothing changed: no such user, a counter outside 0
// to 2, a failed statement.
bool countUesrManagementError(QString Name, QString LockedState);

bool deleteCalibration(QString CalibrationName);
bool deleteCalibrationData(QString Name);
bool deleteCyclicFile(QString Number);
bool deleteElectrometer(QString Number);
bool deleteLayout(QString Name);
bool deletePCRDevice(QString Number);
bool deleteStandardizer(QString Number);
bool deleteUesrManagement(QString Name);

// The modify and delete functions above report a statement that changed no
// row (a key that matches nothing) as a failure, so that no page reports and
// audits a change that did not happen. This tells such a false apart from a
// statement that failed: true when the last of them that returned false ran
// but found no row.
bool lastChangeFoundNoRow();

// The program's own connection (the GUI thread's) waits at most this long for
// a database that another program holds; then the statement fails, so that
// no window freezes behind someone else's lock.
inline constexpr int LockWaitMs = 250;
// The connect options that set that wait, for QSqlDatabase::setConnectOptions.
QString lockWaitOptions();
// True when the last statement that failed did so because another program
// held the database.
bool lastFailureWasLock();
// True when `error` is another program's lock (SQLITE_BUSY or SQLITE_LOCKED).
bool isLockError(const QSqlError &error);
// Why the last of the functions above that failed did so, for the log.
QString lastFailureText();
// Forgets the last failure, so that a caller whose operation may also fail
// without a failed statement (a duplicate found by a look-up) is not told of
// an older one.
void forgetLastFailure();
// Called (GUI thread) whenever a read fails because another program holds
// the database: the main window says so, so that an empty list is never
// taken for an empty table. The pages keep what they showed.
void setDatabaseHeldNotice(std::function<void()> notice);

// The reads made while one of these lives (a page that opens or reads again)
// share one bounded wait for another program's lock: once one of them has
// waited it out, the others fail at once instead of each waiting again, so
// that the window freezes once, not once per read. GUI thread; scopes nest
// (the outermost one counts).
class SharedLockWait
{
public:
    SharedLockWait();
    ~SharedLockWait();
    SharedLockWait(const SharedLockWait &) = delete;
    SharedLockWait &operator=(const SharedLockWait &) = delete;

    // True when a statement made in the scope met another program's lock.
    bool metLock() const;

private:
    quint64 m_locksAtStart;
};

bool getAuditLog(QList<Struct_AuditLog> &list, QString From, QString To, QString Operator, QString Type);
// Where a page of the audit log ended: the Time and row id of its last entry.
struct AuditLogCursor {
    QString time;
    qint64 rowid = 0;
    bool started = false;   // false: start at the newest entry
};
// For views that fetch as they scroll: at most `limit` entries after
// `cursor`, newest first (by Time; of equal times the later written first),
// with the filters of getAuditLog; moves `cursor` to the last one returned.
// Each call reads only its own page, however long the log is.
bool getAuditLogPage(QVector<Struct_AuditLog> &list, QString From, QString To, QString Operator, QString Type,
                     AuditLogCursor &cursor, int limit);
bool getCalibration(QList<Struct_Calibration> &list, QString CalibrationName);
bool getCalibrationData(QList<Struct_CalibrationData> &list, QString Name);
bool getCyclicFile(QList<Struct_CyclicFile> &list, QString Number);
bool getElectrometer(QList<Struct_Electrometer> &list, QString Number);
bool getLayout(QList<Struct_Layout> &list, QString Name);
bool getPCRDevice(QList<Struct_PCRDevice> &list, QString Number);
bool getStandardizer(QList<Struct_Standardizer> &list, QString Number);
bool getStandardizerName(QList<Struct_Standardizer> &list, QString Name);
bool getUesrManagement(QList<Struct_UesrManagement> &list, QString Name);
bool getDataSheet(QString Name, QStringList &list);

// The account that a typed user name logs in to: the one lookup of the
// login, the restore's check of a file and pcr-initdb --recover, so that
// they never disagree. Blanks at either end of the typed name and of the
// stored names do not count; of several stored names that match (a table
// that has lost its key, or names differing only in such blanks) the one
// that is exactly the typed name wins, then the one stored first. An empty
// name finds nobody. On the connection named, the program's by default.
enum class UserLookup { Found, NotFound, Failed };
UserLookup findLoginUser(const QString &typed, Struct_UesrManagement &user, const QString &connection = QString());

bool queryCalibration(QList<Struct_Calibration> &list, QString statement, QVariantList values);
bool queryCalibrationData(QList<Struct_CalibrationData> &list, QString statement, QVariantList values);
bool queryCyclicFile(QList<Struct_CyclicFile> &list, QString statement, QVariantList values);
bool queryUesrManagement(QList<Struct_UesrManagement> &list, QString statement, QVariantList values);

// Password and security answer storage: Argon2id strings; a plain value from
// an older database is still accepted by checkPassword.
QString hashPassword(const QString &plain);
bool isHashedPassword(const QString &stored);
bool checkPassword(QString typed, QString stored);
// Test programs only: the cheapest Argon2id parameters, so that suites that
// hash thousands of times stay fast. Checking accepts either strength.
void setFastPasswordHashingForTests(bool fast);

// ---------------------------------------------------------------------------
// Current user, audit log, rights.

extern Struct_UesrManagement CurrentUser;

// Operation codes of the audit log; each has its fixed text (getAuditLogType).
// A scoped enumeration, so that a bare number can never be passed for a code;
// the constants below keep the short spelling Tool::Audit::Calibrate.
namespace Audit {
enum class Code : int {
    ManualBackup = 1,
    AutoBackup = 2,
    ManualRestore = 3,
    BackupPathChange = 4,
    CompanyNameChange = 5,
    LanguageChange = 6,
    TemperatureUnitChange = 7,
    TemperatureAccuracyChange = 8,
    ExportFormatChange = 9,
    PCRDeviceAdd = 11,
    PCRDeviceModify = 12,
    PCRDeviceDelete = 13,
    PCRDeviceView = 14,
    ElectrometerAdd = 21,
    ElectrometerModify = 22,
    ElectrometerDelete = 23,
    ElectrometerView = 24,
    ElectrometerScan = 25,
    StandardizerAdd = 31,
    StandardizerDelete = 32,
    StandardizerView = 33,
    CyclicFileAdd = 41,
    CyclicFileDelete = 42,
    CyclicFileView = 43,
    LayoutAdd = 51,
    LayoutDelete = 52,
    LayoutView = 53,
    Calibrate = 61,
    CalibrationDataDelete = 62,
    ExportCertificate = 71,
    ExportRecord = 72,
    ExportRawData = 73,
    UserAdd = 81,
    UserModify = 82,
    UserDelete = 83,
    UserLogin = 84,
    AuditLogDownload = 91,
};
inline constexpr Code ManualBackup = Code::ManualBackup;
inline constexpr Code AutoBackup = Code::AutoBackup;
inline constexpr Code ManualRestore = Code::ManualRestore;
inline constexpr Code BackupPathChange = Code::BackupPathChange;
inline constexpr Code CompanyNameChange = Code::CompanyNameChange;
inline constexpr Code LanguageChange = Code::LanguageChange;
inline constexpr Code TemperatureUnitChange = Code::TemperatureUnitChange;
inline constexpr Code TemperatureAccuracyChange = Code::TemperatureAccuracyChange;
inline constexpr Code ExportFormatChange = Code::ExportFormatChange;
inline constexpr Code PCRDeviceAdd = Code::PCRDeviceAdd;
inline constexpr Code PCRDeviceModify = Code::PCRDeviceModify;
inline constexpr Code PCRDeviceDelete = Code::PCRDeviceDelete;
inline constexpr Code PCRDeviceView = Code::PCRDeviceView;
inline constexpr Code ElectrometerAdd = Code::ElectrometerAdd;
inline constexpr Code ElectrometerModify = Code::ElectrometerModify;
inline constexpr Code ElectrometerDelete = Code::ElectrometerDelete;
inline constexpr Code ElectrometerView = Code::ElectrometerView;
inline constexpr Code ElectrometerScan = Code::ElectrometerScan;
inline constexpr Code StandardizerAdd = Code::StandardizerAdd;
inline constexpr Code StandardizerDelete = Code::StandardizerDelete;
inline constexpr Code StandardizerView = Code::StandardizerView;
inline constexpr Code CyclicFileAdd = Code::CyclicFileAdd;
inline constexpr Code CyclicFileDelete = Code::CyclicFileDelete;
inline constexpr Code CyclicFileView = Code::CyclicFileView;
inline constexpr Code LayoutAdd = Code::LayoutAdd;
inline constexpr Code LayoutDelete = Code::LayoutDelete;
inline constexpr Code LayoutView = Code::LayoutView;
inline constexpr Code Calibrate = Code::Calibrate;
inline constexpr Code CalibrationDataDelete = Code::CalibrationDataDelete;
inline constexpr Code ExportCertificate = Code::ExportCertificate;
inline constexpr Code ExportRecord = Code::ExportRecord;
inline constexpr Code ExportRawData = Code::ExportRawData;
inline constexpr Code UserAdd = Code::UserAdd;
inline constexpr Code UserModify = Code::UserModify;
inline constexpr Code UserDelete = Code::UserDelete;
inline constexpr Code UserLogin = Code::UserLogin;
inline constexpr Code AuditLogDownload = Code::AuditLogDownload;
} // namespace Audit

QString getAuditLogType(Audit::Code code);
// Every type text, in code order.
QStringList auditLogTypes();
// Writes one audit entry. It goes through the sample store, in order with the
// samples: an entry the database cannot take now is kept and written later,
// never dropped while the program runs.
void SaveAuditLog(Audit::Code code, QString details);
// Audits an operation that was tried: as done, or, when it failed, with the
// detail it would have had marked as failed, so that the trail never reads as
// if it had been done.
void SaveAuditOutcome(Audit::Code code, const QString &details, bool done);
// An entry for an operation that may still be called off while the entry
// waits for the database (the exit's, until the program really ends).
// Returns 0 when the entry is not kept any more, else the ticket with which
// WithdrawAuditLog takes it back.
quint64 SaveWithdrawableAuditLog(Audit::Code code, const QString &details);
// False when the entry has been written meanwhile.
bool WithdrawAuditLog(quint64 ticket);

struct RightEntry {
    const char *label;                       // the Chinese name pages ask for
    const char *column;                      // flag column in UesrManagement
    bool Struct_UesrManagement::*flag;       // field in the record
};
// The 25 rights in their fixed order.
const QList<RightEntry> &rightsList();
bool getRights(QString label);

// ---------------------------------------------------------------------------
// Settings ("config.ini", group SystemSet) and small services.

extern QString CorporateName;
extern QString Language;
extern QString TemperatureUnit;
extern int TemperatureAccuracy;
extern QString Format;

void readSystemSet();
void writeSystemSet();

// Generic access to "config.ini" (UTF-8); a key is the same with or without a
// leading "/"; an absent key reads as an invalid QVariant.
QVariant readSetting(const QString &key);
void writeSetting(const QString &key, const QVariant &value);

void celsiusToFahrenheit(QString &value, int decimals, bool difference);
void fahrenheitToCelsius(QString &value, int decimals, bool difference);

QStringList getSerialPortNames();
// Test seam: replaces the system's serial-port list (empty function restores it).
void setSerialPortProvider(std::function<QStringList()> provider);

// Blocking wait that processes no events; sleeps in short slices against a
// monotonic clock. The requested time is multiplied by the wait scale.
void Delay(unsigned int msec);
// The same for the time an instrument is given to answer (a connection step,
// a retry): the test seam shortens it, the training scale does not, for a
// simulated instrument keeps its own pace.
void DelayForAnswer(unsigned int msec);
// Test seam: factor applied to every wait (Delay, DelayForAnswer and the
// waits that pages and workers scale with waitScale); 1.0 in the program.
void setWaitScale(double scale);
// The factor of Delay: the test seam's times the training scale.
double waitScale();

// Simulator training (PCR_WAIT_SCALE, 0 < scale < 1): the waits that stand
// for the bath, the stabilisation and a run's duration pass `scale` times as
// fast. Records made so are not real ones, so the program says so in its
// titles, its run pages and the audit entries of run starts. Any other
// scale means true pace.
void setTrainingScale(double scale);
double trainingScale();
bool trainingMode();
// "（训练模式：时间×0.05）" while training, empty at true pace, to follow an
// audit entry or a log line (as it stands) or a title (in the user's
// language).
QString trainingMark();
QString trainingMarkShown();
// What training means for the records, for the run pages; empty at true pace.
QString trainingNoticeShown();

} // namespace Tool
