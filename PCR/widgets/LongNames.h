#pragma once
// User names can be of any length. Where they are listed (a column of a
// table, a box to choose from) a long one is cut to a sane width with an
// ellipsis and shown whole in its tool tip, so that it never pushes the rest
// of a page off the screen.

#include <QString>

class QComboBox;
class QWidget;
class QTableView;

namespace LongNames {

// The widest a name is shown: about twenty wide characters of the font.
int widest(const QWidget *widget);

// A tool tip that shows `text` whole and wraps within the screen: rich text
// (which a tool tip wraps at about eighty characters), with a break
// allowed anywhere in a run of characters too long for a line.
QString toolTip(const QString &text);

// `text` elided in the middle to `width` pixels of `widget`'s font.
QString elided(const QWidget *widget, const QString &text, int width);

// Adds `name` to `box` at `index` (at the end when -1): shown elided in the
// middle when longer than widest(), whole in its tool tip and as the item's
// data, which is what the caller reads back (see name()).
void addName(QComboBox *box, const QString &name, int index = -1);

// The whole name of the current entry of a box filled by addName().
QString name(const QComboBox *box);

// Keeps a column of names (already sized to its contents) within widest();
// the view elides what is longer, and each cell's tool tip (toolTip()) holds
// its text.
// Call after every fill.
void limitColumn(QTableView *table, int column);

} // namespace LongNames
