#pragma once

// A folder on a network share that has gone does not answer until the network gives up, which
// takes tens of seconds. So the window asks about remembered folders on threads of their own and
// never waits for the answer on its own thread.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace varmelik {

// Answers whether folders (or archive files) are there, each on a thread of its own; the answers
// arrive as Answered on this object's thread. A thread that waits on a dead share is left to it:
// the program does not wait for it, also not when it ends.
class FolderCheck final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderCheck)
public:
    // How a path is checked: present when it is a folder or a regular file (an archive), unless a
    // test says otherwise (an empty probe puts it back).
    using Probe = std::function<bool(const QByteArray& folder)>;

    explicit FolderCheck(QObject* parent = nullptr);
    // Checks with `probe` instead (whether a file exists, say).
    FolderCheck(QObject* parent, Probe probe);
    ~FolderCheck() override;

    // Starts checking `folder`, unless its check is still under way.
    void Check(const QByteArray& folder);
    bool Pending(const QByteArray& folder) const { return pending_.contains(folder); }
    bool AnyPending() const { return !pending_.isEmpty(); }

    static void SetProbeForTesting(Probe probe);

signals:
    void Answered(const QByteArray& folder, bool present);

private:
    struct Mailbox;
    std::shared_ptr<Mailbox> mailbox_;
    Probe probe_;  // empty: the folder probe
    QSet<QByteArray> pending_;
};

// Runs `work` on a thread of its own and returns its result. While it has not answered after a
// moment, the mouse pointer shows the program busy, input to the windows is held back and Esc
// gives up waiting: then nothing is returned and the work's result, when it comes, is dropped.
// An exception of the work is thrown here.
template <class Result>
std::optional<Result> WaitCancellably(std::function<Result()> work);

namespace detail {
// Waits for `done` as WaitCancellably describes; false when Esc gave up first.
bool WaitOrEscape(const std::function<bool()>& done);
}  // namespace detail

}  // namespace varmelik

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace varmelik {

template <class Result>
std::optional<Result> WaitCancellably(std::function<Result()> work) {
    struct State {
        std::mutex mutex;
        std::condition_variable answered;
        std::optional<Result> result;
        std::exception_ptr error;
        bool done = false;
    };
    const auto state = std::make_shared<State>();
    std::thread([state, work = std::move(work)] {
        std::optional<Result> result;
        std::exception_ptr error;
        try {
            result.emplace(work());
        } catch (...) {
            error = std::current_exception();
        }
        {
            const std::lock_guard lock(state->mutex);
            state->result = std::move(result);
            state->error = error;
            state->done = true;
        }
        state->answered.notify_all();
    }).detach();

    // A folder that answers at all answers at once: only a slow one shows the wait.
    constexpr std::chrono::milliseconds kMoment{150};
    std::unique_lock lock(state->mutex);
    if (!state->answered.wait_for(lock, kMoment, [&state] { return state->done; })) {
        lock.unlock();
        const bool answered = detail::WaitOrEscape([&state] {
            const std::lock_guard check(state->mutex);
            return state->done;
        });
        lock.lock();
        if (!answered) {
            return std::nullopt;
        }
    }
    if (state->error) {
        std::rethrow_exception(state->error);
    }
    return std::move(state->result);
}

}  // namespace varmelik
