#include "TextSearchController.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

#include "ErrorReport.h"

namespace varmelik {

TextSearchController::TextSearchController(std::string root, StatusLine status, QObject* parent,
                                           Searcher searcher,
                                           std::shared_ptr<const ArchiveIndex> archive)
    : QObject(parent),
      root_(std::move(root)),
      archive_(std::move(archive)),
      status_(std::move(status)),
      searcher_(std::move(searcher)) {
    if (!searcher_) {
        searcher_ = [](const std::string& folder, const PathTable& listing, size_t count,
                       const std::string& phrase, FullTextControl& control) {
            return FindTextInEntries(folder, listing, count, phrase, control);
        };
    }
    progress_.setSingleShot(true);
    connect(&progress_, &QTimer::timeout, this, &TextSearchController::ShowProgress);
}

TextSearchController::~TextSearchController() {
    if (watcher_ != nullptr) {
        // Asked to stop before the wait, which would otherwise last for the whole search.
        control_->Cancel();
        watcher_->waitForFinished();
    }
}

void TextSearchController::Start(const PathTable& listing, int count, const QString& phrase) {
    Cancel();
    // The worker has a copy of the table, sharing its blocks of names, and makes each path as it
    // reaches it: no path is copied here.
    listing_ = listing;
    status_(QString());
    control_ = std::make_shared<FullTextControl>();
    watcher_ = new QFutureWatcher<Outcome>(this);
    connect(watcher_, &QFutureWatcherBase::finished, this, &TextSearchController::Finish);
    watcher_->setFuture(
        QtConcurrent::run([searcher = searcher_, root = root_, archive = archive_,
                           listing = listing_, count = static_cast<size_t>(std::max(count, 0)),
                           phrase = phrase.toStdString(), control = control_] {
            // Nothing may escape a worker: what it throws travels back as a value.
            Outcome outcome;
            try {
                if (archive) {
                    // An archive's entries are named by section and name: its names may hold the
                    // separator.
                    std::vector<std::pair<std::string, std::string>> entries;
                    entries.reserve(count);
                    for (size_t i = 0; i < count; ++i) {
                        entries.emplace_back(listing.Section(i), listing.Entry(i));
                    }
                    outcome.result = FindTextInArchive(*archive, entries, phrase, *control);
                } else {
                    outcome.result = searcher(root, listing, count, phrase, *control);
                }
            } catch (...) {
                outcome.error = std::current_exception();
            }
            return outcome;
        }));
    // Progress shows only when the search takes long enough to be noticed.
    progress_.start(200);
}

bool TextSearchController::Cancel() {
    if (watcher_ == nullptr) {
        return false;
    }
    control_->Cancel();
    // A result that arrives now is a cancelled search's: nobody hears of it.
    watcher_->disconnect(this);
    watcher_->waitForFinished();
    watcher_->deleteLater();
    watcher_ = nullptr;
    progress_.stop();
    listing_ = PathTable(0);
    status_(tr("поиск прерван"));
    return true;
}

FullTextProgress TextSearchController::Progress() const {
    // The control outlives its search, so the last figures stay readable until the next Start.
    return control_ ? control_->Progress() : FullTextProgress{};
}

void TextSearchController::ShowProgress() {
    const FullTextProgress progress = Progress();
    QString text = tr("просмотрено: %1, найдено: %2").arg(progress.scanned).arg(progress.found);
    if (progress.unreadable > 0) {
        text += tr(", не прочитано: %1").arg(progress.unreadable);
    }
    status_(text);
    progress_.start(100);
}

void TextSearchController::Finish() {
    const Outcome outcome = watcher_->result();
    // Deleted later because this slot runs inside the watcher's own signal.
    watcher_->deleteLater();
    watcher_ = nullptr;
    progress_.stop();
    // Moved to a local before anything is emitted: a slot may call Start, which replaces listing_,
    // while Found still refers to the old one.
    PathTable listing = std::exchange(listing_, PathTable(0));
    if (outcome.error) {
        // The list stays as it was, as after Esc.
        status_(tr("поиск прерван"));
        ReportException(outcome.error);
        emit Failed(outcome.error);
        return;
    }
    const FullTextResult& result = outcome.result;
    if (result.cancelled) {
        return;
    }
    QString text = tr("найдено в %n играх", nullptr, static_cast<int>(result.matches.size()));
    if (result.unreadable > 0) {
        text += tr(", не прочитано: %1").arg(result.unreadable);
    }
    status_(text);
    emit Found(listing, result.matches);
}

}  // namespace varmelik
