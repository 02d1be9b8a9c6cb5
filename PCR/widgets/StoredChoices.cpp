/*
 * Shows fixed Chinese texts in the program's language while the stored text stays what the code
 * reads. display() looks a text up in the table here, then among the audit types, and gives
 * unknown texts back unchanged. Box entries carry the stored text as item data, which find(),
 * select(), at() and current() read, so labels can change freely. Event filters owned by the boxes
 * and views react to a language change: entries are relabelled from their data, and view cells are
 * painted through a delegate that calls display().
 */
#include "widgets/StoredChoices.h"

#include "core/Tool.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>

namespace StoredChoices {
namespace {

// Must equal the literal in the QT_TRANSLATE_NOOP lines: a lookup under another context finds no
// translation and the Chinese text would be shown.
const char *const Context = "StoredChoices";

enum class Match {
    Whole,    // the stored text is the choice
    Ending,   // the stored text is a name marked by the choice at its end
};

struct Choice {
    const char *stored;
    Match match;
};

// Every stored choice a window shows; the audit types are Tool's own table.
const Choice kChoices[] = {
    // calibration modes of the PCR instruments
    {QT_TRANSLATE_NOOP("StoredChoices", "标准"), Match::Whole},
    {QT_TRANSLATE_NOOP("StoredChoices", "内校"), Match::Whole},
    // states of users and measuring instruments
    {QT_TRANSLATE_NOOP("StoredChoices", "正常"), Match::Whole},
    {QT_TRANSLATE_NOOP("StoredChoices", "锁定"), Match::Whole},
    {QT_TRANSLATE_NOOP("StoredChoices", "过期"), Match::Whole},
    // user levels
    {QT_TRANSLATE_NOOP("StoredChoices", "管理员"), Match::Whole},
    {QT_TRANSLATE_NOOP("StoredChoices", "主管"), Match::Whole},
    {QT_TRANSLATE_NOOP("StoredChoices", "操作员"), Match::Whole},
    // link modes
    {QT_TRANSLATE_NOOP("StoredChoices", "网络"), Match::Whole},
    {QT_TRANSLATE_NOOP("StoredChoices", "串口"), Match::Whole},
    {QT_TRANSLATE_NOOP("StoredChoices", "蓝牙"), Match::Whole},
    // instruments of the probe bench without a model name
    {QT_TRANSLATE_NOOP("StoredChoices", "油槽"), Match::Whole},
    {QT_TRANSLATE_NOOP("StoredChoices", "油槽-R"), Match::Whole},
    {QT_TRANSLATE_NOOP("StoredChoices", "手动"), Match::Whole},
    // the demo's simulated instruments
    {QT_TRANSLATE_NOOP("StoredChoices", "（模拟）"), Match::Ending},
};

// Qt gives the source text back when it finds no translation, so a missing one shows the stored
// Chinese text.
QString translated(const QString &stored)
{
    return QCoreApplication::translate(Context, stored.toUtf8().constData());
}

// Relabels a box's entries from their stored texts when the language changes.
class BoxRelabel : public QObject
{
public:
    explicit BoxRelabel(QComboBox *box) : QObject(box), m_box(box)
    {
        setObjectName(QStringLiteral("StoredChoicesRelabel"));
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_box && event->type() == QEvent::LanguageChange) {
            for (int i = 0; i < m_box->count(); ++i) {
                const QVariant stored = m_box->itemData(i);
                // An entry without data has no stored text but its label, so it is left alone.
                if (stored.isValid())
                    m_box->setItemText(i, display(stored.toString()));
            }
        }
        // Not consumed, so the box handles the language change itself too.
        return false;
    }

private:
    QComboBox *m_box;
};

// Both fill() and add() come here, so the named child is looked up first and a box gets one
// relabeller however often entries are added.
void watch(QComboBox *box)
{
    if (!box->findChild<QObject *>(QStringLiteral("StoredChoicesRelabel"), Qt::FindDirectChildrenOnly))
        new BoxRelabel(box);
}

// Shows the stored texts of its columns translated; the view repaints on a
// language change, and a column that the new texts no longer fit grows.
class Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(QAbstractItemView *view) : QStyledItemDelegate(view), m_view(view)
    {
        setObjectName(QStringLiteral("StoredChoicesDelegate"));
        view->installEventFilter(this);
    }

    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        if (value.userType() == QMetaType::QString)
            return display(value.toString());
        return QStyledItemDelegate::displayText(value, locale);
    }

    void addColumn(int column) { m_columns.insert(column); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::LanguageChange) {
            if (auto *table = qobject_cast<QTableView *>(m_view)) {
                // Columns grow here but do not shrink, so a width the user made larger stays.
                for (int column : qAsConst(m_columns))
                    if (table->horizontalHeader()->sectionSize(column) < m_view->sizeHintForColumn(column))
                        table->resizeColumnToContents(column);
            }
            m_view->viewport()->update();
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    QAbstractItemView *m_view;
    QSet<int> m_columns;
};

} // namespace

QString display(const QString &stored)
{
    for (const Choice &choice : kChoices) {
        const QString text = QString::fromUtf8(choice.stored);
        if (choice.match == Match::Whole && stored == text)
            return translated(text);
        // A name such as "A1（模拟）" has 6 characters, 4 of them the mark: "A1" is kept and the
        // translated mark added. The mark alone fails the size test and does not count as a name.
        if (choice.match == Match::Ending && stored.size() > text.size() && stored.endsWith(text))
            return stored.chopped(text.size()) + translated(text);
    }
    // Read at the first call and kept for the rest of the run; these types are looked up in the
    // same translation context as the table.
    static const QStringList auditTypes = Tool::auditLogTypes();
    if (auditTypes.contains(stored))
        return translated(stored);
    return stored;
}

void fill(QComboBox *box, const QStringList &stored)
{
    for (const QString &text : stored)
        box->addItem(display(text), text);
    watch(box);
}

void add(QComboBox *box, const QString &stored)
{
    box->addItem(display(stored), stored);
    watch(box);
}

// Compares through at(), so an entry without data is matched by its label; of duplicates the first
// wins.
int find(const QComboBox *box, const QString &stored)
{
    for (int i = 0; i < box->count(); ++i)
        if (at(box, i) == stored)
            return i;
    return -1;
}

bool select(QComboBox *box, const QString &stored)
{
    const int index = find(box, stored);
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    return true;
}

QString at(const QComboBox *box, int index)
{
    const QVariant stored = box->itemData(index);
    return stored.isValid() ? stored.toString() : box->itemText(index);
}

QString current(const QComboBox *box)
{
    const int index = box->currentIndex();
    // In an editable box the current index can stay on an entry while other text is typed, so the
    // typed text is compared with the entry's label before the stored text is taken from it.
    if (index < 0 || (box->isEditable() && box->currentText() != box->itemText(index)))
        return box->currentText();
    return at(box, index);
}

void showTranslated(QAbstractItemView *view, int column)
{
    // Only this file names a child so.
    auto *delegate = static_cast<Delegate *>(
        view->findChild<QObject *>(QStringLiteral("StoredChoicesDelegate"), Qt::FindDirectChildrenOnly));
    // One delegate serves several columns of a view; its column set tells the language change
    // which widths to check.
    if (!delegate)
        delegate = new Delegate(view);
    delegate->addColumn(column);
    view->setItemDelegateForColumn(column, delegate);
}

} // namespace StoredChoices
