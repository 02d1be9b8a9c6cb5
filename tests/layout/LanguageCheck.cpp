#include "LanguageCheck.h"

#include "ShownText.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>

#include <algorithm>

namespace LanguageCheck {
namespace {

QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

struct Judge {
    bool english;
    QStringList kept;
    QStringList choices;
    QStringList *out;

    // A cell of the English program that shows a stored choice as stored.
    void cell(const QWidget *w, const QString &what, const QString &text) const
    {
        for (const QString &choice : choices) {
            const bool ending = choice.startsWith(QChar(0xFF08));
            if (ending ? text.endsWith(choice) : text == choice) {
                *out << QString("%1 %2 \"%3\": stored choice not in English").arg(nameOf(w), what, text);
                return;
            }
        }
    }

    void operator()(const QWidget *w, const QString &what, const QString &text) const
    {
        QString rest = text;
        for (const QString &k : kept)
            rest.remove(k);
        // File patterns and serial port names are the system's own.
        static const QRegularExpression systemNames(QStringLiteral("\\(\\*\\.[^)]*\\)|\\btty\\w*"));
        rest.remove(systemNames);
        // Chinese characters and full-width punctuation; in Chinese, a word
        // of three lower-case letters or more.
        static const QRegularExpression chinese(QStringLiteral("[\\x{3000}-\\x{303F}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
        static const QRegularExpression englishWord(QStringLiteral("[a-z]{3,}"));
        if (rest.contains(english ? chinese : englishWord))
            *out << QString("%1 %2 \"%3\": not in %4").arg(nameOf(w), what, text,
                                                           english ? QStringLiteral("English") : QStringLiteral("Chinese"));
    }
};

QString plain(const QLabel *label)
{
    const QString text = label->text();
    if (label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument doc;
        doc.setHtml(text);
        return doc.toPlainText();
    }
    return text;
}

void itemView(const QAbstractItemView *view, const Judge &judge)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return;
    const auto *table = qobject_cast<const QTableView *>(view);
    const bool header = table && table->horizontalHeader()->isVisible();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (header && !table->isColumnHidden(column))
            judge(view, QStringLiteral("header"), model->headerData(column, Qt::Horizontal).toString());
        // In English the cells hold the data as stored, but show the stored
        // choices translated; in Chinese nothing English belongs there.
        for (int row = 0; row < qMin(model->rowCount(), 50); ++row) {
            const QString what = QString("cell %1,%2").arg(row).arg(column);
            const QString text = shownText(view, model->index(row, column));
            if (judge.english)
                judge.cell(view, what, text);
            else
                judge(view, what, text);
        }
    }
}

} // namespace

QStringList leftovers(QWidget *window, bool english, const QStringList &kept, const QStringList &choices)
{
    QStringList out;
    QStringList sorted = kept;
    // The longest first, so that a text is not removed piecewise.
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    const Judge judge{english, sorted, choices, &out};
    judge(window, QStringLiteral("title"), window->windowTitle());
    // Of a file dialog the program gives the title and the file types; the
    // rest, folders and files, is Qt's and the disk's.
    if (auto *files = qobject_cast<QFileDialog *>(window)) {
        for (const QString &filter : files->nameFilters())
            judge(window, QStringLiteral("file type"), filter);
        return out;
    }
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != window)
            continue;
        if (!w->toolTip().isEmpty())
            judge(w, QStringLiteral("tool tip"), toolTipText(w->toolTip()));
        if (auto *label = qobject_cast<QLabel *>(w)) {
            judge(w, QStringLiteral("label"), plain(label));
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            judge(w, QStringLiteral("button"), button->text());
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            judge(w, QStringLiteral("group"), group->title());
        } else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                judge(w, QStringLiteral("tab"), tabs->tabText(i));
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // What is typed into an editable box is data.
            if (!combo->isEditable())
                for (int i = 0; i < combo->count(); ++i)
                    judge(w, QStringLiteral("entry"), combo->itemText(i));
        } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w)) {
            judge(w, QStringLiteral("field"), spin->text());
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            judge(w, QStringLiteral("place holder"), edit->placeholderText());
        } else if (auto *view = qobject_cast<QAbstractItemView *>(w); view && !qobject_cast<QHeaderView *>(w)) {
            // A header's texts are judged with its table.
            itemView(view, judge);
        }
    }
    return out;
}

} // namespace LanguageCheck
