#pragma once

#include <QAnyStringView>
#include <QApplication>
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMessageBox>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <exception>
#include <memory>

#include "MainWindow.h"

namespace varmelik::test_support {

// A control of `window` by its object name; a missing one ends the test run at once.
template <class T>
T* Child(const QWidget* window, const char* name) {
    T* widget = window->findChild<T*>(QLatin1String(name));
    if (widget == nullptr) {
        qFatal("no %s", name);
    }
    return widget;
}

void WriteFile(const QString& path, const QByteArray& bytes);

// A path as the tests' expectations write it. On Windows the catalogue joins names with '\',
// which the expectations write as '/'; elsewhere '\' is a character of a name and stays.
inline QString WithSlashes(QString path) {
#ifdef _WIN32
    path.replace(u'\\', u'/');
#endif
    return path;
}
inline QByteArray WithSlashes(QByteArray path) {
#ifdef _WIN32
    path.replace('\\', '/');
#endif
    return path;
}

// Removes a folder and everything in it by the names' bytes: Qt cannot remove a name that is not
// valid UTF-8, and a fixture that holds one would stay behind in the temporary folder.
void RemoveTree(const QString& path);

// How readable the words drawn in `area` of `shot` are: the contrast with the background that
// nine in ten of the glyphs' pixels stay below, so a few dim anti-aliased edge pixels do not
// decide. Each line's background is the colour most of its pixels have: a style may shade a
// selection from top to bottom. 0 when nothing is drawn there.
double GlyphContrast(const QImage& shot, const QRect& area);

// A menu's or a label's text as read, its mnemonic's "&" dropped ("&&" is an ampersand).
QString WithoutMnemonic(const QString& text);

// Empties the settings the tests keep, so each test starts as a first start would. The tests
// keep them in the home ctest gives each test program (cmake/VarmelikTest.cmake).
void ClearSettings();

// For the life of a child process that a test starts: its settings in a fresh folder of their
// own, so that what one child leaves never reaches the next.
class OwnSettings final {
public:
    OwnSettings();

private:
    QTemporaryDir folder_;
};

// Screens for the offscreen platform, described in `json` as its "configfile" wants them, for the
// life of the object; Platform() is what QT_QPA_PLATFORM takes. Qt splits the platform's name and
// its arguments at colons, so on Windows the file is made below the working folder and named from
// there: a drive letter would be cut off.
class OffscreenScreens final {
public:
    explicit OffscreenScreens(const QByteArray& json);
    QByteArray Platform() const;

private:
    QTemporaryDir folder_;
    QString file_;
};

// Runs the test class `Test` on the offscreen platform with the screens `json` describes (see
// OffscreenScreens): a test program's main.
template <class Test>
int RunOnScreens(const QByteArray& json, int argc, char** argv) {
    const OffscreenScreens screens(json);
    qputenv("QT_QPA_PLATFORM", screens.Platform());
    const QApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

// Top-level windows still on screen: none may be left behind by a test.
int VisibleTopLevels();

// The rows of the main window's game list and the text of its text view, as shown.
QStringList ListedRows(const QWidget& window);
QString ShownText(const QWidget& window);

// What a message box said, answered without being shown.
struct AnsweredBox {
    QString text;
    QString title;
    const QWidget* owner = nullptr;
    QMessageBox::StandardButtons buttons;
    int windowsShown = 0;  // top-level windows on screen while the box was up
};

// Answers every message box while it lives, unseen, with its default button (OK, Yes) or with
// `answer`, and keeps what each one said.
class BoxRecorder final {
public:
    explicit BoxRecorder(QMessageBox::StandardButton answer = QMessageBox::NoButton);
    ~BoxRecorder();
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    const QList<AnsweredBox>& Boxes() const { return boxes_; }

private:
    QList<AnsweredBox> boxes_;
};

// Makes every call into the catalogue throw `error` while it lives (SetCatalogueFault).
class CatalogueFault final {
public:
    explicit CatalogueFault(const std::exception_ptr& error);
    ~CatalogueFault();
    CatalogueFault(const CatalogueFault&) = delete;
    CatalogueFault& operator=(const CatalogueFault&) = delete;
};

// A database in a fresh temporary folder and the main window on it. Test classes derive from
// it: Prepare() in init(), Finish() in cleanup().
class MainWindowFixture {
public:
    // A fresh temporary folder; the database is its sub-folder "files", made by Section().
    void Prepare();
    // Closes the window and removes the folder with everything in it.
    void Finish();

    QString Root() const { return dir_->filePath(QStringLiteral("files")); }
    // Names are UTF-8 or QStrings, as the test finds them clearest.
    void Section(QAnyStringView name);
    void Entry(QAnyStringView section, QAnyStringView name, const QByteArray& text);

    // The main window on the database, shown and on screen.
    MainWindow& Open();
    template <class T>
    T* Find(const char* name) const {
        return Child<T>(window_.get(), name);
    }
    QStringList Rows() const { return ListedRows(*window_); }
    // Makes the row that reads `row` the list's current one, as a click does.
    void Select(const QString& row);
    // The section chooser's items, "Все разделы" first.
    QStringList ChooserItems() const;
    QString Text() const { return ShownText(*window_); }

protected:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace varmelik::test_support
