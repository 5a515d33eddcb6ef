#pragma once

#include <QObject>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "full_text.h"

namespace varmelik {

// One search inside the listed games' texts at a time, run off the interface thread. The result
// comes back on the interface thread through Finished, or a failure through Failed; a cancelled
// search reports nothing.
class TextSearchWorker final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextSearchWorker)
public:
    // How the worker searches; FindTextInEntries unless a test needs otherwise.
    using Searcher =
        std::function<FullTextResult(const std::string& root, const std::vector<std::string>& paths,
                                     const std::string& phrase, FullTextControl& control)>;

    explicit TextSearchWorker(QObject* parent = nullptr, Searcher searcher = {});
    ~TextSearchWorker() override;

    // Searches the entries at `paths` (relative to `root`, in list order) for `phrase` (UTF-8),
    // cancelling a search still running.
    void Start(const std::string& root, std::vector<std::string> paths, std::string phrase);
    // Returns once the worker has stopped.
    void Cancel();
    bool Running() const { return running_; }
    FullTextProgress Progress() const;

signals:
    void Finished(const varmelik::FullTextResult& result);
    // The search ended by an exception (a lack of memory, say) instead of a result.
    void Failed(const std::exception_ptr& error);

private:
    // Hands the worker's outcome to the interface thread, unless this search was cancelled.
    template <class Delivery>
    void Deliver(unsigned generation, Delivery deliver);

    Searcher searcher_;
    std::unique_ptr<FullTextControl> control_;
    std::thread worker_;
    bool running_ = false;
    unsigned generation_ = 0;  // tells a late result of a cancelled search from the current one
};

}  // namespace varmelik
