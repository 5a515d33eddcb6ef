// The program's own start-up, reporting when its main window is shown, then ending.
#include <QApplication>

#include "Startup.h"
#include "shown_clock.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    PrintShownTimeAndQuit(app);
    return varmelik::RunVarmelikCheats(app);
}
