/*
 * Keeps the favourites of one database as a sorted list and mirrors them in a menu. FavouriteStore
 * reads its list from the settings when constructed and writes it back whole on a toggle.
 * FavouritesMenu replaces its store in SetDatabase, rebuilds its items and asks FolderCheck about
 * their paths; the answers return by signal to ShowAnswer. That method pairs items with favourites
 * by position, so each change to the store must be followed by Refill, or the wrong game would be
 * greyed.
 */
#include "Favourites.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

#include <algorithm>

#include "FileNames.h"
#include "SlowFolders.h"
#include "UserSettings.h"
#include "directory.h"
#include "text_encoding.h"

namespace varmelik {
namespace {

const QString kGroup = QStringLiteral("favourites");

// A favourite in the settings: its section, a NUL (which no name holds) and its name.
QByteArray Stored(const EntryRef& entry) {
    return QByteArray::fromStdString(entry.section) + '\0' + QByteArray::fromStdString(entry.name);
}

// Section first, then name. The constructor's sort and the insertion in Toggle must share this
// order, as upper_bound needs a list already sorted by it.
bool InListOrder(const EntryRef& a, const EntryRef& b) {
    const int bySection = CompareNames(a.section, b.section);
    return bySection != 0 ? bySection < 0 : CompareNames(a.name, b.name) < 0;
}

QString Shown(std::string_view bytes) {
    return QString::fromStdU16String(DisplayName(bytes));
}

}  // namespace

FavouriteStore::FavouriteStore(const std::string& root, const QString& portableFolder) {
    // The folder in full, so the same database is found again from another working folder; as
    // hex digits, which a settings key keeps as they are.
    QString path = QFileInfo(FileNameText(QByteArray::fromStdString(root))).absoluteFilePath();
    if (!portableFolder.isEmpty()) {
#ifdef _WIN32
        constexpr Qt::CaseSensitivity kCase = Qt::CaseInsensitive;
#else
        constexpr Qt::CaseSensitivity kCase = Qt::CaseSensitive;
#endif
        // The closing slash keeps a neighbour with a longer name out: with "/media/stick/", the
        // path "/media/stick/db" is inside and becomes "./db", while "/media/stick2/db" keeps its
        // full path.
        const QString home = QFileInfo(portableFolder).absoluteFilePath() + u'/';
        if (path.startsWith(home, kCase)) {
            path = QStringLiteral("./") + path.mid(home.size());  // never an absolute path's key
        }
    }
    const QByteArray folder = FileNameBytes(path);
    // The path "./db" gives the key "favourites/2e2f6462". Plain slashes in the path would be read
    // as nested settings groups.
    key_ = kGroup + u'/' + QString::fromLatin1(folder.toHex());
    for (const QVariant& value : UserSettings().value(key_).toList()) {
        const QByteArray stored = value.toByteArray();
        const qsizetype split = stored.indexOf('\0');
        // Both halves must be non-empty. "A", NUL, "B" splits at 1 with size 3 and passes; without
        // the "B" the size is 2 and the value is skipped.
        if (split <= 0 || split + 1 >= stored.size()) {
            continue;  // not one of ours
        }
        EntryRef entry{stored.left(split).toStdString(), stored.mid(split + 1).toStdString()};
        // A pair stored twice is taken once, so a single Toggle is enough to remove it.
        if (!Contains(entry)) {
            favourites_.push_back(std::move(entry));
        }
    }
    std::sort(favourites_.begin(), favourites_.end(), InListOrder);
}

bool FavouriteStore::Contains(std::string_view section, std::string_view name) const {
    return std::any_of(favourites_.begin(), favourites_.end(), [&](const EntryRef& entry) {
        return entry.name == name && entry.section == section;
    });
}

void FavouriteStore::Toggle(const EntryRef& entry) {
    // A default-constructed store has no database and so no key to write under; the call changes
    // nothing.
    if (key_.isEmpty()) {
        return;
    }
    const auto found = std::find(favourites_.begin(), favourites_.end(), entry);
    if (found != favourites_.end()) {
        favourites_.erase(found);
    } else {
        // Inserting at the upper bound keeps the list sorted without sorting it again; erasing
        // keeps the order by itself.
        favourites_.insert(
            std::upper_bound(favourites_.begin(), favourites_.end(), entry, InListOrder), entry);
    }
    Save();
}

void FavouriteStore::Save() const {
    QVariantList stored;
    for (const EntryRef& entry : favourites_) {
        stored << Stored(entry);
    }
    UserSettings().setValue(key_, stored);
}

FavouritesMenu::FavouritesMenu(QMenuBar* bar, QMenu* before)
    : QObject(bar),
      menu_(new QMenu(tr("Избранное"), bar)),
      toggle_(new QAction(this)),
      // By the path's bytes: a name that is not UTF-8 would not survive a QString.
      fileCheck_(new FolderCheck(
          this, [](const QByteArray& path) { return PathExists(path.toStdString()); })) {
    menu_->setObjectName(QStringLiteral("favouritesMenu"));
    fileCheck_->setObjectName(QStringLiteral("favouriteFileCheck"));
    menu_->setToolTipsVisible(true);
    bar->insertMenu(before->menuAction(), menu_);
    toggle_->setObjectName(QStringLiteral("favouriteToggle"));
    toggle_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(toggle_, &QAction::triggered, this, [this] {
        // The store changes first, then the menu, and listeners are told last, so whoever handles
        // Changed already reads the new list.
        if (shown_) {
            store_.Toggle(*shown_);
            Refill();
            emit Changed();
        }
    });
    // Asked again at each opening, so a file that has gone or come back since the last answer is
    // noticed. The menu opens without waiting; answers change its items later.
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        for (const EntryRef& entry : store_.All()) {
            fileCheck_->Check(PathOf(entry));
        }
    });
    connect(fileCheck_, &FolderCheck::Answered, this, &FavouritesMenu::ShowAnswer);
    Refill();
}

FavouritesMenu::~FavouritesMenu() = default;

void FavouritesMenu::SetDatabase(const std::string& root) {
    // Set before the checks below, because PathOf builds each path from root_. Refill also
    // precedes them, so that an answer finds an item to change.
    root_ = root;
    store_ = FavouriteStore(root, PortableProgramFolder());
    shown_.reset();
    Refill();
    for (const EntryRef& entry : store_.All()) {
        fileCheck_->Check(PathOf(entry));
    }
    emit Changed();
}

void FavouritesMenu::SetShown(const std::optional<EntryRef>& entry) {
    shown_ = entry;
    ShowToggle();
}

void FavouritesMenu::ShowToggle() {
    // With no game shown this is false, so the action reads as adding and is disabled.
    const bool favourite = shown_ && store_.Contains(*shown_);
    toggle_->setText(favourite ? tr("Убрать из избранного") : tr("Добавить в избранное"));
    toggle_->setEnabled(shown_.has_value());
}

void FavouritesMenu::Refill() {
    menu_->clear();
    // These pointers die with the menu's actions, so the list is emptied at the same moment.
    items_.clear();
    // clear() deletes the actions the menu owns; the toggle is not one of them.
    menu_->addAction(toggle_);
    ShowToggle();
    menu_->addSeparator();
    if (store_.All().empty()) {
        menu_->addAction(tr("Пусто"))->setEnabled(false);
        return;
    }
    for (const EntryRef& entry : store_.All()) {
        QString text = Shown(entry.name) + QStringLiteral(" — ") + Shown(entry.section);
        // An ampersand in a name is shown, not taken for a mnemonic.
        QAction* item = menu_->addAction(text.replace(u'&', QStringLiteral("&&")));
        // The entry is captured by value: the store's vector may be changed or replaced while the
        // item exists.
        connect(item, &QAction::triggered, this, [this, entry] { emit Chosen(entry); });
        items_ << item;
    }
}

QByteArray FavouritesMenu::PathOf(const EntryRef& entry) const {
    return QByteArray::fromStdString(JoinPath(JoinPath(root_, entry.section), entry.name));
}

void FavouritesMenu::ShowAnswer(const QByteArray& path, bool exists) {
    // An answer for a database since replaced usually matches no current path and is dropped.
    // Items start enabled, so a game stays selectable until its check says otherwise.
    const std::vector<EntryRef>& all = store_.All();
    for (size_t i = 0; i < all.size() && i < static_cast<size_t>(items_.size()); ++i) {
        if (PathOf(all[i]) == path) {
            QAction* item = items_[static_cast<qsizetype>(i)];
            item->setEnabled(exists);
            item->setToolTip(exists ? QString() : tr("Файл этой игры не найден"));
        }
    }
}

}  // namespace varmelik
