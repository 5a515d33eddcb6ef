// A floor for start-up between the one-line window and the program: the main window exactly as
// designed (its form, fonts and welcome text), its list empty, shown; none of the program's own
// work: no database read, no catalogue, no handlers.
#include <QApplication>
#include <QMainWindow>
#include <QTextDocument>
#include <QTextOption>

#include "InfoDialog.h"
#include "Startup.h"
#include "shown_clock.h"
#include "ui_MainWindow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    varmelik::PrepareApplication(QLocale(QLocale::Russian));

    QMainWindow window;
    Ui::MainWindow ui;
    ui.setupUi(&window);
    QTextOption centred(Qt::AlignHCenter);
    centred.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    ui.textView->document()->setDefaultTextOption(centred);
    ui.textView->setPlainText(varmelik::ResourceText(QStringLiteral(":/texts/welcome.txt")));

    window.show();
    PrintShownTimeAndQuit(app);
    return app.exec();
}
