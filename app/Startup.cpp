#include "Startup.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "AboutDialog.h"
#include "DatabaseFolder.h"
#include "ErrorReport.h"
#include "FileNames.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "NoticeDialog.h"
#include "Settings.h"
#include "TextWindow.h"
#include "Theme.h"
#include "WindowPlacement.h"
#include "build_settings.h"

namespace varmelik {
namespace {

constexpr char kProgramName[] = "Varmelik Cheats";

// The word of `arguments` that the parser took as FOLDER. Only one word may be FOLDER, and any
// other word that reads the same is an option the parser acted on first, so the last one is it.
QByteArray FolderBytes(const QList<QByteArray>& arguments, const QString& folder) {
    const auto last =
        std::find_if(arguments.crbegin(), arguments.crend(),
                     [&folder](const QByteArray& word) { return FileNameText(word) == folder; });
    return last != arguments.crend() ? *last : FileNameBytes(folder);
}

// Qt's own texts (the standard buttons, the text controls' context menus, the file dialog) as
// Qt's translation gives them, but for the command-line parser's: the command line answers in
// English whatever the interface's language.
class QtTranslation final : public QTranslator {
public:
    using QTranslator::QTranslator;

    [[nodiscard]] QString translate(const char* context, const char* sourceText,
                                    const char* disambiguation, int n) const override {
        if (qstrcmp(context, "QCommandLineParser") == 0) {
            return {};
        }
        return QTranslator::translate(context, sourceText, disambiguation, n);
    }
};

// Installs `translation` as the application's child named `name`, replacing the one installed
// before under that name; one that did not load is dropped.
void ReplaceTranslation(const QString& name, std::unique_ptr<QTranslator> translation) {
    QCoreApplication* app = QCoreApplication::instance();
    if (auto* old = app->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    if (translation != nullptr && !translation->isEmpty()) {
        translation->setObjectName(name);
        translation->setParent(app);
        QCoreApplication::installTranslator(translation.release());
    }
}

// The interface texts are written in Russian. The first of the locale's languages that the
// program is translated into is chosen; without one (Russian, C, any other language) Russian
// stays, whose own file adds the forms a number asks of the word after it ("в 1 игре", "в 2
// играх"). Qt's own texts follow in the same language, from Qt's translations (the system's on
// Linux, `translations` beside the program on Windows, as its qt.conf says), so a window never
// mixes two. Called again, the new translations replace the old.
void InstallInterfaceTranslation(const QLocale& locale) {
    auto program = std::make_unique<QTranslator>();
    const QString folder = QStringLiteral(":/i18n");
    if (!program->load(locale, QStringLiteral("varmelik"), QStringLiteral("_"), folder) &&
        !program->load(QStringLiteral("varmelik_ru"), folder)) {
        program.reset();
    }
    auto qt = std::make_unique<QtTranslation>();
    if (!qt->load(QLocale(program != nullptr ? program->language() : QStringLiteral("ru")),
                  QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qt.reset();
    }
    // Qt 6 looks some of its texts up where its Russian translation does not have them (the
    // folder dialog's "Папка"): the program's own file has them, beside Qt's Russian only.
    auto qtExtra = std::make_unique<QTranslator>();
    if (qt == nullptr || QLocale(qt->language()).language() != QLocale::Russian ||
        !qtExtra->load(QStringLiteral("qt_extra_ru"), folder)) {
        qtExtra.reset();
    }
    ReplaceTranslation(QStringLiteral("interfaceTranslation"), std::move(program));
    ReplaceTranslation(QStringLiteral("qtTranslation"), std::move(qt));
    ReplaceTranslation(QStringLiteral("qtExtraTranslation"), std::move(qtExtra));
}

// Whether a person can read what goes to standard error: a console on Windows, a terminal on
// standard error elsewhere.
bool HasTerminal() {
#ifdef _WIN32
    return GetConsoleWindow() != nullptr;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

}  // namespace

void PrepareApplication(const QLocale& interfaceLocale) {
    // The title captions every message box.
    QApplication::setApplicationName(QString::fromUtf8(kProgramName));
    // Where the user's settings (the recent folders) are kept.
    QApplication::setOrganizationName(QStringLiteral("Varmelik"));
    QApplication::setApplicationVersion(QString::fromUtf8(kVersion));
    // Every size drawn (resources/icons/sizes.txt), so the title bar and the task bar show a
    // sharp one at any scaling.
    QIcon icon;
    const QDir icons(QStringLiteral(":/icons"));
    for (const QString& name : icons.entryList({QStringLiteral("varmelik-*.png")})) {
        icon.addFile(icons.filePath(name));
    }
    QApplication::setWindowIcon(icon);
    // Ties the window to its menu entry, for the task bar's icon and grouping (Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("example.varmelik.Cheats"));
    // The windows were laid out in MS Sans Serif 8 and Courier New, the forms naming only the
    // latter: the interface font is set here, once. On Windows MS Sans Serif is a bitmap font
    // (no ClearType, Cyrillic only on a Cyrillic code page), so its TrueType successor, on
    // every Windows, takes its place. Where a family is missing the Liberation fonts stand in.
#ifdef _WIN32
    const QString interfaceFamily = QStringLiteral("Microsoft Sans Serif");
#else
    const QString interfaceFamily = QStringLiteral("MS Sans Serif");
#endif
    QFont::insertSubstitution(interfaceFamily, QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QApplication::setFont(QFont(interfaceFamily, 8));
    InstallInterfaceTranslation(interfaceLocale);
}

StartupChoice ResolveDatabase(const QList<QByteArray>& arguments, const std::string& cwd) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QCoreApplication::translate(
        "varmelik::Startup", "Browses an offline database of video-game cheat codes."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(
        QCoreApplication::translate("varmelik::Startup", "FOLDER"),
        QCoreApplication::translate("varmelik::Startup",
                                    "The database folder, the folder that holds it as \"files\", "
                                    "or a zip, 7z or tar archive of either (default: \"files\" "
                                    "in the working directory)."),
        QCoreApplication::translate("varmelik::Startup", "[FOLDER]"));

    QStringList words{QStringLiteral("varmelik-cheats")};
    for (const QByteArray& argument : arguments) {
        words << FileNameText(argument);
    }
    StartupChoice choice;
    const auto refuse = [&choice](const QString& why) {
        choice.action = StartupChoice::Action::Refuse;
        choice.text = QStringLiteral("varmelik-cheats: ") + why;
        return choice;
    };
    if (!parser.parse(words)) {
        return refuse(parser.errorText());
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        choice.action = StartupChoice::Action::Print;
        choice.text = parser.helpText();
        return choice;
    }
    if (parser.isSet(version)) {
        choice.action = StartupChoice::Action::Print;
        choice.text = QString::fromUtf8(kProgramName) + u' ' + QString::fromUtf8(kVersion) + u'\n';
        return choice;
    }
    const QStringList folders = parser.positionalArguments();
    if (folders.size() > 1) {
        return refuse(
            QCoreApplication::translate("varmelik::Startup", "only one FOLDER may be given."));
    }
    if (folders.isEmpty()) {
        choice.root = "files";
        choice.label = "files";
        return choice;
    }

    const DatabaseFolder database = LocateDatabase(FolderBytes(arguments, folders.front()), cwd);
    choice.root = database.root;
    choice.label = database.label;
    choice.named = QByteArray::fromStdString(database.named);
    return choice;
}

int RunVarmelikCheats(QApplication& app, const QList<QByteArray>& arguments) {
    // The default locale is the system's, unless the embedding application chose another.
    PrepareApplication(QLocale());
    ApplyPreferredTheme();  // before any window or message box

    std::error_code noCwd;  // then a relative FOLDER is left for the system to resolve
    const StartupChoice choice =
        ResolveDatabase(arguments, std::filesystem::current_path(noCwd).string());
    switch (choice.action) {
        case StartupChoice::Action::Print:
#ifdef _WIN32
            // A program without a console prints where nobody reads, as Qt's own parser knows.
            if (!HasTerminal()) {
                ShowTitledBox(nullptr, QMessageBox::Information, choice.text.trimmed());
                return 0;
            }
#endif
            QTextStream(stdout) << choice.text;
            return 0;
        case StartupChoice::Action::Refuse:
            QTextStream(stderr) << choice.text << u'\n';
            // Started from a desktop entry or a file manager, nobody reads standard error.
            if (!HasTerminal()) {
                ShowTitledBox(nullptr, QMessageBox::Warning, choice.text);
            }
            return 2;
        case StartupChoice::Action::Run:
            break;
    }
#ifdef _WIN32
    // Named for the installer, which waits for it to go before it writes over the program's
    // files. Windows closes the handle when the process ends, however it ends.
    const std::unique_ptr<void, decltype(&CloseHandle)> runningMarker(
        CreateMutexW(nullptr, FALSE, L"VarmelikCheatsRunning"), &CloseHandle);
#endif

    MainWindow window;
    window.AttachDialogs({
        [] { return std::make_unique<NoticeDialog>(); },
        [] { return std::make_unique<TextWindow>(TextWindow::kHistory); },
        [] { return std::make_unique<AboutDialog>(); },
        [] { return std::make_unique<TextWindow>(TextWindow::kCredits); },
    });
    // Said once, over the window, after whatever the user did that was not kept has finished.
    QObject::connect(
        &Settings::Program(), &Settings::SavingFailed, &window,
        [&window](const QString& message) {
            ShowTitledBox(&window, QMessageBox::Warning, message);
        },
        Qt::QueuedConnection);
    if (const std::optional<CatalogueFailure> failure = window.Open(choice.root, choice.label)) {
        ShowTitledBox(nullptr, QMessageBox::Information, FailureText(*failure, choice.label));
        return 1;
    }
    // A folder named on the command line is one the user opened, as from the window.
    if (!choice.named.isEmpty()) {
        RecentFolders::Add(choice.named);
    }
    // A database lost while running has been reported: the event loop ends with status 1.
    QObject::connect(&window, &MainWindow::DatabaseLost, &app, [] { QCoreApplication::exit(1); });
    // As the user left it; the first time at its designed size, centred on the primary screen.
    WindowPlacement::Keep(window, window.Layout());
    window.show();
    return app.exec();
}

}  // namespace varmelik
