// Whatever a database folder holds, the program keeps working: each row builds an odd database,
// does what a user would, and checks what must happen. After every row the window is still up,
// the list rows and the path table agree, and the database on disk is unchanged.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "MainWindow.h"
#include "MessageBoxes.h"
#include "SearchPane.h"
#include "Startup.h"
#include "database_builder.h"
#include "gui_support.h"

namespace fs = std::filesystem;
using namespace Qt::StringLiterals;
using varmelik::MainWindow;

namespace {

// What the disk holds, for a byte-for-byte comparison before and after a row.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> items;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(root, error))) {
        return items;
    }
    auto describe = [](const fs::directory_entry& entry) {
        std::error_code ignored;
        const fs::file_status status = entry.symlink_status(ignored);
        if (fs::is_symlink(status)) {
            return "link " + fs::read_symlink(entry.path(), ignored).string();
        }
        if (fs::is_regular_file(status)) {
            std::ifstream in(entry.path(), std::ios::binary);
            return "file " + std::string(std::istreambuf_iterator<char>(in), {});
        }
        return std::string(fs::is_directory(status) ? "folder" : "special");
    };
    items[root.string()] = describe(fs::directory_entry(root));
    for (auto it = fs::recursive_directory_iterator(
             root, fs::directory_options::skip_permission_denied, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        items[it->path().string()] = describe(*it);
    }
    return items;
}

void Write(const std::string& path, std::string_view bytes) {
    varmelik::test_support::WriteBytes(path, bytes);
}

void MakeSocket(const std::string& path) {
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    if (bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        qFatal("cannot bind %s", path.c_str());
    }
    close(sock);  // the socket file stays
}

}  // namespace

// One row's world: the database, the window, and every message box the row caused.
struct Odd : varmelik::test_support::MainWindowFixture {
    std::string root;   // the database folder "files", as bytes
    QStringList boxes;  // texts of the message boxes shown, in order

    void Folder(const std::string& relative) { fs::create_directories(root + "/" + relative); }
    void File(const std::string& relative, std::string_view bytes) {
        const fs::path path = root + "/" + relative;
        fs::create_directories(path.parent_path());
        Write(path.string(), bytes);
    }
    QListView* List() const { return Find<QListView>("gameList"); }
    int Count() const { return List()->model()->rowCount(); }
    // The window on the database.
    using MainWindowFixture::Open;
    // Selects the row whose shown name is `name`; false when it is not listed.
    bool Open(const QString& name) {
        const int row = static_cast<int>(Rows().indexOf(name));
        if (row < 0) {
            return false;
        }
        List()->clearSelection();
        List()->setCurrentIndex(List()->model()->index(row, 0));
        return QTest::qWaitFor([this] { return !window_->EntryTextLoading(); }, 60000);
    }
    void Search(const QString& text) {
        auto* edit = Find<QLineEdit>("searchBox");
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void Rebuild() { Find<varmelik::SearchPane>("listPane")->Search(); }
    bool OpenError() const {
        return !boxes.isEmpty() && boxes.last().startsWith(QStringLiteral("Cannot open file "));
    }
};

// Whether the row itself changes the database while the window is up; a row that does not must
// leave the disk as it found it.
enum class Disk { Unchanged, ChangedByRow };
// Whether the row means anything to root, who reads every folder whatever its permissions.
enum class User { Any, NonRoot };

struct Row {
    const char* name;
    std::function<void(Odd&)> make;    // how the database is made
    std::function<void(Odd&)> act;     // what the user does
    std::function<bool(Odd&)> expect;  // what must happen
    Disk disk = Disk::Unchanged;
    User user = User::Any;
};

const QString kKept = QStringLiteral("kept text");

// Shows a known text first, so a row can tell that a failed open left it alone.
void ShowKept(Odd& odd) {
    odd.File("Games/kept.txt", "kept text");
    odd.Rebuild();
    odd.Open(QStringLiteral("kept.txt"));
}

const std::vector<Row>& Rows() {
    static const std::vector<Row> kRows = {
        // Names.
        {"name not valid UTF-8", [](Odd& o) { o.File("Games/bad\xFF\xFE.txt", "opened"); },
         [](Odd& o) { o.Open(QStringLiteral("bad\u044F\u044E.txt")); },
         [](Odd& o) { return o.Text() == QStringLiteral("opened"); }},
        {"name with a newline", [](Odd& o) { o.File("Games/two\nlines.txt", "opened"); },
         [](Odd& o) { o.Open(QStringLiteral("two\u240Alines.txt")); },
         [](Odd& o) { return o.Text() == QStringLiteral("opened") && o.Count() == 1; }},
        {"name with control characters",
         [](Odd& o) { o.File("Games/tab\there\x1B.txt", "opened"); },
         [](Odd& o) { o.Open(QStringLiteral("tab\u2409here\u241B.txt")); },
         [](Odd& o) { return o.Text() == QStringLiteral("opened"); }},
        {"name of 255 bytes",
         [](Odd& o) { o.File("Games/" + std::string(251, 'n') + ".txt", "opened"); },
         [](Odd& o) { o.Open(QString(251, u'n') + QStringLiteral(".txt")); },
         [](Odd& o) { return o.Text() == QStringLiteral("opened"); }},
        {"names of 2 and 3 bytes",
         [](Odd& o) {
             o.File("Games/ab", "two");
             o.File("Games/abc", "three");
             o.Folder("PC/inside");
         },
         [](Odd&) {}, [](Odd& o) { return o.Rows() == QStringList{u"abc"_s}; }},
        {"Cyrillic name", [](Odd& o) { o.File("Games/Игра.txt", "\xC8\xE3\xF0\xE0"); },
         [](Odd& o) { o.Open(QStringLiteral("Игра.txt")); },
         [](Odd& o) { return o.Text() == QStringLiteral("Игра"); }},

        // Contents.
        {"empty entry", [](Odd& o) { o.File("Games/empty.txt", ""); },
         [](Odd& o) { o.Open(QStringLiteral("empty.txt")); },
         [](Odd& o) { return o.Text().isEmpty() && o.boxes.isEmpty(); }},
        {"only NUL bytes", [](Odd& o) { o.File("Games/nul.txt", std::string(64, '\0')); },
         [](Odd& o) { o.Open(QStringLiteral("nul.txt")); },
         [](Odd& o) { return o.Text().isEmpty(); }},
        {"starts with NUL", [](Odd& o) { o.File("Games/nul.txt", std::string("\0hidden", 7)); },
         [](Odd& o) { o.Open(QStringLiteral("nul.txt")); },
         [](Odd& o) { return o.Text().isEmpty(); }},
        {"binary image",
         [](Odd& o) { o.File("Games/shot.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)); },
         [](Odd& o) { o.Open(QStringLiteral("shot.png")); },
         [](Odd& o) { return o.Text() == QStringLiteral("\u2030PNG\n\u001A"); }},
        {"mixed line ends", [](Odd& o) { o.File("Games/mixed.txt", "a\r\nb\nc\rd\n\re"); },
         [](Odd& o) { o.Open(QStringLiteral("mixed.txt")); },
         [](Odd& o) { return o.Text() == QStringLiteral("a\nb\nc\nd\n\ne"); }},
        // A paragraph is laid out whole, in time linear in its length at best: 20 MiB come as
        // lines, as texts of that size do; one line is tried at 1 MiB.
        {"20 MiB entry",
         [](Odd& o) {
             const std::string line = std::string(98, 'x') + "\r\n";
             std::string text;
             while (text.size() < (20u << 20)) {
                 text += line;
             }
             o.File("Games/huge.txt", text + "end");
         },
         [](Odd& o) { o.Open(QStringLiteral("huge.txt")); },
         [](Odd& o) {
             return o.Text() == QString(98, u'x').append(u'\n').repeated(((20 << 20) + 99) / 100) +
                                    QStringLiteral("end");
         }},
        {"one line of 1 MiB", [](Odd& o) { o.File("Games/line.txt", std::string(1 << 20, 'y')); },
         [](Odd& o) { o.Open(QStringLiteral("line.txt")); },
         [](Odd& o) { return o.Text() == QString(1 << 20, u'y'); }},

        // Kinds of items.
        {"entry that is a folder", [](Odd& o) { o.Folder("Games/folder"); },
         [](Odd& o) {
             ShowKept(o);
             o.Open(QStringLiteral("folder"));
         },
         [](Odd& o) { return o.OpenError() && o.Text() == kKept; }},
        {"entry that is a named pipe",
         [](Odd& o) {
             o.Folder("Games");
             mkfifo((o.root + "/Games/pipe").c_str(), 0644);
         },
         [](Odd& o) {
             ShowKept(o);
             o.Open(QStringLiteral("pipe"));
         },
         [](Odd& o) { return o.OpenError() && o.Text() == kKept; }},
        {"entry that is a socket",
         [](Odd& o) {
             o.Folder("Games");
             MakeSocket(o.root + "/Games/sock");
         },
         [](Odd& o) {
             ShowKept(o);
             o.Open(QStringLiteral("sock"));
         },
         [](Odd& o) { return o.OpenError() && o.Text() == kKept; }},
        {"entry that is a link to a file",
         [](Odd& o) {
             o.File("Games/real.txt", "real");
             fs::create_symlink("real.txt", o.root + "/Games/link.txt");
         },
         [](Odd& o) { o.Open(QStringLiteral("link.txt")); },
         [](Odd& o) { return o.Text() == QStringLiteral("real"); }},
        {"entry that is a dangling link",
         [](Odd& o) {
             o.Folder("Games");
             fs::create_symlink("nowhere.txt", o.root + "/Games/dangling.txt");
         },
         [](Odd& o) {
             ShowKept(o);
             o.Open(QStringLiteral("dangling.txt"));
         },
         [](Odd& o) { return o.OpenError() && o.Text() == kKept; }},
        {"section that is a link to a folder",
         [](Odd& o) {
             o.File("../elsewhere/game.txt", "linked");
             fs::create_directory_symlink("../elsewhere", o.root + "/Linked");
         },
         [](Odd& o) { o.Open(QStringLiteral("game.txt")); },
         [](Odd& o) { return o.Text() == QStringLiteral("linked"); }},
        {"section that is a dangling link",
         [](Odd& o) {
             o.File("Games/game.txt", "x");
             fs::create_directory_symlink("../gone", o.root + "/Dangling");
         },
         [](Odd&) {},
         [](Odd& o) {
             auto* chooser = o.Find<QComboBox>("sectionChooser");
             return chooser->count() == 2 &&
                    o.Rows() == QStringList{u"game.txt"_s};  // and "Все разделы"
         }},
        {"section that cannot be opened",
         [](Odd& o) {
             o.File("Locked/secret.txt", "x");
             o.File("Open/game.txt", "x");
             chmod((o.root + "/Locked").c_str(), 0);
         },
         [](Odd&) {}, [](Odd& o) { return o.Rows() == QStringList{u"game.txt"_s}; },
         Disk::Unchanged, User::NonRoot},

        // The disk changes under the program.
        {"entry deleted before the click", [](Odd& o) { o.File("Games/gone.txt", "x"); },
         [](Odd& o) {
             ShowKept(o);
             fs::remove(o.root + "/Games/gone.txt");
             o.Open(QStringLiteral("gone.txt"));
         },
         [](Odd& o) { return o.OpenError() && o.Text() == kKept; }, Disk::ChangedByRow},
        {"entry renamed before the click", [](Odd& o) { o.File("Games/old.txt", "x"); },
         [](Odd& o) {
             ShowKept(o);
             fs::rename(o.root + "/Games/old.txt", o.root + "/Games/new.txt");
             o.Open(QStringLiteral("old.txt"));
         },
         [](Odd& o) { return o.OpenError() && o.Text() == kKept; }, Disk::ChangedByRow},
        {"entry changed between two clicks",
         [](Odd& o) {
             o.File("Games/a.txt", "before");
             o.File("Games/b.txt", "other");
         },
         [](Odd& o) {
             o.Open(QStringLiteral("a.txt"));
             o.Open(QStringLiteral("b.txt"));
             o.File("Games/a.txt", "after");
             o.Open(QStringLiteral("a.txt"));
         },
         [](Odd& o) { return o.Text() == QStringLiteral("after"); }, Disk::ChangedByRow},

        // Shapes.
        {"root holding only plain files", [](Odd& o) { o.File("readme.txt", "x"); }, [](Odd&) {},
         [](Odd& o) { return o.Count() == 0; }},
        {"root without sections, one added later", [](Odd& o) { o.Folder(""); },
         [](Odd& o) {
             o.File("Late/game.txt", "x");
             o.Rebuild();
         },
         [](Odd& o) {
             auto* chooser = o.Find<QComboBox>("sectionChooser");
             return chooser->count() == 2 && o.Count() == 1;  // and "Все разделы"
         },
         Disk::ChangedByRow},
        {"no entries in any section",
         [](Odd& o) {
             o.Folder("First");
             o.Folder("Second");
         },
         [](Odd&) {}, [](Odd& o) { return o.Count() == 0; }},
        {"150,000 entries",
         [](Odd& o) {
             fs::remove_all(o.root);
             varmelik::test_support::WriteSyntheticDatabase(o.root, {30, 5000, 0});
         },
         [](Odd&) {}, [](Odd& o) { return o.Count() == 150000; }},

        // Search texts are plain text, never a path or a pattern.
        {"search of blanks only",
         [](Odd& o) {
             o.File("Games/one blank.txt", "x");
             o.File("Games/three   blanks.txt", "x");
         },
         [](Odd& o) { o.Search(QStringLiteral("   ")); },
         [](Odd& o) { return o.Rows() == QStringList{u"three   blanks.txt"_s}; }},
        {"search with a slash", [](Odd& o) { o.File("Games/game.txt", "x"); },
         [](Odd& o) { o.Search(QStringLiteral("Games/game")); },
         [](Odd& o) { return o.Count() == 0; }},
        {"search with a backslash",
         [](Odd& o) {
             o.File("Games/back\\slash.txt", "x");
             o.File("Games/plain.txt", "x");
         },
         [](Odd& o) { o.Search(QStringLiteral("\\")); },
         [](Odd& o) { return o.Rows() == QStringList{u"back\\slash.txt"_s}; }},
        {"search with dot dot",
         [](Odd& o) {
             o.File("Games/wait...txt", "x");
             o.File("Games/plain.txt", "x");
         },
         [](Odd& o) { o.Search(QStringLiteral("..")); },
         [](Odd& o) { return o.Rows() == QStringList{u"wait...txt"_s}; }},
        {"search with wildcards",
         [](Odd& o) {
             o.File("Games/what?.txt", "x");
             o.File("Games/star*.txt", "x");
             o.File("Games/plain.txt", "x");
         },
         [](Odd& o) { o.Search(QStringLiteral("?")); },
         [](Odd& o) { return o.Rows() == QStringList{u"what?.txt"_s}; }},
        {"search in Cyrillic",
         [](Odd& o) {
             o.File("Games/Игра.txt", "x");
             o.File("Games/игра.txt", "x");
         },
         [](Odd& o) { o.Search(QStringLiteral("Игр")); },
         [](Odd& o) { return o.Rows() == QStringList{u"Игра.txt"_s}; }},
        {"search of 1,000 characters", [](Odd& o) { o.File("Games/game.txt", "x"); },
         [](Odd& o) { o.Search(QString(1000, u'g')); }, [](Odd& o) { return o.Count() == 0; }},
    };
    return kRows;
}

class OddDatabaseTest final : public QObject {
    Q_OBJECT

    Odd odd_;

private slots:
    void initTestCase() {
        varmelik::PrepareApplication(QLocale(QLocale::Russian));
        // Every message box a row causes is recorded and answered.
        varmelik::SetNextBoxAnswer([this](const QMessageBox& box) { odd_.boxes << box.text(); });
    }

    void oddDatabase_data() {
        QTest::addColumn<int>("row");
        for (size_t i = 0; i < Rows().size(); ++i) {
            QTest::newRow(Rows()[i].name) << static_cast<int>(i);
        }
    }

    void oddDatabase() {
        QFETCH(int, row);
        const Row& test = Rows()[static_cast<size_t>(row)];
        if (geteuid() == 0 && test.user == User::NonRoot) {
            // catalogue_tests covers it in a process that has given up root.
            QSKIP("root reads every folder");
        }
        odd_.Prepare();
        odd_.root = QFile::encodeName(odd_.Root()).toStdString();
        odd_.boxes.clear();
        odd_.Folder("");
        test.make(odd_);
        const auto before = Snapshot(odd_.root);

        const MainWindow& window = odd_.Open();
        test.act(odd_);
        const bool expected = test.expect(odd_);
        const auto after = Snapshot(odd_.root);

        QVERIFY2(expected, qPrintable(odd_.boxes.join(u'|')));
        QVERIFY(window.isVisible());
        const auto& paths = window.Entries().EntryPaths();
        const auto& games = window.Games();
        QCOMPARE(games.rowCount(), window.Entries().EntryCount());
        for (size_t i = 0; i < static_cast<size_t>(games.rowCount()); ++i) {
            // The path is the section, a separator and the name. (Joining "/" and the name into
            // one string draws a false -Wrestrict from GCC 12 at -O3.)
            const std::string path = paths[i];
            const std::string_view name = games.Name(i);
            QVERIFY(path.size() > name.size() && path.ends_with(name) &&
                    path[path.size() - name.size() - 1] == '/');
        }
        // What the row itself changed on disk is part of how the database was made.
        if (test.disk == Disk::Unchanged) {
            // kept.txt, written by ShowKept, is the only file a row may add.
            auto added = after;
            added.erase(odd_.root + "/Games/kept.txt");
            QVERIFY(added == before);
        }
    }

    void cleanup() {
        chmod((odd_.root + "/Locked").c_str(), 0755);  // so the folder can be removed
        odd_.Finish();
    }

    void rootRemovedOrReplacedBetweenRebuilds_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("deleted") << "delete";
        QTest::newRow("replaced by a file") << "replace";
    }

    // The process must end with status 1, so the window runs in a child process.
    void rootRemovedOrReplacedBetweenRebuilds() {
        QFETCH(QString, how);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("files/Games")));
        QProcess child;
        child.setWorkingDirectory(dir.path());
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--lose-root"), how});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(),
                 QStringLiteral("Невозможно открыть папку files"));
    }

    void cleanupTestCase() {
        varmelik::SetNextBoxAnswer({});
        QCOMPARE(varmelik::test_support::VisibleTopLevels(), 0);
    }
};

namespace {

// The child of rootRemovedOrReplacedBetweenRebuilds: the program as main() runs it on "files";
// once its window is up, "files" goes and the search button is pressed. Prints the message it
// was shown; the event loop's status is the program's.
int LoseRoot(QApplication& app, const QString& how) {
    // The window is left in this run's settings, not in the next one's.
    const varmelik::test_support::OwnSettings settings;
    QTimer::singleShot(0, [how] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* main = qobject_cast<MainWindow*>(widget)) {
                fs::remove_all("files");
                if (how == QLatin1String("replace")) {
                    Write("files", "now a file");
                }
                varmelik::SetNextBoxAnswer(
                    [](const QMessageBox& box) { QTextStream(stdout) << box.text() << Qt::endl; });
                QTest::mouseClick(varmelik::test_support::Child<QPushButton>(main, "searchButton"),
                                  Qt::LeftButton);
            }
        }
    });
    QLocale::setDefault(QLocale(QLocale::Russian));
    return varmelik::RunVarmelikCheats(app);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--lose-root") {
        return LoseRoot(app, QString::fromLocal8Bit(argv[2]));
    }
    OddDatabaseTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "odd_database_test.moc"
