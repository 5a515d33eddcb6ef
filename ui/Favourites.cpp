#include "Favourites.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QVariant>

#include <algorithm>

#include "FileNames.h"
#include "MessageBoxes.h"
#include "Settings.h"
#include "SlowFolders.h"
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

// How an earlier version named a database's favourites: by its absolute path through a QString,
// which lost every byte that is not UTF-8.
QString OldDatabaseKey(const std::string& root, const QString& portableFolder) {
    QString path = QFileInfo(FileNameText(QByteArray::fromStdString(root))).absoluteFilePath();
    if (!portableFolder.isEmpty()) {
#ifdef _WIN32
        constexpr Qt::CaseSensitivity kCase = Qt::CaseInsensitive;
#else
        constexpr Qt::CaseSensitivity kCase = Qt::CaseSensitive;
#endif
        const QString home = QFileInfo(portableFolder).absoluteFilePath() + u'/';
        if (path.startsWith(home, kCase)) {
            path = QStringLiteral("./") + path.mid(home.size());
        }
    }
    return QString::fromLatin1(FileNameBytes(path).toHex());
}

QString Shown(std::string_view bytes) {
    return QString::fromStdU16String(DisplayName(bytes));
}

}  // namespace

QString DatabaseKey(const std::string& canonicalRoot, const std::string& canonicalProgramFolder) {
#ifdef _WIN32
    // UTF-8 on Windows, which a QString keeps whole.
    const auto fold = [](const std::string& path) {
        return QString::fromStdString(path).toCaseFolded().toStdString();
    };
    std::string path = fold(canonicalRoot);
    const std::string home =
        canonicalProgramFolder.empty() ? std::string() : fold(canonicalProgramFolder) + '\\';
#else
    std::string path = canonicalRoot;
    const std::string home =
        canonicalProgramFolder.empty() ? std::string() : canonicalProgramFolder + '/';
#endif
    if (!home.empty() && path.starts_with(home)) {
        path = "./" + path.substr(home.size());  // never an absolute path's key
    }
    return QString::fromLatin1(QByteArray::fromStdString(path).toHex());
}

FavouriteStore::FavouriteStore(QString databaseKey, const QString& oldKey, Settings& settings)
    : settings_(&settings), key_(std::move(databaseKey)) {
    if (!oldKey.isEmpty()) {
        for (const QByteArray& stored : settings_->TakeOldFavourites(oldKey)) {
            settings_->SetFavourite(key_, stored, true);
        }
    }
    Reload();
}

void FavouriteStore::Reload() {
    favourites_.clear();
    if (key_.isEmpty()) {
        return;
    }
    settings_->Reload();
    for (const QByteArray& stored : settings_->Favourites(key_)) {
        const qsizetype split = stored.indexOf('\0');
        if (split <= 0 || split + 1 >= stored.size()) {
            continue;  // not one of ours
        }
        favourites_.push_back(
            {stored.left(split).toStdString(), stored.mid(split + 1).toStdString()});
    }
    std::sort(favourites_.begin(), favourites_.end(), InListOrder);
}

bool FavouriteStore::Contains(std::string_view section, std::string_view name) const {
    return std::any_of(favourites_.begin(), favourites_.end(), [&](const EntryRef& entry) {
        return entry.name == name && entry.section == section;
    });
}

void FavouriteStore::Toggle(const EntryRef& entry) {
    if (key_.isEmpty()) {
        return;
    }
    settings_->SetFavourite(key_, Stored(entry), !Contains(entry));
    // As the file now holds them, merged with another copy's.
    Reload();
}

FavouritesMenu::FavouritesMenu(QMenuBar* bar, QMenu* before)
    : QObject(bar),
      menu_(new QMenu(tr("&Избранное"), bar)),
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
        if (shown_) {
            store_.Toggle(*shown_);
            Refill();
            emit Changed();
        }
    });
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        // With what another copy of the program added or removed since.
        const std::vector<EntryRef> kept = store_.All();
        store_.Reload();
        if (store_.All() != kept) {
            Refill();
            emit Changed();
        }
        for (const EntryRef& entry : store_.All()) {
            fileCheck_->Check(PathOf(entry));
        }
    });
    connect(fileCheck_, &FolderCheck::Answered, this, &FavouritesMenu::ShowAnswer);
    Refill();
}

FavouritesMenu::~FavouritesMenu() = default;

void FavouritesMenu::SetDatabase(const std::string& root) {
    root_ = root;
    const QString portable = PortableProgramFolder();
    // Links are resolved on the file system, which a share that has gone holds up: off this
    // thread. Given up on (Esc), the folder's path as given stands for it.
    const std::string programFolder = FileNameBytes(portable).toStdString();
    const std::optional<QString> key = WaitCancellably<QString>([root, programFolder] {
        const std::string folder = programFolder.empty()
                                       ? std::string()
                                       : CanonicalPath(programFolder).value_or(programFolder);
        return DatabaseKey(CanonicalPath(root).value_or(root), folder);
    });
    store_ = FavouriteStore(key.value_or(DatabaseKey(root, programFolder)),
                            OldDatabaseKey(root, portable));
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
    const bool favourite = shown_ && store_.Contains(*shown_);
    toggle_->setText(favourite ? tr("&Убрать из избранного") : tr("&Добавить в избранное"));
    toggle_->setEnabled(shown_.has_value());
}

void FavouritesMenu::Refill() {
    menu_->clear();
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
        connect(item, &QAction::triggered, this, [this, entry] { Choose(entry); });
        items_ << item;
    }
}

void FavouritesMenu::Choose(const EntryRef& entry) {
    if (!gone_.contains(PathOf(entry))) {
        emit Chosen(entry);
        return;
    }
    // Its file has gone: nothing to show, and it can be let go.
    if (AskTitled(menu_->parentWidget() != nullptr ? menu_->parentWidget()->window() : nullptr,
                  tr("Убрать из избранного?"))) {
        store_.Toggle(entry);
        Refill();
        emit Changed();
    }
}

QByteArray FavouritesMenu::PathOf(const EntryRef& entry) const {
    return QByteArray::fromStdString(JoinPath(JoinPath(root_, entry.section), entry.name));
}

void FavouritesMenu::ShowAnswer(const QByteArray& path, bool exists) {
    if (exists) {
        gone_.remove(path);
    } else {
        gone_.insert(path);
    }
    const std::vector<EntryRef>& all = store_.All();
    for (size_t i = 0; i < all.size() && i < static_cast<size_t>(items_.size()); ++i) {
        if (PathOf(all[i]) == path) {
            QAction* item = items_[static_cast<qsizetype>(i)];
            // Still chosen, to be let go: a disabled item could never be removed.
            item->setIcon(exists ? QIcon()
                                 : menu_->style()->standardIcon(QStyle::SP_MessageBoxWarning));
            item->setToolTip(exists ? QString() : tr("Файл этой игры не найден"));
        }
    }
}

}  // namespace varmelik
