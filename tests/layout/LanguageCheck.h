#pragma once
// Texts of a window that belong to the other language: Chinese in the
// English program, English words in the Chinese one.

#include <QStringList>

class QWidget;

namespace LanguageCheck {

// One line per text a user reads on `window` (its title, labels, buttons,
// group titles, headers, entries of choice boxes, date and time fields, place
// holders, tool tips; in Chinese also the cells of tables) that is not in the
// window's language. `kept` holds the texts that are the same in both
// languages: the data shown, names and units. `choices` holds the stored
// choices (levels, states, modes, audit types; one in full-width brackets
// marks the end of a name): in English no cell of a table may show one as
// stored, the rest of the cells being data.
QStringList leftovers(QWidget *window, bool english, const QStringList &kept,
                      const QStringList &choices = QStringList());

} // namespace LanguageCheck
