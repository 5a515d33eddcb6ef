// A floor for start-up between the one-line window and the program: the main window exactly as
// designed (its form and its panes' forms, fonts and the welcome text the reader pane opens on),
// its list empty, shown; none of the window's own work: no database read, no catalogue, no menus.
#include <QApplication>
#include <QMainWindow>

#include "Startup.h"
#include "shown_clock.h"
#include "ui_MainWindow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    varmelik::PrepareApplication(QLocale(QLocale::Russian));

    QMainWindow window;
    Ui::MainWindow ui;
    ui.setupUi(&window);

    window.show();
    PrintShownTimeAndQuit(app);
    return app.exec();
}
