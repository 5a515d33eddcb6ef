#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTreeView>
#include <QtTest>

#include <memory>
#include <string>

#include "DatabaseFolder.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "Startup.h"
#include "archive_maker.h"
#include "build_settings.h"
#include "database_builder.h"
#include "gui_support.h"
#include "temp_folder.h"
#include "text_encoding.h"

using varmelik::MainWindow;
using varmelik::StartupChoice;
using Action = varmelik::StartupChoice::Action;
using namespace Qt::StringLiterals;

// Lets Action be the type of a test data column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Action)

namespace {

// Latin-1 "café" as the bytes of a folder name: not valid UTF-8.
constexpr char kNotUtf8[] = "caf\xE9";

// Three databases and the things that are not one, side by side in `root`, with names like the
// real ones (brackets, commas, apostrophes, a star, Cyrillic). `elsewhere` holds no "files", so a
// program started there finds only what its command line names.
void WriteDatabases(const std::string& root) {
    using varmelik::test_support::MakeFolder;
    using varmelik::test_support::WriteBytes;
    MakeFolder(root + "/elsewhere");
    for (const char* folder :
         {"/db", "/db/PC (Русский)", "/db/PS2 (English)", "/parent", "/parent/files",
          "/parent/files/GBA (English)", "/parent/.git", "/-dash", "/-dash/PC (English)",
          "/sectioned", "/sectioned/files", "/sectioned/PC (English)"}) {
        MakeFolder(root + folder);
    }
    WriteBytes(root + "/db/PC (Русский)/Baldur's Gate [v1.3], ☆.txt", "\xCA\xEE\xE4\r\n");
    WriteBytes(root + "/db/PC (Русский)/Doom II.txt", "IDDQD\r\n");
    WriteBytes(root + "/db/PS2 (English)/Ico.txt", "none");
    WriteBytes(root + "/parent/files/GBA (English)/Metroid Fusion.txt", "none");
    WriteBytes(root + "/parent/readme.txt", "not a section: the database is files");
    WriteBytes(root + "/-dash/PC (English)/Quake.txt", "god");
    // A database one of whose sections happens to be called "files".
    WriteBytes(root + "/sectioned/files/Doom.txt", "IDKFA");
    WriteBytes(root + "/sectioned/PC (English)/Quake.txt", "god");
    const std::string odd = root + "/" + kNotUtf8;
    MakeFolder(odd);
    MakeFolder(odd + "/Dendy (Русский)");
    WriteBytes(odd + "/Dendy (Русский)/Contra.txt", "30 lives");
    WriteBytes(root + "/plain.txt", "a file, not a folder");
    // Two of them again as archives: db's sections at the top, parent's "files" inside.
    using varmelik::test_support::ArchiveKind;
    using varmelik::test_support::FilesOfFolder;
    varmelik::test_support::WriteArchive(root + "/db.zip", ArchiveKind::Zip,
                                         FilesOfFolder(root + "/db"));
    varmelik::test_support::WriteArchive(root + "/parent.tar.gz", ArchiveKind::TarGz,
                                         FilesOfFolder(root + "/parent/files", "files"));
}

// Copies byte for byte, so a name that is not UTF-8 survives; a detour through QString would
// replace the odd byte.
QByteArray Bytes(const std::string& text) {
    return QByteArray::fromStdString(text);
}

// "{tmp}" in a row stands for the test's temporary folder.
QByteArray Expand(QByteArray text, const std::string& tmp) {
    // The tables cannot hold the real path: a _data function runs before init has made the folder
    // for its rows. The text is a copy, so the row's own value keeps its placeholder.
    return text.replace("{tmp}", Bytes(tmp));
}

// The same for each word of a command line. The list is taken by value and changed in place.
QList<QByteArray> Expand(QList<QByteArray> words, const std::string& tmp) {
    for (QByteArray& word : words) {
        word = Expand(word, tmp);
    }
    return words;
}

// The database's sections and games as the window lists them; the chooser's first item,
// "Все разделы", is the window's own.
QString ListedBy(const MainWindow& window) {
    // Looked up by object name below the window, so it works for a window made by a test as well
    // as for one the program made itself.
    const auto* chooser = varmelik::test_support::Child<QComboBox>(&window, "sectionChooser");
    QStringList sections;
    for (int i = 1; i < chooser->count(); ++i) {  // after "Все разделы"
        sections << chooser->itemText(i);
    }
    // For /parent/files this gives "GBA (English); Metroid Fusion.txt". Tests in this process
    // compare the string as it is; a child prints it, and there the table writes it as a pattern
    // with the bars, dots and brackets escaped.
    return sections.join(u'|') + QStringLiteral("; ") +
           varmelik::test_support::ListedRows(window).join(u'|');
}

// The items of the text view's context menu, which Qt builds, as the user reads them.
QString TextMenuItems(const MainWindow& window) {
    // The caller owns the menu that Qt builds here, hence the unique_ptr. It is never shown, so it
    // adds nothing to the count of visible windows.
    const std::unique_ptr<QMenu> menu(
        varmelik::test_support::Child<QPlainTextEdit>(&window, "textView")
            ->createStandardContextMenu());
    QStringList items;
    for (const QAction* item : menu->actions()) {
        if (!item->isSeparator()) {
            // Qt puts the shortcut after a tab in the same text: "&Copy", a tab and "Ctrl+C"
            // become "&Copy". The ampersand of the mnemonic stays, and the tables spell it out.
            items << item->text().section(u'\t', 0, 0);  // without its shortcut
        }
    }
    return items.join(u", ");
}

// Keeps the order of the list it is given, and the ampersands too; the expected texts depend on
// both.
QString ButtonTexts(const QList<QAbstractButton*>& buttons) {
    QStringList texts;
    for (const QAbstractButton* button : buttons) {
        texts << button->text();
    }
    return texts.join(u", ");
}

}  // namespace

class CommandLineTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<varmelik::test_support::TempFolder> tmp_;

private slots:
    // Sets the language for this process alone; a child works out its own from its environment.
    void initTestCase() { varmelik::PrepareApplication(QLocale(QLocale::Russian)); }

    void init() {
        tmp_ = std::make_unique<varmelik::test_support::TempFolder>();
        WriteDatabases(tmp_->path());
    }

    // The windows that tests open are locals and gone by now, so any window still visible was left
    // behind by the code under test.
    void cleanup() {
        QCOMPARE(varmelik::test_support::VisibleTopLevels(), 0);
        tmp_.reset();
    }

    void foldersResolveToTheirDatabase_data() {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<QByteArray>("cwd");
        QTest::addColumn<QByteArray>("root");
        QTest::addColumn<QByteArray>("label");
        QTest::addColumn<QString>("listed");  // sections; rows (empty: the root is not opened)
        const QString db = QStringLiteral(
            "PC (Русский)|PS2 (English); Baldur's Gate [v1.3], ☆.txt|Doom II.txt|Ico.txt");
        QTest::newRow("none: files in the working directory")
            << QList<QByteArray>{} << QByteArray("{tmp}") << QByteArray("files")
            << QByteArray("files") << QString();
        QTest::newRow("database folder, absolute")
            << QList<QByteArray>{"{tmp}/db"} << QByteArray("{tmp}/elsewhere")
            << QByteArray("{tmp}/db") << QByteArray("{tmp}/db") << db;
        QTest::newRow("parent of files, absolute")
            << QList<QByteArray>{"{tmp}/parent"} << QByteArray("{tmp}/elsewhere")
            << QByteArray("{tmp}/parent/files") << QByteArray("{tmp}/parent/files")
            << QStringLiteral("GBA (English); Metroid Fusion.txt");
        QTest::newRow("database with a section named files")
            << QList<QByteArray>{"{tmp}/sectioned"} << QByteArray("{tmp}/elsewhere")
            << QByteArray("{tmp}/sectioned") << QByteArray("{tmp}/sectioned")
            << QStringLiteral("files|PC (English); Doom.txt|Quake.txt");
        QTest::newRow("database folder, relative")
            << QList<QByteArray>{"../db"} << QByteArray("{tmp}/elsewhere")
            << QByteArray("{tmp}/elsewhere/../db") << QByteArray("../db") << db;
        QTest::newRow("parent of files, relative, trailing slash")
            << QList<QByteArray>{"parent/"} << QByteArray("{tmp}")
            << QByteArray("{tmp}/parent/files") << QByteArray("parent/files")
            << QStringLiteral("GBA (English); Metroid Fusion.txt");
        QTest::newRow("relative with no working directory known stays relative")
            << QList<QByteArray>{"db"} << QByteArray() << QByteArray("db") << QByteArray("db")
            << QString();
        QTest::newRow("name that is not UTF-8")
            << QList<QByteArray>{QByteArray("{tmp}/") + kNotUtf8} << QByteArray("{tmp}/elsewhere")
            << QByteArray("{tmp}/") + kNotUtf8 << QByteArray("{tmp}/caf\u0439")
            << QStringLiteral("Dendy (Русский); Contra.txt");
        QTest::newRow("name starting with a dash, after --")
            << QList<QByteArray>{"--", "-dash"} << QByteArray("{tmp}") << QByteArray("{tmp}/-dash")
            << QByteArray("-dash") << QStringLiteral("PC (English); Quake.txt");
        QTest::newRow("archive") << QList<QByteArray>{"{tmp}/db.zip"}
                                 << QByteArray("{tmp}/elsewhere") << QByteArray("{tmp}/db.zip")
                                 << QByteArray("{tmp}/db.zip") << db;
        QTest::newRow("archive holding files, relative")
            << QList<QByteArray>{"../parent.tar.gz"} << QByteArray("{tmp}/elsewhere")
            << QByteArray("{tmp}/elsewhere/../parent.tar.gz") << QByteArray("../parent.tar.gz")
            << QStringLiteral("GBA (English); Metroid Fusion.txt");
        // These two are chosen all the same: opening them shows the message (see the next test).
        QTest::newRow("missing folder")
            << QList<QByteArray>{"missing"} << QByteArray("{tmp}") << QByteArray("{tmp}/missing")
            << QByteArray("missing") << QString();
        QTest::newRow("a file instead of a folder")
            << QList<QByteArray>{"{tmp}/plain.txt"} << QByteArray("{tmp}")
            << QByteArray("{tmp}/plain.txt") << QByteArray("{tmp}/plain.txt") << QString();
    }

    // The window built on the chosen root lists exactly that database.
    void foldersResolveToTheirDatabase() {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(QByteArray, cwd);
        QFETCH(QByteArray, root);
        QFETCH(QByteArray, label);
        QFETCH(QString, listed);
        const std::string& tmp = tmp_->path();
        // Only decides what to do. A missing folder still gives Run, and the failure comes when
        // the window tries to open it.
        const StartupChoice choice =
            varmelik::ResolveDatabase(Expand(arguments, tmp), Expand(cwd, tmp).toStdString());
        QCOMPARE(choice.action, Action::Run);
        using varmelik::test_support::WithSlashes;
        QCOMPARE(WithSlashes(Bytes(choice.root)), WithSlashes(Expand(root, tmp)));
        QCOMPARE(WithSlashes(Bytes(choice.label)), WithSlashes(Expand(label, tmp)));
        // An empty listing marks the rows whose root is relative to an unknown place, missing or
        // not a folder; for them the decision alone is checked.
        if (!listed.isEmpty()) {
            MainWindow window;
            // A true result from Open is the failure, hence the negation.
            QVERIFY(!window.Open(choice.root, choice.label));
            QCOMPARE(ListedBy(window), listed);
        }
    }

    void optionsAreAnsweredWithoutADatabase_data() {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<Action>("action");
        // As these are patterns, the version number is escaped: a bare dot in it would match any
        // character.
        QTest::addColumn<QString>("text");  // a pattern for the whole text
        QTest::newRow("--version")
            << QList<QByteArray>{"--version"} << Action::Print
            << u"Varmelik Cheats "_s +
                   QRegularExpression::escape(QString::fromUtf8(varmelik::kVersion)) + u"\n"_s;
        // The folder before it changes nothing: the option is answered and no database is chosen.
        QTest::newRow("-v, after a folder")
            << QList<QByteArray>{"db", "-v"} << Action::Print
            << u"Varmelik Cheats "_s +
                   QRegularExpression::escape(QString::fromUtf8(varmelik::kVersion)) + u"\n"_s;
        // The program's name is left open as \S+ here, because this process is the test and not
        // the installed program. The child test below is strict about it.
        QTest::newRow("--help") << QList<QByteArray>{"--help"} << Action::Print
                                << QStringLiteral(
                                       "Usage: \\S+ \\[options\\] \\[FOLDER\\]\n"
                                       ".*--version.*FOLDER +The database folder.*\n");
        // A usable folder in the same command line does not rescue an option the parser does not
        // know.
        QTest::newRow("unknown option")
            << QList<QByteArray>{"--frobnicate", "db"} << Action::Refuse
            << QStringLiteral("varmelik-cheats: Unknown option 'frobnicate'\\.");
        // Both names exist as folders under the working directory, so it is their number that is
        // refused.
        QTest::newRow("two folders") << QList<QByteArray>{"db", "parent"} << Action::Refuse
                                     << QStringLiteral("varmelik-cheats: only one FOLDER.*");
    }

    void optionsAreAnsweredWithoutADatabase() {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(Action, action);
        QFETCH(QString, text);
        // The words go in without Expand, since no row here contains {tmp}.
        const StartupChoice choice = varmelik::ResolveDatabase(arguments, tmp_->path());
        QCOMPARE(choice.action, action);
        // The anchored pattern has to cover the whole text, so stray output before or after it
        // fails. The option lets ".*" run across the line breaks of the help.
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(text),
                                         QRegularExpression::DotMatchesEverythingOption);
        QVERIFY2(pattern.match(choice.text).hasMatch(), qPrintable(choice.text));
    }

    // Qt's own texts in the windows (standard buttons, the text view's context menu, the folder
    // dialog Qt draws where the system has none, down to the type it gives a folder, which Qt's
    // Russian translation lacks) speak the interface's language, from Qt's translations; the
    // command line speaks English in every language, though its parser's texts are Qt's too.
    void qtTextsFollowTheInterfaceButNotTheCommandLine_data() {
        QTest::addColumn<QLocale>("language");
        // box; text view's menu; folder dialog's buttons; its column of types, a folder's type
        QTest::addColumn<QString>("qtTexts");
        const QString russian =
            QStringLiteral("OK; &Копировать, Выделить всё; &Выбрать, Отмена; Тип, Папка");
        QTest::newRow("Russian") << QLocale(QLocale::Russian) << russian;
        QTest::newRow("English") << QLocale(QLocale::English)
                                 << QStringLiteral(
                                        "OK; &Copy, Select All; &Choose, Cancel; Type, Folder");
        QTest::newRow("a language not translated into: Russian, Qt's texts too")
            << QLocale(QLocale::German) << russian;
    }

    void qtTextsFollowTheInterfaceButNotTheCommandLine() {
        QFETCH(QLocale, language);
        QFETCH(QString, qtTexts);
        const auto russianAgain =
            qScopeGuard([] { varmelik::PrepareApplication(QLocale(QLocale::Russian)); });
        varmelik::PrepareApplication(language);

        QString box;
        varmelik::SetNextBoxAnswer(
            [&box](const QMessageBox& shown) { box = ButtonTexts(shown.buttons()); });
        const auto showAgain = qScopeGuard([] { varmelik::SetNextBoxAnswer({}); });
        varmelik::ShowTitledBox(nullptr, QMessageBox::Information, QStringLiteral("text"));
        MainWindow window;
        QVERIFY(!window.Open(tmp_->path() + "/db", "db"));
        QFileDialog folders;
        folders.setOption(QFileDialog::DontUseNativeDialog);
        folders.setFileMode(QFileDialog::Directory);
        const QString db = QString::fromStdString(tmp_->path() + "/db");
        folders.setDirectory(QString::fromStdString(tmp_->path()));
        const auto* files = folders.findChild<QFileSystemModel*>();
        QVERIFY(files != nullptr);
        const auto shown = [&] {
            QString texts = box + u"; "_s + TextMenuItems(window) + u"; "_s +
                            ButtonTexts(folders.findChild<QDialogButtonBox*>()->buttons()) +
                            u"; "_s + files->headerData(2, Qt::Horizontal).toString();
#ifndef _WIN32
            texts += u", "_s + files->index(db, 2).data().toString();
#endif
            return texts;
        };
#ifdef _WIN32
        // Windows names a folder's type itself, in its own language ("File Folder").
        qtTexts = qtTexts.section(u", "_s, 0, -2);
#endif
        // The type comes from the thread that reads the folder.
        QTRY_COMPARE(shown(), qtTexts);

        const QString help = varmelik::ResolveDatabase({"--help"}, tmp_->path()).text;
        for (const QString& english :
             {u"Usage: "_s, u"Options:"_s, u"Displays help on commandline options."_s,
              u"Displays version information."_s, u"Arguments:"_s}) {
            QVERIFY2(help.contains(english), qPrintable(help));
        }
        QCOMPARE(varmelik::ResolveDatabase({"--frobnicate"}, tmp_->path()).text,
                 u"varmelik-cheats: Unknown option 'frobnicate'."_s);
        QCOMPARE(varmelik::ResolveDatabase({"--frobnicate", "--frob"}, tmp_->path()).text,
                 u"varmelik-cheats: Unknown options: frobnicate, frob."_s);
    }

    // Without it Qt warns on standard error, which the rows read. Empty when it cannot be made
    // private to its owner, as Qt requires.
    std::string MakeRuntimeFolder() {
        std::string runtime = tmp_->path() + "/runtime";
        varmelik::test_support::MakeFolder(runtime);
        // Read, write and enter for the owner and nothing for anyone else. The empty result is the
        // caller's to check: both tests stop on it before starting a child.
        if (!QFile::setPermissions(QString::fromStdString(runtime),
                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            return {};
        }
        return runtime;
    }

    // The test's own environment, but for the language: `lang` alone chooses it, as on a system
    // where LANG is the only locale variable set.
    static QProcessEnvironment ChildEnvironment(const std::string& runtime, const QString& lang) {
        // Starts from a full copy, so whatever else the test was run with, such as the choice of
        // Qt's platform plugin, reaches the child as well.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime));
        // The window is left in the test's settings, not in the tester's own.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           QString::fromStdString(runtime + "/config"));
        // LC_ALL and LC_MESSAGES outrank LANG, and LANGUAGE can outrank all three for messages. If
        // one of them were left from the tester's session, the row's language would have no
        // effect.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) {
            environment.remove(QString::fromLatin1(name));
        }
        environment.insert(QStringLiteral("LANG"), lang);
        return environment;
    }

    void theProgramInAChildProcess_data() {
        QTest::addColumn<QString>("child");  // "program": the installed program's own binary
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");  // patterns for the whole of each stream
        QTest::addColumn<QString>("err");  // Qt's own warnings may go there while windows are up
        const QString anything = QStringLiteral(".*");
        const QString dbListed = QStringLiteral(
            "PC \\(Русский\\)\\|PS2 \\(English\\); Baldur's Gate \\[v1\\.3\\], ☆\\.txt\\|Doom "
            "II\\.txt\\|Ico\\.txt");
        const QString db = dbListed + u"; tip {tmp}/db; shown 1; recent {tmp}/db\n"_s;
        // The system's language is Russian here, and so is Qt's translation: the help stays
        // English.
        QTest::newRow("--help") << "program" << QList<QByteArray>{"--help"} << 0
                                << QStringLiteral(
                                       "Usage: \\S*varmelik-cheats \\[options\\] "
                                       "\\[FOLDER\\]\n.*Options:\n.*Displays help on "
                                       "commandline options\\..*Arguments:\n.*FOLDER.*")
                                << QString();
        QTest::newRow("--version")
            << "program" << QList<QByteArray>{"--version"} << 0
            << u"Varmelik Cheats "_s +
                   QRegularExpression::escape(QString::fromUtf8(varmelik::kVersion)) + u"\n"_s
            << QString();
        // Standard error is no terminal here, as when started from a desktop entry: the same
        // words go there and into a box.
        QTest::newRow("unknown option")
            << "answer" << QList<QByteArray>{"--frobnicate"} << 2
            << QStringLiteral(
                   "varmelik-cheats: Unknown option 'frobnicate'\\.; Varmelik Cheats; "
                   "shown 0\n")
            << QStringLiteral("varmelik-cheats: Unknown option 'frobnicate'\\.\n");
        QTest::newRow("database folder")
            << "list" << QList<QByteArray>{"{tmp}/db"} << 0 << db << anything;
        QTest::newRow("parent of files, relative")
            << "list" << QList<QByteArray>{"../parent"} << 0
            << QStringLiteral(
                   "GBA \\(English\\); Metroid Fusion\\.txt; tip {tmp}/parent/files; "
                   "shown 1; recent {tmp}/parent\n")
            << anything;
        QTest::newRow("name that is not UTF-8")
            << "list" << QList<QByteArray>{QByteArray("{tmp}/") + kNotUtf8} << 0
            << QStringLiteral(
                   "Dendy \\(Русский\\); Contra\\.txt; tip {tmp}/caf\u0439; shown 1; recent "
                   "{tmp}/caf\u0439\n")
            << anything;
        // An archive as a file manager hands it over, and remembered as a folder would be.
        QTest::newRow("archive") << "list" << QList<QByteArray>{"{tmp}/db.zip"} << 0
                                 << dbListed +
                                        u"; tip {tmp}/db\\.zip; shown 1; recent {tmp}/db\\.zip\n"_s
                                 << anything;
        // Said once, over the window, however many changes are lost.
        QTest::newRow("settings that cannot be written")
            << "settings" << QList<QByteArray>{"{tmp}/db"} << 0
            << QStringLiteral(
                   "Настройки не сохраняются: файл [^;\n]*Varmelik Cheats\\.ini недоступен для "
                   "записи\\.[^;\n]*; Varmelik Cheats; shown 1\n")
            << anything;
        QTest::newRow("the event loop's status is the program's")
            << "exit 3" << QList<QByteArray>{"{tmp}/db"} << 3 << db << anything;
        QTest::newRow("none, and no files here")
            << "answer" << QList<QByteArray>{} << 1
            << QStringLiteral("Невозможно открыть папку files; Varmelik Cheats; shown 0\n")
            << anything;
        QTest::newRow("missing folder")
            << "answer" << QList<QByteArray>{"../missing"} << 1
            << QStringLiteral("Невозможно открыть папку \\.\\./missing; Varmelik Cheats; shown 0\n")
            << anything;
        // A file is read as an archive, and one that is none says so.
        QTest::newRow("a file that is no archive")
            << "answer" << QList<QByteArray>{"{tmp}/plain.txt"} << 1
            << QStringLiteral(
                   "Файл {tmp}/plain\\.txt — не архив zip, 7z или tar\\.; Varmelik Cheats; shown "
                   "0\n")
            << anything;
        QTest::newRow("missing folder that is not UTF-8")
            << "answer" << QList<QByteArray>{QByteArray("{tmp}/missing ") + kNotUtf8} << 1
            << QStringLiteral(
                   "Невозможно открыть папку {tmp}/missing caf\u0439; Varmelik Cheats; shown 0\n")
            << anything;
    }

    // Started from a folder that holds no database, as a file manager would start it. The real
    // program answers the rows that show no window; the rows that do run this test's own binary
    // (see RunChild), which plays the user.
    void theProgramInAChildProcess() {
#ifdef _WIN32
        QSKIP(
            "A Windows program has no standard streams to read; the Windows program tests "
            "check its boxes and exit status from outside.");
#endif
        QFETCH(QString, child);
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const std::string& tmp = tmp_->path();
        // Possible only now, since init has made the folder for this row.
        arguments = Expand(arguments, tmp);
        QProcess process;
        process.setWorkingDirectory(QString::fromStdString(tmp + "/elsewhere"));
        const std::string runtime = MakeRuntimeFolder();
        QVERIFY(!runtime.empty());
        // The rows expect Russian in this locale, and its UTF-8 encoding lets Cyrillic names pass
        // through unharmed.
        process.setProcessEnvironment(ChildEnvironment(runtime, QStringLiteral("C.UTF-8")));
        // The rows for the real program carry nothing but plain options, so their words can go in
        // without any encoding.
        if (child == QLatin1String("program")) {
            QStringList words;
            for (const QByteArray& word : arguments) {
                words << QString::fromUtf8(word);
            }
            process.start(QStringLiteral(VARMELIK_PROGRAM), words);
        } else {
            // QProcess passes words as UTF-8: any other bytes travel percent-encoded.
            QStringList words{QStringLiteral("--child"), child};
            for (const QByteArray& word : arguments) {
                // "caf" with the byte E9 becomes "caf%E9", which is plain ASCII and the same in
                // UTF-8. main turns it back into the original bytes.
                words << QString::fromLatin1(word.toPercentEncoding());
            }
            process.start(QCoreApplication::applicationFilePath(), words);
        }
        // Also false when the child could not be started at all. The limit is 30 seconds, so a
        // child that waits for a user fails the row instead of hanging the run.
        QVERIFY(process.waitForFinished(30000));
        // Comes before the exit code is looked at, because the code means nothing after a crash.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // Both streams are read before anything about them is compared; QProcess keeps them apart
        // by default.
        const QString printed = QString::fromUtf8(process.readAllStandardOutput());
        const QString complaint = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitCode(), status);
        // The path may contain characters that mean something in a pattern, such as a dot, and has
        // to match literally.
        const QString escapedTmp = QRegularExpression::escape(QString::fromStdString(tmp));
        // The pattern is taken by value because the placeholder is replaced in it. It has to cover
        // the whole stream, so additional lines are an error except where a row allows anything.
        const auto matches = [&escapedTmp](QString pattern, const QString& text) {
            pattern.replace(QStringLiteral("{tmp}"), escapedTmp);
            return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                      QRegularExpression::DotMatchesEverythingOption)
                .match(text)
                .hasMatch();
        };
        QVERIFY2(matches(out, printed), qPrintable(printed));
        QVERIFY2(matches(err, complaint), qPrintable(complaint));
    }

    // The program as started on a system whose language is `lang`: its menus and controls
    // ("interface" prints them), and the box that a folder it cannot open brings.
    void interfaceFollowsTheSystemLanguage_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("box");
        const QString russian = QStringLiteral(
            "Файл: Открыть папку…, Открыть архив…, Недавние, Печать…, Предварительный просмотр…, "
            "Сохранить как PDF…, Свернуть, Выход; "
            "Избранное: Добавить в избранное, Пусто; "
            "Вид: Тёмная тема, Увеличить, Уменьшить, Обычный размер, Коды списком, "
            "Поверх всех окон, Только текст; "
            "Переход: Назад, Вперёд; "
            "Справка: Сайт программы, Благодарности, Внимание!, История версий, О программе; "
            "Разделы: | Поиск: | С учётом регистра | Все разделы | Искать (Enter) | "
            "Очистить поиск (Esc) | Найти: | Во всех играх | Показать текст | Чит | Код; "
            "&Копировать, Выделить всё\n");
        const QString cannotOpen =
            QStringLiteral("Невозможно открыть папку ../missing; Varmelik Cheats; shown 0\n");
        QTest::newRow("en_US.UTF-8")
            << u"en_US.UTF-8"_s
            << QStringLiteral(
                   "File: Open Folder…, Open archive…, Recent, Print…, Print preview…, "
                   "Save as PDF…, Minimize, Exit; "
                   "Favorites: Add to favorites, Empty; "
                   "View: Dark theme, Zoom in, Zoom out, Actual size, Codes as a list, "
                   "Always on top, Text only; "
                   "Go: Back, Forward; "
                   "Help: Program Website, Credits, Attention!, Version History, About; "
                   "Section: | Name: | Case-sensitive | All sections | Start search (Enter) | "
                   "Clear search (Esc) | Find: | In all games | Show the text | Cheat | Code; "
                   "&Copy, Select All\n")
            << QStringLiteral("Cannot open folder ../missing; Varmelik Cheats; shown 0\n");
        QTest::newRow("ru_RU.UTF-8") << u"ru_RU.UTF-8"_s << russian << cannotOpen;
        QTest::newRow("C.UTF-8, as today") << u"C.UTF-8"_s << russian << cannotOpen;
        QTest::newRow("a language not translated into")
            << u"de_DE.UTF-8"_s << russian << cannotOpen;
    }

    void interfaceFollowsTheSystemLanguage() {
#ifdef _WIN32
        QSKIP("Windows takes its language from the user's settings, not from LANG.");
#endif
        QFETCH(QString, lang);
        QFETCH(QString, interface);
        QFETCH(QString, box);
        const std::string runtime = MakeRuntimeFolder();
        QVERIFY(!runtime.empty());
        // Starts one child in the row's language and returns all it printed. The folder is not
        // percent-encoded here although main decodes it, so its path must not contain a percent
        // sign.
        const auto run = [&](const QString& how, const QByteArray& folder) {
            QProcess process;
            process.setWorkingDirectory(QString::fromStdString(tmp_->path() + "/elsewhere"));
            process.setProcessEnvironment(ChildEnvironment(runtime, lang));
            process.start(
                QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), how, QString::fromUtf8(Expand(folder, tmp_->path()))});
            process.waitForFinished(30000);
            return QString::fromUtf8(process.readAllStandardOutput());
        };
        // Two children are needed, since one start gives either a window or the box: an existing
        // database brings the menus, a missing folder the message.
        QCOMPARE(run(u"interface"_s, "{tmp}/db"), interface);
        QCOMPARE(run(u"answer"_s, "../missing"), box);
    }
};

namespace {

// The menus with their items, then the controls' texts and the text view's context menu, as the
// user sees them.
QString InterfaceTexts(const MainWindow& main) {
    QStringList menus;
    for (const QAction* menu : main.menuBar()->actions()) {
        QStringList items;
        for (const QAction* item : menu->menu()->actions()) {
            if (!item->isSeparator()) {
                items << varmelik::test_support::WithoutMnemonic(item->text());
            }
        }
        menus << varmelik::test_support::WithoutMnemonic(menu->text()) + u": "_s +
                     items.join(u", "_s);
    }
    using varmelik::test_support::Child;
    QStringList controls{
        varmelik::test_support::WithoutMnemonic(Child<QLabel>(&main, "sectionLabel")->text()),
        varmelik::test_support::WithoutMnemonic(Child<QLabel>(&main, "searchLabel")->text()),
        Child<QLineEdit>(&main, "searchBox")->placeholderText(),
        Child<QComboBox>(&main, "sectionChooser")->itemText(0),
        Child<QPushButton>(&main, "searchButton")->toolTip(),
        Child<QPushButton>(&main, "clearButton")->toolTip(),
        varmelik::test_support::WithoutMnemonic(Child<QLabel>(&main, "findLabel")->text()),
        Child<QCheckBox>(&main, "findEverywhere")->text(),
        Child<QPushButton>(&main, "showTextButton")->text(),
    };
    const QAbstractItemModel* cheats = Child<QTreeView>(&main, "cheatList")->model();
    for (int column = 0; column < cheats->columnCount(); ++column) {
        controls << cheats->headerData(column, Qt::Horizontal).toString();
    }
    return menus.join(u"; "_s) + u"; "_s + controls.join(u" | "_s) + u"; "_s + TextMenuItems(main);
}

// The child side of theProgramInAChildProcess and interfaceFollowsTheSystemLanguage: the program
// as main() runs it, on the given words, with a timer playing the user. "list" prints what the
// window lists and closes it, "interface" the texts of its menus and controls, "exit 3" ends the
// event loop with status 3, "answer" prints the message box and closes it, "settings" makes the
// settings file unwritable, changes a setting twice and prints the boxes.
int RunChild(QApplication& app, const QString& how, const QList<QByteArray>& arguments) {
    const auto printBoxes = [] {
        varmelik::SetNextBoxAnswer([](const QMessageBox& box) {
            QTextStream(stdout) << box.text() << "; " << box.windowTitle() << "; shown "
                                << varmelik::test_support::VisibleTopLevels() << Qt::endl;
        });
    };
    if (how == QLatin1String("answer")) {
        printBoxes();
    } else if (how == QLatin1String("settings")) {
        // A folder where the settings file would be: nothing can be written.
        QDir().mkpath(QSettings(QSettings::IniFormat, QSettings::UserScope, u"Varmelik"_s,
                                u"Varmelik Cheats"_s)
                          .fileName());
        printBoxes();
        QTimer::singleShot(0, [] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* main = qobject_cast<MainWindow*>(widget)) {
                    auto* dark = varmelik::test_support::Child<QAction>(main, "darkThemeAction");
                    dark->trigger();
                    dark->trigger();
                    QTimer::singleShot(100, main, &QWidget::close);
                }
            }
        });
    } else if (how == QLatin1String("interface")) {
        QTimer::singleShot(0, [] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* main = qobject_cast<MainWindow*>(widget)) {
                    QTextStream(stdout) << InterfaceTexts(*main) << Qt::endl;
                    main->close();
                }
            }
        });
    } else {
        QTimer::singleShot(0, [how] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* main = qobject_cast<MainWindow*>(widget)) {
                    QTextStream(stdout)
                        << ListedBy(*main) << "; tip "
                        << varmelik::test_support::Child<QComboBox>(main, "sectionChooser")
                               ->toolTip()
                        << "; shown " << (main->isVisible() ? 1 : 0) << "; recent "
                        << QString::fromStdString(varmelik::DisplayPath(
                               varmelik::RecentFolders::Load().value(0).toStdString()))
                        << Qt::endl;
                    if (how == QLatin1String("exit 3")) {
                        QCoreApplication::exit(3);
                    } else {
                        main->close();
                    }
                }
            }
        });
    }
    return varmelik::RunVarmelikCheats(app, arguments);
}

}  // namespace

// Written by hand in place of QTEST_MAIN because the binary has two roles. Both need the
// application object, so it is made before the choice.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Three words are the least: the program, "--child" and the role. With exactly three the
    // program gets an empty command line, as the row without a folder wants.
    if (argc >= 3 && QByteArray(argv[1]) == "--child") {
        QList<QByteArray> arguments;
        for (int i = 3; i < argc; ++i) {
            // The inverse of toPercentEncoding in the parent; the result stays a byte array, so
            // bytes that are not UTF-8 reach the program as they were.
            arguments << QByteArray::fromPercentEncoding(argv[i]);
        }
        return RunChild(app, QString::fromUtf8(argv[2]), arguments);
    }
    CommandLineTest test;
    // The result is the number of failed checks, so the process ends with 0 only when all tests
    // passed.
    return QTest::qExec(&test, argc, argv);
}

#include "command_line_test.moc"
