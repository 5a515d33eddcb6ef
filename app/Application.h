#pragma once

#include <QApplication>

namespace varmelik {

// The program's application object. Every call of ours that can fail is guarded where it is
// made; notify only keeps a last resort for an exception out of a handler we did not write, which
// Qt does not support: it is logged and shown in the error box, and the program goes on.
class Application final : public QApplication {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Application)
public:
    Application(int& argc, char** argv);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace varmelik
