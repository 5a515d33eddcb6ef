#include "UserSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace varmelik {

namespace {

// Looked for once: the settings are opened at every change, and the marker is put beside the
// program or taken away while it is not running.
const QString& PortableFile() {
    static const QString kPortable = PortableSettingsFile(QCoreApplication::applicationDirPath());
    return kPortable;
}

}  // namespace

QSettings UserSettings() {
    if (!PortableFile().isEmpty()) {
        return QSettings(PortableFile(), QSettings::IniFormat);
    }
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

QString PortableProgramFolder() {
    return PortableFile().isEmpty() ? QString() : QFileInfo(PortableFile()).absolutePath();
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
