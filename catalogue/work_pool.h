#pragma once

#include <atomic>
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
            pool.emplace_back(body);
        } catch (const std::system_error&) {
            break;
        }
    }
    return started;
}

// For tests: the next `count` thread starts of StartWorkers fail as if no thread were left.
inline void FailThreadStartsForTesting(unsigned count) {
    detail::failingThreadStarts.store(count);
}

}  // namespace varmelik
