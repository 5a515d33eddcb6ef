#pragma once

#include <QObject>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "full_text.h"

namespace varmelik {

// One search inside the listed games' texts at a time, run off the interface thread. The result
// comes back on the interface thread through Finished; a cancelled search reports nothing.
class TextSearch final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextSearch)
public:
    explicit TextSearch(QObject* parent = nullptr);
    ~TextSearch() override;

    // Searches the entries at `paths` (relative to `root`, in list order) for `phrase` (UTF-8),
    // cancelling a search still running.
    void Start(const std::string& root, std::vector<std::string> paths, std::string phrase);
    // Returns once the worker has stopped.
    void Cancel();
    bool Running() const { return running_; }
    FullTextProgress Progress() const;

signals:
    void Finished(const varmelik::FullTextResult& result);

private:
    std::unique_ptr<FullTextControl> control_;
    std::thread worker_;
    bool running_ = false;
    unsigned generation_ = 0;  // tells a late result of a cancelled search from the current one
};

}  // namespace varmelik
