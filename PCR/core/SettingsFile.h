#pragma once
// "config.ini" in the working folder: the one place that knows the file's
// name, its INI format and its UTF-8 text. Made for one read or write and
// let go; changes reach the file at the latest when it goes.

#include <QSettings>

namespace Tool {

class SettingsFile : public QSettings
{
public:
    SettingsFile();
};

} // namespace Tool
