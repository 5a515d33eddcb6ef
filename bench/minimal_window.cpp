// The floor for start-up: the least a Qt Widgets program does to show one empty window. With
// --label it shows one line of text instead, and so loads the font database as every window
// with text must; that run is printed for reference.
#include <QApplication>
#include <QLabel>
#include <memory>

#include "shown_clock.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool label = argc > 1 && QByteArray(argv[1]) == "--label";
    const std::unique_ptr<QWidget> window =
        label ? std::make_unique<QLabel>(QStringLiteral("Varmelik Cheats"))
              : std::make_unique<QWidget>();
    window->show();
    PrintShownTimeAndQuit(app);
    return app.exec();
}
