#include "UserSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace varmelik {

QSettings UserSettings() {
    // Looked for once: the settings are opened at every change, and the marker is put beside the
    // program or taken away while it is not running.
    static const QString kPortable = PortableSettingsFile(QCoreApplication::applicationDirPath());
    if (!kPortable.isEmpty()) {
        return QSettings(kPortable, QSettings::IniFormat);
    }
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

QString PortableSettingsFile(const QString& programFolder) {
    // An empty name would be the working folder, which is not the program's.
    if (programFolder.isEmpty()) {
        return {};
    }
    const QDir folder(programFolder);
    if (!QFileInfo(folder.filePath(QStringLiteral("portable.txt"))).isFile()) {
        return {};
    }
    return folder.filePath(QStringLiteral("varmelik-cheats.ini"));
}

}  // namespace varmelik
