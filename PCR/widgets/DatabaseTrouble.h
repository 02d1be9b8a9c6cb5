#pragma once
// What the pages tell the user when the database failed them.

#include <QString>

namespace DatabaseTrouble {

// That another program holds the database and nothing was changed.
QString heldText();

// The message for a change that the database did not make: that another
// program holds the database and nothing was changed, when that was why the
// last statement failed; else `otherwise`, the page's own text. Ask right
// after the failed statement, before anything else uses the database.
QString changeFailedText(const QString &otherwise);

} // namespace DatabaseTrouble
