#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <ctime>

namespace varmelik::bench {

// Watches for the first top-level window to be exposed (mapped, on a real X server) and, once
// that expose has been handled (the window painted), prints the wall clock and quits.
class FirstExposeClock final : public QObject {
public:
    explicit FirstExposeClock(QCoreApplication& app) : QObject(&app), app_(app) {
        app.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched->isWindowType()) {
            const auto* window = static_cast<QWindow*>(watched);
            if (window->isTopLevel() && window->isExposed()) {
                app_.removeEventFilter(this);
                // Runs after the expose, and the painting it causes, are done.
                QTimer::singleShot(0, &app_, [this] { PrintAndQuit(); });
            }
        }
        return false;
    }

private:
    void PrintAndQuit() {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        timespec cpu{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        std::printf("%lld%09ld %lld\n", static_cast<long long>(now.tv_sec), now.tv_nsec,
                    static_cast<long long>(cpu.tv_sec) * 1000000 + cpu.tv_nsec / 1000);
        std::fflush(stdout);
        app_.quit();
    }

    QCoreApplication& app_;
};

}  // namespace varmelik::bench

// Prints the wall clock, in nanoseconds since the epoch, once the first window is on screen and
// painted, and the processor time the process has used by then, in microseconds; then quits.
// The benchmark script subtracts the time it started the process, so start-up is measured up to
// the window on screen, not to the exit. The processor time tells the same story on a machine
// that other work keeps busy, where the wall clock wanders. Works on the offscreen
// platform too, which exposes a window as soon as it is shown.
inline void PrintShownTimeAndQuit(QCoreApplication& app) {
    new varmelik::bench::FirstExposeClock(app);  // owned by the application
}
