#pragma once

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace varmelik {

namespace detail {
// Thread starts still to fail on purpose; see FailThreadStartsForTesting.
inline std::atomic<unsigned> failingThreadStarts{0};
}  // namespace detail

// Adds up to `count` threads running body() to `pool`. A thread the system cannot start ends the
// attempt without an error: the work is shared by the threads already running and by the
// caller, who always works too, so fewer threads only means a slower result. Returns how many
// were started.
template <class Body>
unsigned StartWorkers(std::vector<std::jthread>& pool, unsigned count, const Body& body) {
    // The threads set to work only once all are started: a thread started while others already
    // read and fault memory in can take milliseconds longer to start.
    struct Gate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;  // guarded by `mutex`
    };
    const auto gate = std::make_shared<Gate>();
    struct Opener {
        Gate& gate;
        ~Opener() {
            {
                const std::lock_guard lock(gate.mutex);
                gate.open = true;
            }
            gate.opened.notify_all();
        }
    } opener{*gate};
    unsigned started = 0;
    for (; started < count; ++started) {
        try {
            unsigned failing = detail::failingThreadStarts.load();
            while (failing > 0 &&
                   !detail::failingThreadStarts.compare_exchange_weak(failing, failing - 1)) {
            }
            if (failing > 0) {
                // What std::thread throws when the system has no thread to give.
                throw std::system_error(
                    std::make_error_code(std::errc::resource_unavailable_try_again));
            }
            pool.emplace_back([gate, body] {
                {
                    std::unique_lock lock(gate->mutex);
                    gate->opened.wait(lock, [&gate] { return gate->open; });
                }
                body();
            });
        } catch (const std::system_error&) {
            break;
        }
    }
    return started;
}

// The cores this process may run on, at least 1: fewer than the machine has when it is held to
// some (taskset, a container's cpuset), where a thread per core would only wait its turn.
inline unsigned CoresAvailable() {
#ifdef __linux__
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&cores));
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// For tests: the next `count` thread starts of StartWorkers fail as if no thread were left.
inline void FailThreadStartsForTesting(unsigned count) {
    detail::failingThreadStarts.store(count);
}

}  // namespace varmelik
