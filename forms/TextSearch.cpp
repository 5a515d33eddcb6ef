/*
 * Runs a search on a worker thread and hands its result back through a queued call. The worker
 * uses the control object by plain pointer, so Cancel joins the thread before Start replaces that
 * object. The generation number and running flag are used only in the object's own thread and need
 * no lock.
 */
#include "TextSearch.h"

#include <QMetaObject>

#include <utility>

namespace varmelik {

TextSearch::TextSearch(QObject* parent) : QObject(parent) {}

TextSearch::~TextSearch() {
    Cancel();
}

void TextSearch::Start(const std::string& root, std::vector<std::string> paths,
                       std::string phrase) {
    Cancel();
    control_ = std::make_unique<FullTextControl>();
    running_ = true;
    const unsigned generation = ++generation_;
    worker_ = std::thread([this, generation, root, paths = std::move(paths),
                           phrase = std::move(phrase), control = control_.get()] {
        FullTextResult result = FindTextInEntries(root, paths, phrase, *control);
        if (result.cancelled) {
            return;
        }
        // Delivered on the interface thread, and dropped with this object if it is gone.
        QMetaObject::invokeMethod(
            this,
            [this, generation, result = std::move(result)] {
                // Joining a worker does not withdraw a result it has already queued. The
                // generation rejects it after a new Start, the flag after a plain Cancel.
                if (generation != generation_ || !running_) {
                    return;
                }
                if (worker_.joinable()) {
                    worker_.join();
                }
                // Cleared before the signal, so a slot may start the next search at once.
                running_ = false;
                emit Finished(result);
            },
            Qt::QueuedConnection);
    });
}

void TextSearch::Cancel() {
    if (control_) {
        control_->Cancel();
    }
    // Destroying or reassigning a std::thread that is still joinable ends the process.
    if (worker_.joinable()) {
        worker_.join();
    }
    running_ = false;
}

FullTextProgress TextSearch::Progress() const {
    return control_ ? control_->Progress() : FullTextProgress{};
}

}  // namespace varmelik
