#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPoint>
#include <QSize>

#include <algorithm>
#include <array>
#include <optional>

namespace varmelik {
namespace {

// What a value must be to be taken. The INI file holds text, so each is read strictly: a value
// some other version or a hand wrote that is not of the type is the default.
enum class Kind { Bool, Int, Size, Point, Bytes, BytesList, IntList };

struct SettingKey {
    Setting setting;
    const char* key;
    Kind kind;
    QVariant fallback;  // what Value gives when nothing usable is kept
};

// The one table of what is kept. RecentFolders, DarkTheme and the window's keys are as earlier
// versions wrote them, so that what users have is still read.
const std::array<SettingKey, 13>& Keys() {
    static const std::array<SettingKey, 13> kKeys{{
        {Setting::RecentFolders, "recentFolders", Kind::BytesList, QVariantList()},
        {Setting::DarkTheme, "view/darkTheme", Kind::Bool, QVariant()},
        {Setting::WindowGeometry, "mainWindow/geometry", Kind::Bytes, QVariant()},
        {Setting::WindowSize, "mainWindow/size", Kind::Size, QVariant()},
        {Setting::Divider, "mainWindow/divider", Kind::IntList, QVariant()},
        {Setting::Zoom, "mainWindow/zoom", Kind::Int, 0},
        {Setting::StaysOnTop, "view/staysOnTop", Kind::Bool, false},
        {Setting::TextOnly, "view/textOnly", Kind::Bool, false},
        {Setting::TextOnlyGeometry, "textOnlyWindow/geometry", Kind::Bytes, QVariant()},
        {Setting::TextOnlySize, "textOnlyWindow/size", Kind::Size, QVariant()},
        {Setting::CheatLists, "view/cheatLists", Kind::Bool, true},
        {Setting::OldWindowPosition, "mainWindow/position", Kind::Point, QVariant()},
        {Setting::OldWindowMaximized, "mainWindow/maximized", Kind::Bool, false},
    }};
    return kKeys;
}

const SettingKey& KeyOf(Setting setting) {
    const auto& keys = Keys();
    return *std::find_if(keys.begin(), keys.end(),
                         [setting](const SettingKey& key) { return key.setting == setting; });
}

QString Key(Setting setting) {
    return QString::fromLatin1(KeyOf(setting).key);
}

// A favourite's key: its caller's bytes as hex digits, which every INI file keeps as they are and
// which no case-insensitive lookup (Windows) confuses.
const QString kFavourites = QStringLiteral("favouriteGames/");
const QString kOldFavourites = QStringLiteral("favourites/");

std::optional<bool> ReadBool(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    // Only "true" and "false", as QSettings writes them.
    const QString text = value.toString();
    if (value.typeId() == QMetaType::QString &&
        (text == QLatin1String("true") || text == QLatin1String("false"))) {
        return text == QLatin1String("true");
    }
    return std::nullopt;
}

std::optional<int> ReadInt(const QVariant& value) {
    if (value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList) {
        return std::nullopt;  // "1,2" reads as a list, of which toInt would take nothing
    }
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

QVariant Read(Kind kind, const QVariant& value) {
    switch (kind) {
        case Kind::Bool:
            if (const std::optional<bool> flag = ReadBool(value)) {
                return *flag;
            }
            return {};
        case Kind::Int:
            if (const std::optional<int> number = ReadInt(value)) {
                return *number;
            }
            return {};
        case Kind::Size:
            return value.typeId() == QMetaType::QSize ? value : QVariant();
        case Kind::Point:
            return value.typeId() == QMetaType::QPoint ? value : QVariant();
        case Kind::Bytes:
            return value.typeId() == QMetaType::QByteArray ? value : QVariant();
        case Kind::BytesList: {
            QVariantList items;
            for (const QVariant& item : value.toList()) {
                if (item.typeId() == QMetaType::QByteArray && !item.toByteArray().isEmpty()) {
                    items << item;
                }
            }
            return items;
        }
        case Kind::IntList: {
            if (value.typeId() != QMetaType::QVariantList &&
                value.typeId() != QMetaType::QStringList) {
                return {};
            }
            QVariantList numbers;
            for (const QVariant& item : value.toList()) {
                const std::optional<int> number = ReadInt(item);
                if (!number) {
                    return {};
                }
                numbers << *number;
            }
            return numbers;
        }
    }
    return {};
}

QString ProgramFile() {
    // Looked for once: the marker is put beside the program or taken away while it is not running.
    QString portable = PortableSettingsFile(QCoreApplication::applicationDirPath());
    if (!portable.isEmpty()) {
        return portable;
    }
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QCoreApplication::organizationName(), QCoreApplication::applicationName())
        .fileName();
}

}  // namespace

Settings::Settings(const QString& file) : store_(file, QSettings::IniFormat) {}

Settings::~Settings() = default;

Settings& Settings::Program() {
    static Settings settings(ProgramFile());
    return settings;
}

QVariant Settings::Value(Setting setting) const {
    const SettingKey& key = KeyOf(setting);
    const QVariant value = Read(key.kind, store_.value(Key(setting)));
    return value.isValid() ? value : key.fallback;
}

bool Settings::Contains(Setting setting) const {
    return Read(KeyOf(setting).kind, store_.value(Key(setting))).isValid();
}

void Settings::Set(std::initializer_list<std::pair<Setting, QVariant>> values) {
    bool changed = false;
    for (const auto& [setting, value] : values) {
        if (!store_.contains(Key(setting)) || store_.value(Key(setting)) != value) {
            store_.setValue(Key(setting), value);
            changed = true;
        }
    }
    if (changed) {
        Write();
    }
}

void Settings::Remove(std::initializer_list<Setting> settings) {
    bool changed = false;
    for (const Setting setting : settings) {
        if (store_.contains(Key(setting))) {
            store_.remove(Key(setting));
            changed = true;
        }
    }
    if (changed) {
        Write();
    }
}

QList<QByteArray> Settings::Favourites(const QString& database) const {
    store_.beginGroup(kFavourites + database);
    const QStringList keys = store_.childKeys();
    store_.endGroup();
    QList<QByteArray> favourites;
    for (const QString& key : keys) {
        const QByteArray favourite = QByteArray::fromHex(key.toLatin1());
        if (!favourite.isEmpty()) {
            favourites << favourite;
        }
    }
    return favourites;
}

void Settings::SetFavourite(const QString& database, const QByteArray& favourite, bool kept) {
    const QString key = kFavourites + database + u'/' + QString::fromLatin1(favourite.toHex());
    if (kept == store_.contains(key)) {
        return;
    }
    if (kept) {
        store_.setValue(key, true);
    } else {
        store_.remove(key);
    }
    Write();
}

QList<QByteArray> Settings::TakeOldFavourites(const QString& oldKey) {
    const QString key = kOldFavourites + oldKey;
    if (!store_.contains(key)) {
        return {};
    }
    QList<QByteArray> favourites;
    for (const QVariant& value : store_.value(key).toList()) {
        favourites << value.toByteArray();
    }
    store_.remove(key);
    Write();
    return favourites;
}

void Settings::Reload() {
    store_.sync();
}

void Settings::Clear() {
    store_.clear();
    Write();
}

void Settings::Write() {
    // Merged into the file as it is now, so that what another copy wrote since stays.
    store_.sync();
    ++writes_;
    // A format error is of reading a file someone spoilt, which is written whole again.
    if (store_.status() != QSettings::AccessError || !saving_) {
        return;
    }
    saving_ = false;
    emit SavingFailed(tr("Настройки не сохраняются: файл %1 недоступен для записи. Избранное, "
                         "недавние папки и вид окна будут забыты при выходе.")
                          .arg(QDir::toNativeSeparators(store_.fileName())));
}

QString PortableProgramFolder() {
    static const QString kFolder = [] {
        const QString file = PortableSettingsFile(QCoreApplication::applicationDirPath());
        return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
    }();
    return kFolder;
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
