#pragma once
// A register described once: the texts its pages show, the audit codes and
// details it writes and the record functions that store it. The generic add,
// modify, delete and view steps below carry a description out, so every
// register behaves alike and a change to all of them is made here once.

#include "core/Tool.h"
#include "registers/RegisterTable.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

struct RegisterDescription {
    // One add or modify.
    struct Write {
        // Shown when the form is incomplete; empty when the editor has told
        // the user itself what is missing.
        QString invalidText;
        QString doneTitle;             // success message; empty text: silent
        QString doneText;
        QString failedTitle;
        QString failedText;
        Tool::Audit::Code auditCode = {};
        QString auditPrefix;           // detail: prefix + the record's name
        bool auditFailure = true;      // a failure is audited, marked failed; false: not at all
    };
    // One delete.
    struct Remove {
        QString noSelectionText;       // delete with nothing shown
        bool refuseEmptyKey = true;    // false: ask even for an empty key
        QString questionPrefix;        // question: prefix + key + "?"
        bool questionBox = false;      // false: information box with Yes and No
        QString failedTitle;
        QString failedText;
        Tool::Audit::Code auditCode = {};
        QString auditPrefix;           // detail: prefix + key
        bool auditFailure = true;
    };

    QString infoTitle;
    QString warningTitle;
    QWidget *messageParent = nullptr;  // parent of every message box
    // Shown when a new or changed record's key holds the separator that the
    // pages offering the record put between its fields; empty: any key.
    QString separatorInKeyText;
    // Shown when values of the form's remembering combos could not be stored.
    QString notRememberedText;
    Write add;
    Write modify;
    Remove remove;
    Tool::Audit::Code viewCode = {};
    QString viewPrefix;                // detail: prefix + the record's name
};

namespace RegisterActions {
enum class Outcome { Invalid, Stored, Failed };

// The separator between the fields of a record's item in the pages' lists.
inline QString itemSeparator() { return QStringLiteral("--"); }

// Refuses an invalid form, stores, refreshes or tells the failure, audits.
// Values of the form's combos that could not be remembered are told once;
// not at all when the database was held and the store is tried, for its
// failure then says so.
Outcome write(const RegisterDescription &description, const RegisterDescription::Write &write, bool valid,
              const QString &key, const std::function<bool()> &store, const QString &name,
              const std::function<void()> &refresh, const RegisterTable::RememberOutcome &remembered = {});
RegisterTable::DeleteResult remove(const RegisterDescription &description, const QString &key,
                                   const std::function<bool(const QString &)> &remove,
                                   const std::function<void()> &refresh);
void viewed(const RegisterDescription &description, const QString &name);

// An instrument register, a page with a form and Add, Modify and Delete:
// `subject` begins every audit detail ("PCR设备" gives "PCR设备添加："), the
// codes of modify, delete and view follow that of add.
RegisterDescription instrumentDescription(const QString &subject, Tool::Audit::Code add,
                                          const QString &duplicateText, const QString &noSelectionText);
// A file list (probe files, cycle files), whose editor adds and which
// deletes and views: the audit details of add, delete and view begin with
// `prefixes`, the codes of delete and view follow that of add.
RegisterDescription fileListDescription(Tool::Audit::Code add, const QStringList &prefixes,
                                        const QString &noSelectionText);
} // namespace RegisterActions

// A register of one record type: its description and its record functions.
template <class Record>
struct Register {
    RegisterDescription texts;
    std::function<bool(const Record &)> insert;        // add
    std::function<bool(const Record &)> update;        // modify
    std::function<bool(const QString &)> erase;        // delete by key
    std::function<QString(const Record &)> name;       // the record's part of the details
    std::function<QString(const Record &)> key;        // the record's key; unset: not checked
    std::function<void()> refresh;                     // refill the page's table

    RegisterActions::Outcome add(const Record &record, bool valid = true,
                                 const RegisterTable::RememberOutcome &remembered = {}) const
    {
        return RegisterActions::write(texts, texts.add, valid, key ? key(record) : QString(),
                                      [&] { return insert(record); }, name(record), refresh, remembered);
    }
    RegisterActions::Outcome modify(const Record &record, bool valid = true,
                                    const RegisterTable::RememberOutcome &remembered = {}) const
    {
        return RegisterActions::write(texts, texts.modify, valid, key ? key(record) : QString(),
                                      [&] { return update(record); }, name(record), refresh, remembered);
    }
    RegisterTable::DeleteResult remove(const QString &key) const
    {
        return RegisterActions::remove(texts, key, erase, refresh);
    }
    void viewed(const Record &record) const { RegisterActions::viewed(texts, name(record)); }
};
