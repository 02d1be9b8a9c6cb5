#pragma once
// The stored choices (modes, states, levels, link modes, instruments, audit
// types) are kept in the database and config.ini as the Chinese texts the
// code compares them with. Windows show them in the program's language: a
// box keeps the stored text as each entry's data and shows its translation,
// a column of a view shows the stored text through a translating delegate.
// Both follow a language switched at run time.

#include <QString>
#include <QStringList>

class QAbstractItemView;
class QComboBox;

namespace StoredChoices {

// The text shown for `stored`: its translation where it is a stored choice
// (or ends with one that marks a kind of name, such as a simulated
// instrument's), anything else as it is.
QString display(const QString &stored);

// Fills `box` with one entry per stored text, shown translated.
void fill(QComboBox *box, const QStringList &stored);
// Adds one entry for `stored` at the end.
void add(QComboBox *box, const QString &stored);
// The entry of `stored`, -1 when the box has none.
int find(const QComboBox *box, const QString &stored);
// Makes the entry of `stored` current; false (and nothing changed) when the
// box has none.
bool select(QComboBox *box, const QString &stored);
// The stored text of the current entry; what is typed into an editable box
// that matches no entry is taken as it stands.
QString current(const QComboBox *box);
// The stored text of entry `index`.
QString at(const QComboBox *box, int index);

// Column `column` of `view` holds stored texts: show them translated.
void showTranslated(QAbstractItemView *view, int column);

} // namespace StoredChoices
