#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <ctime>

// Prints the wall clock, in nanoseconds since the epoch, at the event loop's first pass (which
// comes after the main window was shown), then quits. The benchmark script subtracts the time it
// started the process, so start-up is measured up to the window on screen, not to the exit.
inline void PrintShownTimeAndQuit(QCoreApplication& app) {
    QTimer::singleShot(0, &app, [&app] {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::printf("%lld%09ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
        std::fflush(stdout);
        app.quit();
    });
}
