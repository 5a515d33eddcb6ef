#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Settings.h"
#include "catalogue.h"

class QAction;
class QMenu;
class QMenuBar;

namespace varmelik {

class FolderCheck;

// The key the favourites of a database are kept under: the bytes of its folder's canonical path
// (CanonicalPath, `canonicalRoot`) as hex digits, so that a name that is not UTF-8 is its own and a
// link leads to the same favourites. A portable copy passes its own folder's canonical path
// (`canonicalProgramFolder`): a database inside it is known by its path from there, as a USB
// stick's drive letter changes from one computer to the next. On Windows, where names ignore case,
// the path is case-folded first.
QString DatabaseKey(const std::string& canonicalRoot, const std::string& canonicalProgramFolder);

// The favourite games of one database folder, in the list's order, kept in the settings by the
// bytes of their section and name (so names that are not UTF-8 survive), one key each, written as
// they change.
class FavouriteStore {
public:
    FavouriteStore() = default;
    // The favourites kept under `databaseKey` (DatabaseKey) in `settings`. `oldKey` is the key an
    // earlier version kept them under: what it holds is moved to the new one, once.
    explicit FavouriteStore(QString databaseKey, const QString& oldKey = {},
                            Settings& settings = Settings::Program());

    const std::vector<EntryRef>& All() const { return favourites_; }
    bool Contains(const EntryRef& entry) const { return Contains(entry.section, entry.name); }
    // The same without copying the names: asked for every row drawn.
    bool Contains(std::string_view section, std::string_view name) const;
    // Adds `entry`, or removes it when it is there already; written at once.
    void Toggle(const EntryRef& entry);
    // Reads them again, with what another copy of the program added or removed since.
    void Reload();

private:
    Settings* settings_ = &Settings::Program();
    QString key_;  // the database's key in the settings; empty: none open
    std::vector<EntryRef> favourites_;
};

// "Избранное": adds or removes the game shown (Ctrl+D), then one item per favourite of the open
// database; choosing one asks the window to show it. A favourite whose file has gone, as a check
// off this thread answers, is marked, and choosing it offers to remove it.
class FavouritesMenu final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FavouritesMenu)
public:
    // Puts the menu into `bar` before `before` (the menu that follows it).
    FavouritesMenu(QMenuBar* bar, QMenu* before);
    ~FavouritesMenu() override;

    // The open database: its favourites from now on.
    void SetDatabase(const std::string& root);
    // The game the text view shows, if any: what Ctrl+D adds or removes.
    void SetShown(const std::optional<EntryRef>& entry);
    const FavouriteStore& Store() const { return store_; }
    QMenu* Menu() const { return menu_; }

signals:
    void Chosen(const EntryRef& entry);
    // A favourite was added or removed.
    void Changed();

private:
    void Refill();
    void ShowToggle();
    QByteArray PathOf(const EntryRef& entry) const;
    void ShowAnswer(const QByteArray& path, bool exists);
    // A favourite chosen: shown, or, when its file has gone, offered for removal.
    void Choose(const EntryRef& entry);

    QMenu* menu_;
    QAction* toggle_;
    FolderCheck* fileCheck_;
    std::string root_;
    FavouriteStore store_;
    std::optional<EntryRef> shown_;
    QList<QAction*> items_;  // one per favourite, in the store's order
    QSet<QByteArray> gone_;  // the paths of favourites whose files the last check did not find
};

}  // namespace varmelik
