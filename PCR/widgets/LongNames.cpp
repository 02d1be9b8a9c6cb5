#include "widgets/LongNames.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QHeaderView>
#include <QTableView>

namespace LongNames {

int widest(const QWidget *widget)
{
    const int wideCharacters = 20;
    return widget->fontMetrics().horizontalAdvance(QChar(0x6C49)) * wideCharacters;
}

void addName(QComboBox *box, const QString &name, int index)
{
    const int at = index < 0 ? box->count() : index;
    const QString shown = box->fontMetrics().elidedText(name, Qt::ElideMiddle, widest(box));
    box->insertItem(at, shown, name);
    box->setItemData(at, name, Qt::ToolTipRole);
    // The box is as wide as its longest entry, now that none is longer than widest().
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

QString name(const QComboBox *box)
{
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
        if (index.data(Qt::ToolTipRole).isNull())
            model->setData(index, index.data(), Qt::ToolTipRole);
    }
    const int limit = widest(table);
    if (table->horizontalHeader()->sectionSize(column) > limit)
        table->setColumnWidth(column, limit);
}

} // namespace LongNames
