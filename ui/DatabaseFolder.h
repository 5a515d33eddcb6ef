#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <string>

class QMimeData;

namespace varmelik {

// A database folder as the program opens it.
struct DatabaseFolder {
    std::string root;   // the database folder, as bytes for the file system
    std::string label;  // how the message about an unopenable database names it (UTF-8)
    std::string named;  // the folder as the user named it, made absolute: what "recent" keeps
};

// The database a folder the user named stands for: the folder itself, or the folder holding it
// when it has a sub-folder "files" (HoldsDatabase). `given` is the folder's bytes (FileNameBytes);
// a relative one is taken from `cwd` (bytes; empty leaves it relative). A folder that cannot be
// opened is still the answer: opening it tells the user.
DatabaseFolder LocateDatabase(const QByteArray& given, const std::string& cwd);

// The one local folder or file (an archive, to be tried as one) among dragged items, as
// FileNameBytes gives it (the name's own bytes on Linux, also when they are not UTF-8), or nothing.
QByteArray DraggedDatabase(const QMimeData& data);

// The database folders and archives opened from the window, newest first, as the user named them;
// kept in the user's settings between runs.
class RecentFolders {
public:
    static constexpr int kKept = 5;

    static QList<QByteArray> Load();
    // Puts `folder` first, once, and forgets the oldest beyond kKept.
    static void Add(const QByteArray& folder);
    static void Remove(const QByteArray& folder);
    static void Clear();
};

}  // namespace varmelik
