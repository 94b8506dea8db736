#include "inisettings.h"

#include <QDir>
#include <QScopeGuard>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#ifdef Q_OS_WIN
// Qt reads only the read-only attribute unless told to look at the NTFS
// rights, and a folder under Program Files would pass for writable.
extern Q_CORE_EXPORT int qt_ntfs_permission_lookup;
#endif

namespace {

const QLatin1String kSettingsName("Quendril.ini");

// Blanks only: a tab at either end is part of the value.
QString stripBlanks(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

QString settingsKey(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

QString besideExecutable(const QString& appDir)
{
    return appDir + kSettingsName;
}

QString userSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QLatin1Char('/')
        + kSettingsName;
}

bool canWrite(const QString& fileName)
{
#ifdef Q_OS_WIN
    ++qt_ntfs_permission_lookup;
    const auto lookedUp = qScopeGuard([] { --qt_ntfs_permission_lookup; });
#endif
    QFileInfo file(fileName);
    if (file.exists())
        return file.isWritable();
    QFileInfo folder(file.absolutePath());
    return folder.isDir() && folder.isWritable();
}

} // namespace

QString ReadIniString(const QString& fileName, const QString& section, const QString& key,
                      const QString& defaultValue)
{
    QSettings settings(fileName, QSettings::IniFormat);
    const QVariant value = settings.value(settingsKey(section, key), defaultValue);
    // An unquoted comma makes QSettings read a list; the value is one text.
    if (value.typeId() == QMetaType::QStringList)
        return stripBlanks(value.toStringList().join(QStringLiteral(", ")));
    return stripBlanks(value.toString());
}

void WriteIniString(const QString& fileName, const QString& section, const QString& key,
                    const QString& value)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSettings settings(fileName, QSettings::IniFormat);
    settings.setValue(settingsKey(section, key), stripBlanks(value));
    settings.sync();
}

QString SettingsFileForRead(const QString& appDir)
{
    const QString local = besideExecutable(appDir);
    if (canWrite(local))
        return local;
    const QString user = userSettingsFile();
    return QFileInfo::exists(user) ? user : local;
}

QString SettingsFileForWrite(const QString& appDir)
{
    const QString local = besideExecutable(appDir);
    return canWrite(local) ? local : userSettingsFile();
}
