#pragma once

#include <QApplication>

namespace varmelik {

// The program's application object. An exception that escapes an event handler (a slot, a
// rebuild, a paint) is caught where the event loop hands out events: the error box reports it
// and the program goes on with its windows and their data as they are.
class Application final : public QApplication {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Application)
public:
    Application(int& argc, char** argv);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace varmelik
