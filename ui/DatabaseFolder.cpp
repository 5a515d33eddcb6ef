#include "DatabaseFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <system_error>

#include "FileNames.h"
#include "Settings.h"
#include "directory.h"
#include "text_encoding.h"

namespace varmelik {
DatabaseFolder LocateDatabase(const QByteArray& given, const std::string& cwd) {
    DatabaseFolder folder{given.toStdString(), DisplayPath(given.toStdString()), {}};
    // "db/" is "db": the paths built on the root then read as usual.
    DropTrailingSeparators(folder.root);
    if (!given.isEmpty() && !cwd.empty() && !QDir::isAbsolutePath(FileNameText(given))) {
        folder.root = JoinPath(cwd, folder.root);
    }
    // "run/../db" is "db", as the user would write it.
#ifdef _WIN32
    folder.named =
        FileNameBytes(QDir::cleanPath(FileNameText(QByteArray::fromStdString(folder.root))))
            .toStdString();
#else
    folder.named = std::filesystem::path(folder.root).lexically_normal().string();
    DropTrailingSeparators(folder.named);
#endif
    if (!given.isEmpty() && HoldsDatabase(folder.root)) {
        // The message about a database that cannot be opened names the folder tried.
        DropTrailingSeparators(folder.label);
        folder.label = JoinPath(folder.label, "files");
        folder.root = JoinPath(folder.root, "files");
    }
    return folder;
}

QByteArray DraggedDatabase(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) {
        return {};
    }
#ifdef _WIN32
    const QFileInfo dropped(urls.front().toLocalFile());
    return dropped.isDir() || dropped.isFile() ? FileNameBytes(dropped.filePath()) : QByteArray();
#else
    // QUrl holds text: a name that is not UTF-8 would come out with U+FFFD in it and name no
    // folder. The list as dropped still has its bytes, percent-encoded.
    QByteArray folder = FileNameBytes(urls.front().toLocalFile());
    for (QByteArray line : data.data(QStringLiteral("text/uri-list")).split('\n')) {
        line = line.trimmed();
        if (line.startsWith("file://")) {
            const QByteArray path = QByteArray::fromPercentEncoding(line.mid(7));
            const qsizetype slash = path.indexOf('/');
            // file:///path, or file://localhost/path
            if (slash >= 0 && (slash == 0 || path.left(slash) == "localhost")) {
                folder = path.mid(slash);
            }
            break;
        }
    }
    std::error_code error;
    const std::filesystem::file_status status =
        std::filesystem::status(folder.toStdString(), error);
    return std::filesystem::is_directory(status) || std::filesystem::is_regular_file(status)
               ? folder
               : QByteArray();
#endif
}

QList<QByteArray> RecentFolders::Load() {
    // What another copy of the program added since is listed too.
    Settings::Program().Reload();
    QList<QByteArray> folders;
    for (const QVariant& folder : Settings::Program().Value(Setting::RecentFolders).toList()) {
        folders << folder.toByteArray();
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
    Settings::Program().Set(Setting::RecentFolders, stored);
}

void RecentFolders::Remove(const QByteArray& folder) {
    QVariantList stored;
    for (const QByteArray& kept : Load()) {
        if (kept != folder) {
            stored << kept;
        }
    }
    Settings::Program().Set(Setting::RecentFolders, stored);
}

void RecentFolders::Clear() {
    Settings::Program().Remove({Setting::RecentFolders});
}

}  // namespace varmelik
