#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <string>

class QApplication;
class QLocale;

namespace varmelik {

// The title, icon, fonts and interface language every window of the program relies on; call
// after the application object exists and before any window is built. The interface is English
// for an English `interfaceLocale` and Russian for any language it is not translated into.
void PrepareApplication(const QLocale& interfaceLocale);

// What the command line asks for.
struct StartupChoice {
    enum class Action {
        Run,    // open the database at `root`
        Print,  // print `text` on standard output (help, version) and end with status 0
        Refuse  // print `text` on standard error (a usage error) and end with status 2
    };
    Action action = Action::Run;
    std::string root;   // the database folder, as bytes for the file system
    std::string label;  // how the message about an unopenable database names it (UTF-8)
    QByteArray named;   // the FOLDER given, made absolute; empty when none was
    QString text;
};

// Reads `varmelik-cheats [FOLDER]`. `arguments` are the words after the program's name as the
// system passed them: on Linux a folder's name is any bytes, so it must not go through a QString.
// With no FOLDER the database is "files" in the working directory. FOLDER is the database
// itself, or the folder holding it when it has a sub-folder "files", or an archive file, which
// opening reads as a folder; a relative FOLDER is taken from `cwd` (bytes; empty leaves it
// relative). A FOLDER that cannot be opened is still the
// choice: opening it shows the message naming it.
StartupChoice ResolveDatabase(const QList<QByteArray>& arguments, const std::string& cwd);

// The program from its first window to its exit status: reads the command line (see
// ResolveDatabase), builds the main window and opens the database in it; one that cannot be
// opened is reported and the status is 1. Otherwise shows the main window and runs the event
// loop until it is closed, or with status 1 once the database is lost while running.
// The interface speaks the default locale's language: the system's, unless QLocale::setDefault
// chose another. Returns the event loop's status: 0 once the main window is closed or "Выход" is
// chosen.
int RunVarmelikCheats(QApplication& app, const QList<QByteArray>& arguments = {});

}  // namespace varmelik
