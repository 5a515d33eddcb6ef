// Saves a game as PDF through "Сохранить как PDF…" as a user would, on the database ROOT:
//   print_clock ROOT NAME OUT.pdf
// NAME is the game as the list shows it. Prints the PDF's pages, the milliseconds from the command
// to the file written, and the longest the window went without handling its events meanwhile (a
// timer's longest gap), which is what the user would feel as a freeze.
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "MainWindow.h"
#include "PrintActions.h"
#include "Startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s ROOT NAME OUT.pdf\n", argv[0]);
        return 2;
    }
    varmelik::PrepareApplication(QLocale(QLocale::Russian));
    varmelik::MainWindow window;
    if (window.Open(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    window.show();
    auto* list = window.findChild<QAbstractItemView*>(QStringLiteral("gameList"));
    const QModelIndexList found =
        list->model()->match(list->model()->index(0, 0), Qt::DisplayRole,
                             QString::fromLocal8Bit(argv[2]), 1, Qt::MatchExactly);
    if (found.isEmpty()) {
        std::fprintf(stderr, "no game %s\n", argv[2]);
        return 1;
    }
    list->setCurrentIndex(found.front());
    while (window.EntryTextLoading()) {
        QCoreApplication::processEvents();
    }

    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, &window,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    tick.start();
    const bool written =
        window.findChild<varmelik::PrintActions*>()->WritePdf(QString::fromLocal8Bit(argv[3]));
    const qint64 took = clock.elapsed();
    longestGap = std::max(longestGap, sinceTick.elapsed());
    QFile pdf(QString::fromLocal8Bit(argv[3]));
    if (!written || !pdf.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no PDF written\n");
        return 1;
    }
    // Each page is an object of type /Page (the page tree's is /Pages).
    const qsizetype pages = QString::fromLatin1(pdf.readAll())
                                .count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b")));
    std::printf("%lld pages, %lld ms, window unanswered at most %lld ms\n",
                static_cast<long long>(pages), static_cast<long long>(took),
                static_cast<long long>(longestGap));
    return 0;
}
