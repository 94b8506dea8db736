#pragma once
// One string value of an INI file, and where the program keeps its settings.
#include <QString>

// The value of key in section, stripped of blanks; defaultValue when absent.
QString ReadIniString(const QString& fileName, const QString& section, const QString& key,
                      const QString& defaultValue);
// Strips blanks from value and writes it, creating file, section and key as needed.
void WriteIniString(const QString& fileName, const QString& section, const QString& key,
                    const QString& value);

// "Quendril.ini" beside the executable (appDir ends with a separator). When
// that file cannot be written (a system-wide install), the user's own copy in
// the configuration folder is written instead, and read once it exists.
QString SettingsFileForRead(const QString& appDir);
QString SettingsFileForWrite(const QString& appDir);
