/*
 * Runs a search on a thread this object owns and posts the outcome to the object's own thread.
 * Cancel joins that thread, so it can use the object and its control through plain pointers. An
 * outcome already posted cannot be recalled; Deliver checks it against the generation and running_
 * on arrival.
 */
#include "TextSearchWorker.h"

#include <QMetaObject>

#include <utility>

namespace varmelik {

TextSearchWorker::TextSearchWorker(QObject* parent, Searcher searcher)
    : QObject(parent), searcher_(std::move(searcher)) {
    if (!searcher_) {
        searcher_ = [](const std::string& root, const std::vector<std::string>& paths,
                       const std::string& phrase, FullTextControl& control) {
            return FindTextInEntries(root, paths, phrase, control);
        };
    }
}

TextSearchWorker::~TextSearchWorker() {
    // The join must come before the members go: the thread uses them, and destroying a joinable
    // std::thread ends the program.
    Cancel();
}

template <class Delivery>
void TextSearchWorker::Deliver(unsigned generation, Delivery deliver) {
    // Delivered on the interface thread, and dropped with this object if it is gone.
    QMetaObject::invokeMethod(
        this,
        [this, generation, deliver = std::move(deliver)] {
            // If search 1 posts its result and Start then makes the generation 2, the mismatch
            // drops it. After Cancel alone the number is unchanged, and running_ being false drops
            // it.
            if (generation != generation_ || !running_) {
                return;
            }
            if (worker_.joinable()) {
                worker_.join();
            }
            // Cleared before delivery, so a slot can start the next search.
            running_ = false;
            deliver();
        },
        Qt::QueuedConnection);
}

void TextSearchWorker::Start(const std::string& root, std::vector<std::string> paths,
                             std::string phrase) {
    // Must precede the new control, since the old thread still points at the old one.
    Cancel();
    control_ = std::make_unique<FullTextControl>();
    running_ = true;
    const unsigned generation = ++generation_;
    worker_ = std::thread([this, generation, root, paths = std::move(paths),
                           phrase = std::move(phrase), control = control_.get()] {
        // Nothing may escape a thread's entry: it would end the program.
        try {
            FullTextResult result = searcher_(root, paths, phrase, *control);
            if (result.cancelled) {
                return;
            }
            Deliver(generation, [this, result = std::move(result)] { emit Finished(result); });
        } catch (...) {
            if (!control->Cancelled()) {
                Deliver(generation,
                        [this, error = std::current_exception()] { emit Failed(error); });
            }
        }
    });
}
void TextSearchWorker::Cancel() {
    if (control_) {
        control_->Cancel();
    }
    if (worker_.joinable()) {
        worker_.join();
    }
    running_ = false;
}

FullTextProgress TextSearchWorker::Progress() const {
    return control_ ? control_->Progress() : FullTextProgress{};
}

}  // namespace varmelik
