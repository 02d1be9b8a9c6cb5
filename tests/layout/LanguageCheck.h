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
// languages: stored choices such as levels and modes, and the data shown.
QStringList leftovers(QWidget *window, bool english, const QStringList &kept);

} // namespace LanguageCheck
