#pragma once

class QApplication;

namespace varmelik {

// The program from its first window to its exit status: sets the title, creates the five windows
// in order (the first scans the database, or ends the process with status 1 when it is missing),
// shows the main window and runs the event loop. Returns 0 once the main window is closed or
// "Выход" is chosen.
int RunVarmelikCheats(QApplication& app);

}  // namespace varmelik
