#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "archive_index.h"
#include "full_text.h"
#include "path_table.h"

namespace varmelik {

// The search in every text ("Во всех играх"), from the phrase typed in the find bar to the games
// found. One search runs at a time, off the interface thread; its progress and outcome go to a
// status line, and the games found to Found. A cancelled search reports nothing more.
class TextSearchController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextSearchController)
public:
    // How the worker searches the first `count` slots of `listing` in a folder;
    // FindTextInEntries unless a test needs otherwise.
    using Searcher = std::function<FullTextResult(const std::string& root, const PathTable& listing,
                                                  size_t count, const std::string& phrase,
                                                  FullTextControl& control)>;
    // Where the progress and the outcome are said (the find bar's status).
    using StatusLine = std::function<void(const QString& text)>;

    // With `archive`, the database is the archive at `root`, searched by FindTextInArchive.
    TextSearchController(std::string root, StatusLine status, QObject* parent = nullptr,
                         Searcher searcher = {},
                         std::shared_ptr<const ArchiveIndex> archive = nullptr);
    ~TextSearchController() override;

    // Searches the games in the first `count` slots of `listing` (in list order) for `phrase`,
    // cancelling a search still running.
    void Start(const PathTable& listing, int count, const QString& phrase);
    // Stops a running search, waits for its worker and says so; false when none was running.
    bool Cancel();
    bool Running() const { return watcher_ != nullptr; }
    FullTextProgress Progress() const;

signals:
    // The games whose texts hold the phrase: slots of `listing` (as Start had it), in list order.
    void Found(const varmelik::PathTable& listing, const std::vector<int>& matches);
    // The search ended by an exception (a lack of memory, say); the error box has told the user.
    void Failed(const std::exception_ptr& error);

private:
    // What the worker hands back: a result, or what it threw.
    struct Outcome {
        FullTextResult result;
        std::exception_ptr error;
    };

    void Finish();
    void ShowProgress();

    std::string root_;
    std::shared_ptr<const ArchiveIndex> archive_;
    StatusLine status_;
    Searcher searcher_;
    std::shared_ptr<FullTextControl> control_;
    QFutureWatcher<Outcome>* watcher_ = nullptr;  // the running search's; null when none runs
    PathTable listing_{0};                        // what the running search looks through
    QTimer progress_;
};

}  // namespace varmelik
