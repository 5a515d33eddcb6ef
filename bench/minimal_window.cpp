// The floor for start-up: the least a Qt Widgets program does to show one empty window. With
// --label it shows one line of text instead, and so loads the font database as every window
// with text must; that run is printed for reference. With --label-sized the line of text sits
// in a window of the main window's size, which costs its first paint as the main window's does.
#include <QApplication>
#include <QLabel>
#include <memory>

#include "shown_clock.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QByteArray option = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const bool sized = option == "--label-sized";
    const bool label = sized || option == "--label";
    const std::unique_ptr<QWidget> window =
        label ? std::make_unique<QLabel>(QStringLiteral("Varmelik Cheats"))
              : std::make_unique<QWidget>();
    if (sized) {
        window->resize(849, 608);  // the main window's client and menu bar
    }
    window->show();
    PrintShownTimeAndQuit(app);
    return app.exec();
}
