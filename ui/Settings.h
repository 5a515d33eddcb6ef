#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <utility>

namespace varmelik {

// Every value the program keeps between runs. Each has one key, one type and one default, in the
// table kSettings (Settings.cpp); nothing else names a key.
enum class Setting {
    RecentFolders,   // the database folders opened, newest first (RecentFolders)
    DarkTheme,       // the theme chosen; none: the system's (Theme)
    WindowGeometry,  // the main window as saveGeometry gives it (WindowPlacement)
    WindowSize,      // its normal size, for a geometry Qt refuses to restore (WindowPlacement)
    Divider,         // the width of each pane of the main window's splitter (WindowPlacement)
    Zoom,            // the text view's zoom, in points either way (WindowPlacement)
    StaysOnTop,  // "Поверх всех окон": the main window above every other (MainWindow)
    TextOnly,    // "Только текст": the search pane folded away (MainWindow)
    TextOnlyGeometry,  // the window showing the text alone, as saveGeometry gives it
    TextOnlySize,      // its normal size, for a geometry Qt refuses to restore
    CheatLists,        // cheat files shown as lists ("Коды списком", MainMenu)
    // Written by the program before the window's geometry was kept whole: read once, then removed.
    OldWindowPosition,
    OldWindowMaximized,
};

// The program's settings: an INI file in the user's profile, or beside the program when it is
// carried portable (PortableSettingsFile). One QSettings, so that each change is merged into the
// file by key (QSettings::sync): two copies running at once keep each other's favourites. Every
// change is on disk when Set returns; when it cannot be written the user is told once per run,
// and the program goes on with what it holds.
class Settings final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Settings)
public:
    // The settings in `file` (INI).
    explicit Settings(const QString& file);
    ~Settings() override;

    // The program's settings, opened on first use (once the application has its names).
    static Settings& Program();

    // The value kept, when it is of the setting's type; else the setting's default.
    QVariant Value(Setting setting) const;
    bool Contains(Setting setting) const;
    // Writes each value that differs from the one kept, in one write.
    void Set(std::initializer_list<std::pair<Setting, QVariant>> values);
    void Set(Setting setting, const QVariant& value) { Set({{setting, value}}); }
    void Remove(std::initializer_list<Setting> settings);

    // The favourites of the database known as `database` (DatabaseKey), each as its caller wrote
    // it, in no order; one key each, so that copies of the program add and remove them apart.
    QList<QByteArray> Favourites(const QString& database) const;
    void SetFavourite(const QString& database, const QByteArray& favourite, bool kept);
    // The list an earlier version kept under `oldKey` for a database, taken out of the file.
    QList<QByteArray> TakeOldFavourites(const QString& oldKey);

    // Reads the file again: what another copy of the program wrote since.
    void Reload();
    void Clear();
    QString FileName() const { return store_.fileName(); }
    // How many times a change went to the disk.
    int Writes() const { return writes_; }
    // False once a change could not be written.
    bool Saving() const { return saving_; }

signals:
    // A change could not be written, for the first time this run; `message` says so to the user.
    void SavingFailed(const QString& message);

private:
    void Write();

    mutable QSettings store_;  // reading a group enters and leaves it
    int writes_ = 0;
    bool saving_ = true;
};

// The program's folder when the settings are kept there (a portable copy), empty otherwise.
QString PortableProgramFolder();

// The INI file the settings are kept in when `programFolder` (the program's own folder) holds the
// file portable.txt; empty when it does not.
QString PortableSettingsFile(const QString& programFolder);

}  // namespace varmelik
