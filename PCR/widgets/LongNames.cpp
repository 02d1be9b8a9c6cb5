/*
 * Shortens names for combo boxes and table columns while keeping the whole text reachable.
 * widest() sets the pixel limit that addName() and limitColumn() share, and toolTip() prepares the
 * full text. A box filled through addName() has to be read back with name(), because its visible
 * text may be cut.
 */
#include "widgets/LongNames.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QHeaderView>
#include <QTableView>

namespace LongNames {

int widest(const QWidget *widget)
{
    // In a font that draws this character 16 pixels wide, the limit is 320 pixels.
    const int wideCharacters = 20;
    return widget->fontMetrics().horizontalAdvance(QChar(0x6C49)) * wideCharacters;
}

QString toolTip(const QString &text)
{
    // Runs longer than this get a break opportunity after every character.
    const int longestRun = 20;
    const QChar breakHere(0x200B);
    QString broken;
    broken.reserve(text.size() * 2);
    int run = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        run = c.isSpace() ? 0 : run + 1;
        broken += c;
        // A run of 25 characters gets breaks after the 20th to the 24th. None goes between the
        // halves of a surrogate pair, which would split the character.
        if (run >= longestRun && i + 1 < text.size() && !c.isHighSurrogate())
            broken += breakHere;
    }
    // Escaping comes after the breaks are placed, so that none lands inside an HTML entity.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + broken.toHtmlEscaped() + QStringLiteral("</p>");
}

QString elided(const QWidget *widget, const QString &text, int width)
{
    return widget->fontMetrics().elidedText(text, Qt::ElideMiddle, width);
}

void addName(QComboBox *box, const QString &name, int index)
{
    const int at = index < 0 ? box->count() : index;
    box->insertItem(at, elided(box, name, widest(box)), name);
    box->setItemData(at, toolTip(name), Qt::ToolTipRole);
    // The box is as wide as its longest entry, now that none is longer than widest().
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

QString name(const QComboBox *box)
{
    // An empty box, or an entry added without data, falls back to the visible text.
    const QVariant whole = box->currentData();
    return whole.isValid() ? whole.toString() : box->currentText();
}

void limitColumn(QTableView *table, int column)
{
    QAbstractItemModel *model = table->model();
    if (!model)
        return;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, column);
        // A cell that already has a tool tip keeps it.
        if (index.data(Qt::ToolTipRole).isNull())
            model->setData(index, toolTip(index.data().toString()), Qt::ToolTipRole);
    }
    const int limit = widest(table);
    if (table->horizontalHeader()->sectionSize(column) > limit)
        table->setColumnWidth(column, limit);
}

} // namespace LongNames
