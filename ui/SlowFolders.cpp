#include "SlowFolders.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTimer>

#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "FileNames.h"
#include "directory.h"

namespace varmelik {
namespace {

// A database is a folder or an archive file. On Windows whatever is there is one of the two.
bool IsFolderOrFile(const QByteArray& path) {
#ifdef _WIN32
    return PathExists(path.toStdString());
#else
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path.toStdString(), error);
    return std::filesystem::is_directory(status) || std::filesystem::is_regular_file(status);
#endif
}

FolderCheck::Probe& ProbeInUse() {
    static FolderCheck::Probe probe = IsFolderOrFile;
    return probe;
}

// While the program waits: Esc gives up, and no other key or click reaches a window.
class WaitingInput final : public QObject {
public:
    bool escaped = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
                if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                    escaped = true;
                }
                return true;
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::Drop:
                return true;
            default:
                // Painting and timers still pass, so the windows redraw and the poll in
                // WaitOrEscape keeps firing.
                return QObject::eventFilter(watched, event);
        }
    }
};

}  // namespace

// Where a check's answer goes: the checker while it lives. The lock keeps the checker from going
// while an answer is being posted to it; Qt drops what was posted to an object that has gone.
struct FolderCheck::Mailbox {
    std::mutex mutex;
    FolderCheck* receiver = nullptr;
};

FolderCheck::FolderCheck(QObject* parent) : QObject(parent), mailbox_(std::make_shared<Mailbox>()) {
    mailbox_->receiver = this;
}

FolderCheck::FolderCheck(QObject* parent, Probe probe) : FolderCheck(parent) {
    probe_ = std::move(probe);
}

FolderCheck::~FolderCheck() {
    const std::lock_guard lock(mailbox_->mutex);
    mailbox_->receiver = nullptr;
}

void FolderCheck::Check(const QByteArray& folder) {
    if (pending_.contains(folder)) {
        return;
    }
    pending_.insert(folder);
    std::thread([mailbox = mailbox_, folder, probe = probe_ ? probe_ : ProbeInUse()] {
        const bool present = probe(folder);
        const std::lock_guard lock(mailbox->mutex);
        if (FolderCheck* receiver = mailbox->receiver) {
            QMetaObject::invokeMethod(
                receiver,
                [receiver, folder, present] {
                    receiver->pending_.remove(folder);
                    emit receiver->Answered(folder, present);
                },
                Qt::QueuedConnection);
        }
    }).detach();
}

void FolderCheck::SetProbeForTesting(Probe probe) {
    ProbeInUse() = probe ? std::move(probe) : IsFolderOrFile;
}

bool detail::WaitOrEscape(const std::function<bool()>& done) {
    WaitingInput input;
    qApp->installEventFilter(&input);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (input.escaped || done()) {
            loop.quit();
        }
    });
    poll.start(20);
    loop.exec();
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(&input);
    // Asked once more, so an answer beats an Esc pressed in the same interval: with Esc at 5 ms
    // and the work done at 12 ms, the tick at 20 ms ends the loop and this returns true.
    return done();
}

}  // namespace varmelik
