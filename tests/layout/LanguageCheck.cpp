#include "LanguageCheck.h"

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
    QStringList *out;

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
        // In English the cells hold the data as stored; in Chinese nothing
        // English belongs there.
        if (judge.english)
            continue;
        for (int row = 0; row < qMin(model->rowCount(), 50); ++row)
            judge(view, QString("cell %1,%2").arg(row).arg(column), model->index(row, column).data().toString());
    }
}

} // namespace

QStringList leftovers(QWidget *window, bool english, const QStringList &kept)
{
    QStringList out;
    QStringList sorted = kept;
    // The longest first, so that a text is not removed piecewise.
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    const Judge judge{english, sorted, &out};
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
            judge(w, QStringLiteral("tool tip"), w->toolTip());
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
        } else if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            itemView(view, judge);
        }
    }
    return out;
}

} // namespace LanguageCheck
