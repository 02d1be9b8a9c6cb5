#pragma once
// The pieces every register page and list dialog shares: the table look and
// fill, the selected row's key, rights-enabled buttons, the page background,
// the remembered combo values and the delete-with-question-and-audit step.
// Pages keep their own slots and texts; they pass the translated texts in.

#include "core/Tool.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QComboBox;
class QTableWidget;
class QTableWidgetItem;
class QWidget;

class RegisterTable
{
public:
    // Sets the headers and the common behaviour: no row header, not
    // editable, a click selects the whole row.
    RegisterTable(QTableWidget *table, const QStringList &headers, int keyColumn = 0);

    QTableWidget *widget() const { return m_table; }

    // Removes every row.
    void clear();
    // Appends one row of plain text items (missing cells stay empty) and
    // returns its index.
    int appendRow(const QStringList &cells);
    // Sizes the columns to their contents and stretches the last one; call
    // after every fill.
    void finishFill();
    // clear + appendRow for each + finishFill.
    void fill(const QList<QStringList> &rows);

    // The key column's text of the first selected row; empty when no row is
    // selected.
    QString selectedKey() const;

    // Fills a widget's background with the register colour (240,240,240).
    static void setBackground(QWidget *widget);
    // Enables the button when the current user holds the right (by its name).
    static void enableByRight(QAbstractButton *button, const QString &right);

    // Editable combos remembered in DataSheet: adds the list's values; false
    // when they could not be read.
    static bool loadRemembered(QComboBox *combo, const QString &listName);
    // Replaces the combo's values by the list's, keeping the text it showed
    // (a combo without values and text shows the first value); false (and
    // the values kept) when they could not be read.
    static bool reloadRemembered(QComboBox *combo, const QString &listName);
    // Width of a remembered-value combo whatever its values, in characters;
    // its list elides what does not fit.
    static constexpr int RememberedWidthChars = 10;
    static void keepSaneWidth(QComboBox *combo);
    // Stores the value under the list name, then refills the combo from the
    // list and puts the value back as its current text. False when the value
    // could not be stored (the combo is refilled all the same).
    static bool remember(QComboBox *combo, const QString &listName, const QString &value);
    struct Remembered {
        QComboBox *combo;
        const char *listName;   // UTF-8
        QString value;
    };
    // What became of the values of one form.
    struct RememberOutcome {
        int failed = 0;       // values that could not be stored
        bool held = false;    // one of them because another program held the database
    };
    // remember() for each.
    static RememberOutcome rememberAll(const QList<Remembered> &values);

    enum class DeleteResult { NothingSelected, Declined, Deleted, Failed };

    // One delete of a register: refuse without a key, ask, delete, refresh on
    // success or tell the failure, then write the audit entry.
    struct Delete {
        QString key;                   // what is deleted; empty: refused
        bool refuseEmptyKey = true;    // false: ask even for an empty key
        QString noSelectionTitle;      // shown when the key is empty
        QString noSelectionText;
        QString questionTitle;
        QString questionText;          // the whole question
        bool questionBox = false;      // false: information box with Yes and No
        QWidget *questionParent = nullptr;
        QString failureTitle;
        QString failureText;
        Tool::Audit::Code auditCode = {};
        QString auditDetail;           // stored as given: audit details are data, not translated
        bool auditOnFailure = true;    // a failed delete is audited, marked failed; false: not at all
        std::function<bool(const QString &)> remove;
        std::function<void()> refresh;
    };
    static DeleteResult confirmDelete(const Delete &request);

private:
    QTableWidget *m_table;
    int m_keyColumn;
};
