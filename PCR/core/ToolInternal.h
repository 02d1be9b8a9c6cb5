#pragma once
// Shared by the files that make up Tool; not for use outside core.

#include <QString>
#include <QVariantList>

namespace Tool::detail {

// Prepares, binds and runs one statement; logs successText with the
// statement (never the bound values) on success.
bool execute(const QString &statement, const QVariantList &values, const char *successText = nullptr);

} // namespace Tool::detail
