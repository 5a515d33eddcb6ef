#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace varmelik {

// A file name as the catalogue holds it, and back: the file system's own bytes on Linux (any
// bytes, not always UTF-8), UTF-8 on Windows, where the catalogue goes through the wide
// functions (wide_path.h) and the ANSI code page would turn whatever it lacks into "?".
inline QByteArray FileNameBytes(const QString& name) {
#ifdef _WIN32
    return name.toUtf8();
#else
    return QFile::encodeName(name);
#endif
}

inline QString FileNameText(const QByteArray& bytes) {
#ifdef _WIN32
    return QString::fromUtf8(bytes);
#else
    return QFile::decodeName(bytes);
#endif
}

}  // namespace varmelik
