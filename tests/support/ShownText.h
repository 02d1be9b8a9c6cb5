#pragma once
// What a user reads where the data differs from it: a cell as its view's
// delegate shows it (a stored choice translated), and a rich-text tool tip
// without its markup and the invisible break opportunities that let it wrap.

#include <QAbstractItemView>
#include <QString>
#include <QStyledItemDelegate>
#include <QTextDocument>

inline QString toolTipText(const QString &toolTip)
{
    if (!Qt::mightBeRichText(toolTip))
        return toolTip;
    QTextDocument doc;
    doc.setHtml(toolTip);
    return doc.toPlainText().remove(QChar(0x200B));
}

inline QString shownText(const QAbstractItemView *view, const QModelIndex &index)
{
    const QVariant value = index.data();
    if (const auto *delegate = qobject_cast<const QStyledItemDelegate *>(view->itemDelegate(index)))
        return delegate->displayText(value, view->locale());
    return value.toString();
}
