#include "DatabaseFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QSettings>
#include <QUrl>

#include "FileNames.h"
#include "directory.h"
#include "text_encoding.h"

namespace varmelik {
namespace {

// An INI file on every system, so that tests can point it at a folder of their own.
QSettings UserSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

const QString kRecentKey = QStringLiteral("recentFolders");

}  // namespace

DatabaseFolder LocateDatabase(const QByteArray& given, const std::string& cwd) {
    DatabaseFolder folder{given.toStdString(), DisplayPath(given.toStdString())};
    // "db/" is "db": the paths built on the root then read as usual.
    DropTrailingSeparators(folder.root);
    if (!given.isEmpty() && !cwd.empty() && !QDir::isAbsolutePath(FileNameText(given))) {
        folder.root = JoinPath(cwd, folder.root);
    }
    if (!given.isEmpty() && HoldsDatabase(folder.root)) {
        // The message about a database that cannot be opened names the folder tried.
        DropTrailingSeparators(folder.label);
        folder.label = JoinPath(folder.label, "files");
        folder.root = JoinPath(folder.root, "files");
    }
    return folder;
}

QString DraggedFolder(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) {
        return {};
    }
    const QString path = urls.front().toLocalFile();
    return QFileInfo(path).isDir() ? path : QString();
}

QList<QByteArray> RecentFolders::Load() {
    QList<QByteArray> folders;
    for (const QVariant& folder : UserSettings().value(kRecentKey).toList()) {
        if (folder.typeId() == QMetaType::QByteArray && !folder.toByteArray().isEmpty()) {
            folders << folder.toByteArray();
        }
    }
    return folders.mid(0, kKept);
}

void RecentFolders::Add(const QByteArray& folder) {
    QList<QByteArray> folders = Load();
    folders.removeAll(folder);
    folders.prepend(folder);
    QVariantList stored;
    for (const QByteArray& kept : folders.mid(0, kKept)) {
        stored << kept;
    }
    UserSettings().setValue(kRecentKey, stored);
}

}  // namespace varmelik
