#pragma once

class QApplication;

namespace varmelik {

// The title, icon and fonts every window of the program relies on; call once after the
// application object exists and before any window is built.
void PrepareApplication();

// The program from its first window to its exit status: sets the title, creates the five windows
// in order (the first scans the database, or ends the process with status 1 when it is missing),
// shows the main window and runs the event loop. Returns 0 once the main window is closed or
// "Выход" is chosen.
int RunVarmelikCheats(QApplication& app);

}  // namespace varmelik
