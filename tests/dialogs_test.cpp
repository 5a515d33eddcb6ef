/*
 * Drives the program's information windows through their real modal loops and checks the texts
 * they are built from. A window test queues a callback, lets exec() run it while the window is
 * open, stores what it saw in local variables and compares them after the loop has ended. Many of
 * these tests share windows built once in initTestCase(), so they must cope with whatever an
 * earlier test left behind; a few build a fresh one through MakeWindow(). The text tests open no
 * window: they read the resource files, cut them into lines and blocks, and check counts, order
 * and wording. After each test row, cleanup() fails if any window is still visible.
 */
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "AboutDialog.h"
#include "NoticeDialog.h"
#include "Startup.h"
#include "TextWindow.h"
#include "build_settings.h"

using varmelik::ResourceText;

using namespace Qt::StringLiterals;

namespace {

// Both ways must end the loop with QDialog::Rejected. Button clicks "backButton" as a user would,
// while CloseBox calls close(), which stands for the title bar's close button.
enum class Closing { Button, CloseBox };

// The result a window gets when the test had to shut it because it did not close itself.
constexpr int kLeftOpen = 42;

// Runs the window's modal loop: `inside` runs once it is open, then the window is closed the given
// way. Checks belong after the return, so that a failed one cannot leave the loop running.
int RunModal(QDialog& window, Closing closing, const std::function<void()>& inside = {}) {
    // The timer has to be queued before exec(), which blocks. With a delay of 0 it fires as soon
    // as the window's own event loop handles events. Passing the window as context drops the
    // callback if the window is destroyed first.
    QTimer::singleShot(0, &window, [&window, closing, inside] {
        if (inside) {
            inside();
        }
        // A missing button is not reported here. The window then stays visible and falls through
        // to the forced done() below.
        auto* button = window.findChild<QPushButton*>(QStringLiteral("backButton"));
        if (closing == Closing::CloseBox) {
            window.close();
        } else if (button != nullptr) {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // Without this, a window that ignored the click or the close() would keep exec() running
        // for ever. The value 42 differs from Rejected (0) and Accepted (1), so a caller that
        // compares the result can tell a forced end from a normal one.
        if (window.isVisible()) {
            window.done(kLeftOpen);
        }
    });
    return window.exec();
}

// Empty lines are kept as empty strings, since Blocks() needs them as separators. The tests count
// on ResourceText() leaving out the file's final line break; otherwise the list would end in an
// empty string and Blocks() would add an empty block at the end.
QStringList ResourceLines(const QString& path) {
    return ResourceText(path).split(u'\n');
}

// Runs of lines between empty lines.
std::vector<QStringList> Blocks(const QStringList& lines) {
    // Starting with one block keeps back() valid on the first line and means the result is never
    // empty, so callers may use front(). The lines "a", "", "b" give [a] and [b], while "a", "",
    // "", "b" give [a], [] and [b]: a doubled gap shows up as an empty block.
    std::vector<QStringList> blocks(1);
    for (const QString& line : lines) {
        if (line.isEmpty()) {
            blocks.emplace_back();
        } else {
            blocks.back().append(line);
        }
    }
    return blocks;
}

// The information window that the program names `name` (its object name), built anew.
std::unique_ptr<QDialog> MakeWindow(const QString& name) {
    if (name == u"NoticeDialog") {
        return std::make_unique<varmelik::NoticeDialog>();
    }
    if (name == u"AboutDialog") {
        return std::make_unique<varmelik::AboutDialog>();
    }
    if (name == u"HistoryDialog") {
        return std::make_unique<varmelik::TextWindow>(varmelik::TextWindow::kHistory);
    }
    if (name == u"CreditsDialog") {
        return std::make_unique<varmelik::TextWindow>(varmelik::TextWindow::kCredits);
    }
    // An unknown name gives null. Window() dereferences every stored pointer, so the names in
    // kWindowNames must all be handled above.
    return nullptr;
}

const QString kWindowNames[] = {u"NoticeDialog"_s, u"HistoryDialog"_s, u"AboutDialog"_s,
                                u"CreditsDialog"_s};

// The About window's description, as the lines it was once set in, joined where they were split.
QString Description() {
    const QString lines[] = {
        u"Varmelik Cheats v"_s + QString::fromUtf8(varmelik::kVersion) +
            u" - это огромнейшая база чит-кодов для"_s,
        u"игр различных платформ. На данный момент в программе "_s,
        u"содержатся чит-коды для более 7500 игр 13 платформ на "_s,
        u"русском и английском языках, поддерживаются следующие "_s,
        u"платформы: мобильные (Android, iOS, Java), серии консолей "_s,
        u"Xbox и PlayStation, а также PC, N-Gage и Flash."_s,
    };
    // Some pieces end in a space and the first does not. Trimming each one and joining with a
    // single space gives exactly one space at every seam, whichever way a piece was written.
    QStringList joined;
    for (const QString& line : lines) {
        joined << line.trimmed();
    }
    return joined.join(u' ');
}

// The first whole number in the line, or -1.
int FirstNumber(const QString& line) {
    // Compiled once and reused. Only digits are matched, so the dash that starts a change line is
    // not taken for a minus sign: "-В базе 5 кодов" gives 5. A negative result can therefore only
    // mean that the line has no number.
    static const QRegularExpression kNumber(QStringLiteral("\\d+"));
    const QRegularExpressionMatch match = kNumber.match(line);
    return match.hasMatch() ? match.captured().toInt() : -1;
}

}  // namespace

// Qt Test runs initTestCase() once, and cleanup() after every row of every test. A slot ending in
// _data fills the table for the slot of the same name, which then runs once per row and reads its
// columns with QFETCH by the same names and types.
class DialogsTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void opensModalAndCloses_data();
    void opensModalAndCloses();
    void labelsWrapAndFit_data();
    void labelsWrapAndFit();
    void labelsHoldTheirTexts_data();
    void labelsHoldTheirTexts();
    void textViewShowsWholeText_data();
    void textViewShowsWholeText();
    void textIsThereAtFirstOpening_data();
    void textIsThereAtFirstOpening();
    void historyKeepsScrollPosition();
    void enterInATextLeavesTheWindowOpen_data();
    void enterInATextLeavesTheWindowOpen();
    void aboutShowsProgramIcon();
    void pictureClickShowsMessage();

    void historyEndsInOneLineBreak();
    void historyHasEveryVersion();
    void historyHeadingsFallInOrder();
    void historyLinesAreChanges();
    void historyMarkedVersions_data();
    void historyMarkedVersions();
    void newestVersionMatchesWelcome();
    void creditsHaveEveryLine();
    void creditsFixedLines_data();
    void creditsFixedLines();

private:
    // The pointer stays owned by windows_, so callers must not delete it. It is null if no window
    // has that object name.
    QDialog* Window(const QString& name) const;

    // Made once and reused, as the program does.
    std::vector<std::unique_ptr<QDialog>> windows_;
};

void DialogsTest::initTestCase() {
    // The language is set before the windows are built, because the titles and label texts
    // expected further down are the Russian ones.
    varmelik::PrepareApplication(QLocale(QLocale::Russian));
    for (const QString& name : kWindowNames) {
        windows_.push_back(MakeWindow(name));
    }
}

void DialogsTest::cleanup() {
    QStringList shown;
    // A window left open by one test could become the active modal widget or take the input of the
    // next, so it is reported by object name and title at the test that left it.
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            shown << widget->objectName() + u' ' + widget->windowTitle();
        }
    }
    QVERIFY2(shown.isEmpty(), qPrintable(u"left open: "_s + shown.join(u", ")));
}

QDialog* DialogsTest::Window(const QString& name) const {
    // The search goes by the object name the window gave itself, not by its position in the list,
    // so a window whose constructor sets a different name is not found.
    for (const auto& window : windows_) {
        if (window->objectName() == name) {
            return window.get();
        }
    }
    return nullptr;
}

void DialogsTest::opensModalAndCloses_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("wholeDesktop");
    QTest::addColumn<Closing>("closing");

    struct Row {
        const char* name;
        const char* window;
        const char* title;
        QSize size;
        bool wholeDesktop;
    };
    // Sizes are those of the client area, without the frame. Only the credits window is centred
    // over the whole desktop; the other three are centred on the primary screen.
    const Row rows[] = {
        {"notice", "NoticeDialog", "Внимание!", {289, 156}, false},
        {"history", "HistoryDialog", "История версий", {478, 270}, false},
        {"about", "AboutDialog", "О программе...", {326, 285}, false},
        {"credits", "CreditsDialog", "Благодарности", {293, 287}, true},
    };
    for (const Row& row : rows) {
        // Four windows times two ways of closing make eight rows. As the windows are shared, each
        // is opened again after having been closed the other way.
        for (const auto& [how, closing] :
             {std::pair{"Назад", Closing::Button}, std::pair{"close box", Closing::CloseBox}}) {
            QTest::addRow("%s, %s", row.name, how)
                << QString::fromLatin1(row.window) << QString::fromUtf8(row.title) << row.size
                << row.wholeDesktop << closing;
        }
    }
}

void DialogsTest::opensModalAndCloses() {
    QFETCH(QString, window);
    QFETCH(QString, title);
    QFETCH(QSize, size);
    QFETCH(bool, wholeDesktop);
    QFETCH(Closing, closing);
    QDialog* dialog = Window(window);
    QVERIFY(dialog != nullptr);

    // Dragged away and resized since the last time: both must be undone.
    dialog->move(3, 5);
    dialog->resize(size + QSize(40, 30));
    bool wasModal = false;
    QRect frame;
    QSize client;
    const int result = RunModal(*dialog, closing, [&] {
        // These have to be read while the window is open: once it has closed it is no longer the
        // active modal widget, and the frame's extent is only meaningful for a window on screen.
        wasModal = QApplication::activeModalWidget() == dialog;
        frame = dialog->frameGeometry();
        client = dialog->size();
    });

    // A result of 42 here means that the button or close() did not close the window and RunModal()
    // had to.
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!dialog->isVisible());
    QVERIFY(wasModal);
    QCOMPARE(dialog->windowTitle(), title);
    QCOMPARE(client, size);
    // Equal minimum and maximum sizes are what stop the user from resizing the window.
    QCOMPARE(dialog->minimumSize(), size);
    QCOMPARE(dialog->maximumSize(), size);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The virtual geometry spans all screens of the desktop. With a single screen both rectangles
    // are the same, and the two cases differ only on a multi-screen setup.
    const QPoint centre = (wholeDesktop ? screen->virtualGeometry() : screen->geometry()).center();
    // QRect::center() works in whole pixels, so an even width or height has no exact middle. One
    // pixel of difference, across both axes together, is allowed for that rounding.
    QVERIFY2((frame.center() - centre).manhattanLength() <= 1,
             qPrintable(u"centre at %1,%2, screen's %3,%4"_s.arg(frame.center().x())
                            .arg(frame.center().y())
                            .arg(centre.x())
                            .arg(centre.y())));
    // The opacity is a fraction, so it is scaled to 0-255 and rounded instead of being compared as
    // a floating-point number.
    QCOMPARE(qRound(dialog->windowOpacity() * 255), 235);
    QCOMPARE(dialog->windowType(), Qt::Tool);
    const Qt::WindowFlags flags = dialog->windowFlags();
    // testFlags() wants both hints present, while the line after it fails if even one of the
    // minimise, maximise or help buttons is set.
    QVERIFY(flags.testFlags(Qt::WindowTitleHint | Qt::WindowCloseButtonHint));
    QVERIFY(!(flags & (Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)));
}

void DialogsTest::labelsWrapAndFit_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QLocale>("language");
    QTest::addColumn<QPoint>("back");  // where "Назад" was designed to be
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("backText");
    struct Row {
        QString name;
        QPoint back;
        QString russian;
        QString english;
    };
    // Each point is the button's top left corner inside the window. With the button's 105 x 17
    // size, the one in the notice window ends at 281, 145, inside that window's 289 x 156.
    const Row rows[] = {
        {u"NoticeDialog"_s, {176, 128}, u"Внимание!"_s, u"Attention!"_s},
        {u"HistoryDialog"_s, {368, 248}, u"История версий"_s, u"Version History"_s},
        {u"AboutDialog"_s, {216, 262}, u"О программе..."_s, u"About..."_s},
        {u"CreditsDialog"_s, {184, 264}, u"Благодарности"_s, u"Credits"_s},
    };
    for (const Row& row : rows) {
        QTest::addRow("%s, Russian", qPrintable(row.name))
            << row.name << QLocale(QLocale::Russian) << row.back << row.russian << u"Назад"_s;
        QTest::addRow("%s, English", qPrintable(row.name))
            << row.name << QLocale(QLocale::English) << row.back << row.english << u"Back"_s;
    }
}

void DialogsTest::labelsWrapAndFit() {
    // Each window keeps its designed size in every language, its texts wrapping within it: every
    // line of every label must be there in full, and no control may lie over another.
    QFETCH(QString, window);
    QFETCH(QLocale, language);
    QFETCH(QPoint, back);
    QFETCH(QString, title);
    QFETCH(QString, backText);
    // A failed check returns from the function at once, so the language is put back by a guard and
    // not by a last statement; otherwise later tests would run in English. The guard is declared
    // before the window, which is therefore destroyed first.
    const auto russianAgain =
        qScopeGuard([] { varmelik::PrepareApplication(QLocale(QLocale::Russian)); });
    // Must come before MakeWindow(): a new window is built for each row, so that its texts are
    // laid out from the start in the language under test.
    varmelik::PrepareApplication(language);
    const std::unique_ptr<QDialog> dialog = MakeWindow(window);
    QVERIFY(dialog != nullptr);

    QStringList faults;
    // Faults are gathered instead of checked on the spot. This lets the loop close normally, and
    // one run lists every misplaced or clipped control, not just the first.
    const auto fault = [&faults](const QWidget* widget, const QString& what) {
        faults << widget->objectName() + u": "_s + what;
    };
    QSize client;
    RunModal(*dialog, Closing::Button, [&] {
        client = dialog->size();
        QList<QRect> taken;
        QStringList takenBy;
        // Only direct children are taken, as their geometry is in the window's own coordinates.
        // The inner parts of a text view lie within the view by design and would otherwise count
        // as overlaps.
        for (QWidget* widget : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!widget->isVisible()) {
                continue;
            }
            const QRect place = widget->geometry();
            if (!dialog->rect().contains(place)) {
                fault(widget, u"outside the window"_s);
            }
            // Each control is compared with those before it, so every pair is looked at once.
            // Controls that merely touch pass: one covering x 0 to 9 does not intersect one
            // starting at x 10.
            for (qsizetype i = 0; i < taken.size(); ++i) {
                if (taken[i].intersects(place)) {
                    fault(widget, u"over "_s + takenBy[i]);
                }
            }
            taken << place;
            takenBy << widget->objectName();

            const auto* label = qobject_cast<QLabel*>(widget);
            // Labels without text, such as one holding a picture, have nothing to wrap. They have
            // still been checked for position and overlap above.
            if (label == nullptr || label->text().isEmpty()) {
                continue;
            }
            if (!label->wordWrap()) {
                fault(label, u"does not wrap"_s);
            }
            if (label->heightForWidth(label->width()) > label->height()) {
                fault(label,
                      u"needs %1 px of height, has %2"_s.arg(label->heightForWidth(label->width()))
                          .arg(label->height()));
            }
            // A word longer than the line would stick out at the right. (The height is the
            // label's own measure above: the font's bounding boxes add a pixel of their own.)
            const int width = label->contentsRect().width();
            // The rectangle is made far taller than any label so that only the width limits the
            // layout. Wrapping breaks between words, so a result wider than the label points to a
            // single word that does not fit.
            const int needed = label->fontMetrics()
                                   .boundingRect(QRect(0, 0, width, 100000),
                                                 int(label->alignment()) |
                                                     (label->wordWrap() ? Qt::TextWordWrap : 0),
                                                 label->text())
                                   .width();
            if (needed > width) {
                fault(label, u"text needs %1 px of width, has %2"_s.arg(needed).arg(width));
            }
        }
        const auto* button = dialog->findChild<QPushButton*>(QStringLiteral("backButton"));
        // This return leaves only the callback. RunModal() then finds no button to click either
        // and ends the loop with its fallback, after which the fault is reported below.
        if (button == nullptr) {
            faults << u"no backButton"_s;
            return;
        }
        // "Назад" where it was designed, at the bottom right, 105 x 17, its caption in full.
        if (button->geometry() != QRect(back, QSize(105, 17))) {
            fault(button, u"at %1,%2, %3x%4"_s.arg(button->x())
                              .arg(button->y())
                              .arg(button->width())
                              .arg(button->height()));
        }
        if (button->text() != backText) {
            fault(button, u"says "_s + button->text());
        }
        if (button->fontMetrics().horizontalAdvance(button->text()) >
            button->contentsRect().width()) {
            fault(button, u"caption cut off"_s);
        }
    });
    // Checked only after the loop, like the faults. The client size was read while the window was
    // open and must equal both limits, so a longer translation may not have stretched the window.
    QCOMPARE(dialog->windowTitle(), title);
    QCOMPARE(client, dialog->minimumSize());
    QCOMPARE(client, dialog->maximumSize());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
}

void DialogsTest::labelsHoldTheirTexts_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("monospaced");
    const QString mail = QString::fromUtf8(varmelik::kMail);
    const QString site = QString::fromUtf8(varmelik::kSiteUrl);
    const QString notice = u"NoticeDialog"_s;
    const QString about = u"AboutDialog"_s;
    // Lines that once stood one under the other are one paragraph, joined by a space.
    QTest::newRow("notice, no guarantee")
        << notice << u"disclaimerLabel"_s
        << u"Мы не гарантируем, что тот или иной чит-код будет работать на всех версиях игры."_s
        << false;
    QTest::newRow("notice, recommend")
        << notice << u"recommendLabel"_s << u"Понравилась программа? Посоветуйте друзьям! ;)"_s
        << false;
    QTest::newRow("notice, bug report")
        << notice << u"bugReportLabel"_s << u"Нашли ошибку? Напишите нам!"_s << false;
    // The notice and the about window both have a "mailLabel" and a "siteLabel" with their own
    // wording, so a row needs the window's name as well as the label's.
    QTest::newRow("notice, mail") << notice << u"mailLabel"_s << u"e-mail: "_s + mail << false;
    QTest::newRow("notice, site") << notice << u"siteLabel"_s
                                  << u"Хотите больше? Посетите наш сайт: "_s + site << false;
    // The line breaks are part of the expected text here: the label lists its entries one below
    // the other instead of forming one paragraph.
    QTest::newRow("about, authors")
        << about << u"authorsLabel"_s << u"Автор: Varmelik:\n-Артём Варламов\n-Илья Меликов"_s
        << false;
    QTest::newRow("about, mail") << about << u"mailLabel"_s << u"e-mail: "_s + mail << false;
    QTest::newRow("about, site") << about << u"siteLabel"_s << u"web-сайт: "_s + site << false;
    QTest::newRow("about, first release")
        << about << u"firstReleaseLabel"_s << u"Дата создания первой версии: 13.03.11"_s << false;
    QTest::newRow("about, last update")
        << about << u"lastUpdateLabel"_s << u"Дата последнего обновления: 15.02.15"_s << false;
    QTest::newRow("about, version") << about << u"descriptionLabel"_s << Description() << false;
    QTest::newRow("about, rights")
        << about << u"rightsLabel"_s << u"© 2011-2015 Varmelik. Все права защищены."_s << false;
    QTest::newRow("history, heading")
        << u"HistoryDialog"_s << u"headingLabel"_s << u"История версий"_s << false;
    QTest::newRow("credits, heading")
        << u"CreditsDialog"_s << u"headingLabel"_s
        << u"Мы благодарим следующих людей за помощь в сборе чит-базы:"_s << true;
}

void DialogsTest::labelsHoldTheirTexts() {
    QFETCH(QString, window);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(bool, monospaced);
    QDialog* dialog = Window(window);
    QVERIFY(dialog != nullptr);
    const auto* shown = dialog->findChild<QLabel*>(label);
    QVERIFY(shown != nullptr);
    QCOMPARE(shown->text(), text);
    // QFontInfo describes the font that was really found, whereas font() gives only the one asked
    // for. A fixed-pitch font that the system replaced with a proportional one is thus noticed.
    const QFontInfo font(shown->font());
    QCOMPARE(font.fixedPitch(), monospaced);
    QCOMPARE(font.pointSize(), 8);
}

void DialogsTest::textViewShowsWholeText_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("lines");
    // The counts are lines of the text, empty ones included, and not rows on screen after
    // wrapping. The same totals, 1018 and 27, are checked against the resource files further down,
    // so editing a text means changing both places.
    QTest::newRow("history") << u"HistoryDialog"_s << u":/texts/history.txt"_s << 1018;
    QTest::newRow("credits") << u"CreditsDialog"_s << u":/texts/credits.txt"_s << 27;
}

void DialogsTest::textViewShowsWholeText() {
    QFETCH(QString, window);
    QFETCH(QString, path);
    QFETCH(int, lines);
    QDialog* dialog = Window(window);
    QVERIFY(dialog != nullptr);
    auto* memo = dialog->findChild<QPlainTextEdit*>(QStringLiteral("textView"));
    QVERIFY(memo != nullptr);

    QString before;  // read once open: the text goes in at the first opening
    // The starting values are all ones that the checks below reject, so a callback that never ran
    // cannot pass as a success.
    int overflow = -1;
    bool verticalBar = false;
    bool horizontalBar = true;
    QPalette palette;
    RunModal(*dialog, Closing::Button, [&] {
        before = memo->toPlainText();
        memo->setFocus();
        // Typing at the start and then pressing Delete, not Backspace, makes any editing visible.
        // An editable "ab" would become "xab" and then "xb", while Backspace would have removed
        // the "x" again and hidden the change.
        memo->moveCursor(QTextCursor::Start);
        QTest::keyClicks(memo, QStringLiteral("x"));
        QTest::keyClick(memo, Qt::Key_Delete);
        overflow = memo->horizontalScrollBar()->maximum();
        verticalBar = memo->verticalScrollBar()->isVisible();
        horizontalBar = memo->horizontalScrollBar()->isVisible();
        palette = memo->palette();
    });

    QCOMPARE(memo->blockCount(), lines);
    QCOMPARE(before, ResourceText(path));
    QCOMPARE(memo->toPlainText(), before);
    QCOMPARE(overflow, 0);  // long lines wrap
    QVERIFY(verticalBar);
    QVERIFY(!horizontalBar);
    // The selection must look the same whether or not the window is active, so both colours are
    // compared between the two palette groups.
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText}) {
        QCOMPARE(palette.color(QPalette::Inactive, role), palette.color(QPalette::Active, role));
    }
    const QFontInfo font(memo->font());
    QVERIFY(font.fixedPitch());
    QCOMPARE(font.pointSize(), 8);
}

void DialogsTest::textIsThereAtFirstOpening_data() {
    QTest::addColumn<bool>("history");  // else the credits
    QTest::addColumn<QString>("path");
    QTest::newRow("history") << true << u":/texts/history.txt"_s;
    QTest::newRow("credits") << false << u":/texts/credits.txt"_s;
}

void DialogsTest::textIsThereAtFirstOpening() {
    // The long texts go into their views when the window is first opened, not at start-up: a
    // window never opened before must show all of it the first time, and keep it after.
    QFETCH(bool, history);
    QFETCH(QString, path);
    // The shared windows may have been opened by an earlier test, which would hide a text that
    // arrives late; hence a new window. Both names are known to MakeWindow(), so the result is not
    // null.
    const std::unique_ptr<QDialog> dialog =
        MakeWindow(history ? u"HistoryDialog"_s : u"CreditsDialog"_s);
    auto* memo = dialog->findChild<QPlainTextEdit*>(QStringLiteral("textView"));
    QVERIFY(memo != nullptr);
    QString shown;
    bool verticalBar = false;
    RunModal(*dialog, Closing::Button, [&] {
        shown = memo->toPlainText();
        verticalBar = memo->verticalScrollBar()->isVisible();
    });
    QCOMPARE(shown, ResourceText(path));
    QVERIFY(verticalBar);
    // The second opening, closed the other way, shows that the text is neither lost nor put in a
    // second time.
    RunModal(*dialog, Closing::CloseBox);
    QCOMPARE(memo->toPlainText(), ResourceText(path));
}

void DialogsTest::enterInATextLeavesTheWindowOpen_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("history") << u"HistoryDialog"_s;
    QTest::newRow("credits") << u"CreditsDialog"_s;
}

void DialogsTest::enterInATextLeavesTheWindowOpen() {
    QFETCH(QString, window);
    QDialog* dialog = Window(window);
    QVERIFY(dialog != nullptr);
    bool openAfterEnter = false;
    const int result = RunModal(*dialog, Closing::Button, [&] {
        auto* memo = dialog->findChild<QPlainTextEdit*>(QStringLiteral("textView"));
        memo->setFocus();
        // A QDialog answers Enter by pressing its default button, so a key that the text view
        // passes on could close the window. The main key and the keypad key have different codes
        // and are both tried.
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClick(memo, Qt::Key_Enter, Qt::KeypadModifier);
        openAfterEnter = dialog->isVisible();
    });
    QVERIFY(openAfterEnter);
    QCOMPARE(result, int(QDialog::Rejected));  // then "Назад" closed it
    // Esc still closes it.
    QTimer::singleShot(0, dialog, [dialog] { QTest::keyClick(dialog, Qt::Key_Escape); });
    QCOMPARE(dialog->exec(), int(QDialog::Rejected));
}

void DialogsTest::historyKeepsScrollPosition() {
    QDialog* dialog = Window(u"HistoryDialog"_s);
    QVERIFY(dialog != nullptr);
    auto* memo = dialog->findChild<QPlainTextEdit*>(QStringLiteral("textView"));
    QVERIFY(memo != nullptr);
    QScrollBar* bar = memo->verticalScrollBar();
    // Gives the number of the text line at the view's top left corner. A wrapped line counts once,
    // however many rows it takes up.
    const auto topLine = [memo] { return memo->cursorForPosition(QPoint(0, 0)).blockNumber(); };

    std::pair left{-1, -1};
    RunModal(*dialog, Closing::Button, [&] {
        // Two thirds of the way down is far from both ends, so neither a jump to the top nor one
        // to the bottom could pass for a kept position.
        bar->setValue(bar->maximum() * 2 / 3);
        // Laying out the lines scrolled past can move the bar by a wrapped line or two.
        QCoreApplication::processEvents();
        left = {topLine(), bar->value()};
    });
    std::pair found{-1, -1};
    // The window is opened again without touching the bar, and the position is read at once.
    // Comparing the top line as well as the bar's value catches a case where the number is the
    // same but the text has moved.
    RunModal(*dialog, Closing::CloseBox, [&] { found = {topLine(), bar->value()}; });

    // Both pairs start as -1, -1 and would compare equal if nothing had been recorded. Asking for
    // a line above 0 rules that out, and also a view that never scrolled.
    QVERIFY(left.first > 0);
    QCOMPARE(found, left);
}

void DialogsTest::aboutShowsProgramIcon() {
    QDialog* dialog = Window(u"AboutDialog"_s);
    QVERIFY(dialog != nullptr);
    const auto* picture = dialog->findChild<QLabel*>(QStringLiteral("pictureLabel"));
    QVERIFY(picture != nullptr);
    // Shows that a picture was loaded, not which one it is.
    QVERIFY(!picture->pixmap().isNull());
}

void DialogsTest::pictureClickShowsMessage() {
    QDialog* dialog = Window(u"AboutDialog"_s);
    QVERIFY(dialog != nullptr);
    auto* picture = dialog->findChild<QLabel*>(QStringLiteral("pictureLabel"));
    QVERIFY(picture != nullptr);

    QString text;
    QString title;
    QWidget* owner = nullptr;
    QMessageBox::StandardButtons buttons;
    bool aboutStillOpen = false;
    RunModal(*dialog, Closing::Button, [&] {
        // Two modal loops are nested here. A message box that runs its own loop keeps the
        // mouseClick() below from returning until the box is closed, so the code that reads and
        // closes it has to be queued before the click and runs inside the box's loop.
        QTimer::singleShot(0, dialog, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // If some other modal window came up instead, it is closed so that the click can
            // return. The text then stays empty and the first comparison after the loop fails.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                text = box->text();
                title = box->windowTitle();
                owner = box->parentWidget();
                buttons = box->standardButtons();
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            } else if (modal != dialog && modal != nullptr) {
                modal->close();
            }
        });
        QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
        // Evaluated after the box has gone: the about window must be open still and be the active
        // modal window again.
        aboutStillOpen = dialog->isVisible() && QApplication::activeModalWidget() == dialog;
    });

    QCOMPARE(text, u"Поздравляем, Вы нашли пасхалку!"_s);
    QCOMPARE(title, u"Varmelik Cheats"_s);
    QCOMPARE(owner, dialog);
    QCOMPARE(buttons, QMessageBox::Ok);
    QVERIFY(aboutStillOpen);
}

void DialogsTest::historyEndsInOneLineBreak() {
    QFile file(QStringLiteral(":/texts/history.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Read as raw bytes, because the other tests see the text only through ResourceText() and
    // could not tell how the file really ends.
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.endsWith('\n'));
    QVERIFY(!bytes.endsWith("\n\n"));
    // A carriage return kept at the end of a line would make an empty line look filled, and
    // Blocks() would then run two versions together.
    QVERIFY(!bytes.contains('\r'));
}

void DialogsTest::historyHasEveryVersion() {
    const QStringList lines = ResourceLines(QStringLiteral(":/texts/history.txt"));
    QCOMPARE(lines.size(), 1018);
    const std::vector<QStringList> blocks = Blocks(lines);
    // One block per version. With 95 blocks there are 94 single empty lines between them, which
    // leaves 924 lines of headings and changes out of 1018.
    QCOMPARE(blocks.size(), size_t{95});
    for (const QStringList& block : blocks) {
        // An empty block means two empty lines in a row, or one at either end.
        QVERIFY(!block.isEmpty());
    }
}

void DialogsTest::historyHeadingsFallInOrder() {
    // The captures are major, minor, day, month and two-digit year: "v45.3 (15.02.15)" gives
    // version 45, 3 and the date 15 February 2015. The anchors reject anything before or after the
    // heading.
    static const QRegularExpression kHeading(
        QStringLiteral("^v(\\d+)\\.(\\d+) \\((\\d\\d)\\.(\\d\\d)\\.(\\d\\d)\\)$"));
    // Starting from the highest values lets the first heading pass without a special case.
    std::pair<int, int> lastVersion{INT_MAX, INT_MAX};
    QDate lastDate(9999, 12, 31);
    for (const QStringList& block : Blocks(ResourceLines(QStringLiteral(":/texts/history.txt")))) {
        QVERIFY(!block.isEmpty());
        const QRegularExpressionMatch match = kHeading.match(block.first());
        QVERIFY2(match.hasMatch(), qPrintable(block.first()));
        const std::pair version{match.captured(1).toInt(), match.captured(2).toInt()};
        const QDate date(2000 + match.captured(5).toInt(), match.captured(4).toInt(),
                         match.captured(3).toInt());
        // The pattern accepts any two digits, so a date such as 31.02 is caught only here.
        QVERIFY2(date.isValid(), qPrintable(block.first()));
        // Pairs compare the major number first and then the minor one, as numbers: 9.10 ranks
        // above 9.9, which a comparison of strings would get wrong. The order is strict, so a
        // repeated version or a repeated date fails as well.
        QVERIFY2(version < lastVersion, qPrintable(block.first()));
        QVERIFY2(date < lastDate, qPrintable(block.first()));
        lastVersion = version;
        lastDate = date;
    }
}

void DialogsTest::historyLinesAreChanges() {
    // A change too long for one line goes on in the next, starting in lower case or a quote.
    static const QRegularExpression kContinuation(QStringLiteral("^[\\p{Ll}\"]"));
    for (const QStringList& block : Blocks(ResourceLines(QStringLiteral(":/texts/history.txt")))) {
        // A version needs its heading and at least one change, and this check also makes at(1)
        // valid. That line has to start with a dash, since there is no change before it to
        // continue.
        QVERIFY(block.size() >= 2);
        QVERIFY2(block.at(1).startsWith(u'-'), qPrintable(block.first()));
        for (const QString& line : block.mid(2)) {
            QVERIFY2(line.startsWith(u'-') || kContinuation.match(line).hasMatch(),
                     qPrintable(block.first() + u": "_s + line));
        }
    }
}

void DialogsTest::historyMarkedVersions_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("changes");  // empty when only the heading is known
    // The index counts from the newest version at the top, starting at 0, so the first release is
    // the last of the 95 blocks. A version added at the top moves every index below it up by one.
    QTest::newRow("newest") << 0 << u"v45.3 (15.02.15)"_s << QStringList();
    QTest::newRow("the one before") << 1 << u"v45.2 (01.02.15)"_s << QStringList();
    QTest::newRow("second release") << 93 << u"v1.1 (24.03.11)"_s << QStringList();
    QTest::newRow("first release")
        << 94 << u"v1.0 (13.03.11)"_s
        << QStringList{u"-Создана программа"_s, u"-В базе 5 кодов"_s,
                       u"-В базе 8 фишек и советов"_s, u"-В базе 1 прохождение"_s};
}

void DialogsTest::historyMarkedVersions() {
    QFETCH(int, index);
    QFETCH(QString, heading);
    QFETCH(QStringList, changes);
    const std::vector<QStringList> blocks =
        Blocks(ResourceLines(QStringLiteral(":/texts/history.txt")));
    // Checked first, so that a shorter history fails here and does not read past the end of the
    // vector.
    QVERIFY(size_t(index) < blocks.size());
    const QStringList& block = blocks[size_t(index)];
    QCOMPARE(block.first(), heading);
    // An empty list stands for "not compared", not for "no changes". Where changes are given,
    // mid(1) leaves out the heading, and the rest must match in number, order and wording.
    if (!changes.isEmpty()) {
        QCOMPARE(block.mid(1), changes);
    }
}

void DialogsTest::newestVersionMatchesWelcome() {
    const std::vector<QStringList> blocks =
        Blocks(ResourceLines(QStringLiteral(":/texts/history.txt")));
    const QStringList newest = blocks.front().mid(1);
    const QStringList welcome = ResourceLines(QStringLiteral(":/texts/welcome.txt"));
    // mid() would quietly return fewer lines from a shorter text. 18 lines skipped plus 21 taken
    // make 39, so with this check counts holds exactly 21 entries, as many as newest must have,
    // and at(i) stays in range for both.
    QVERIFY(welcome.size() >= 39);
    const QStringList counts = welcome.mid(18, 21);  // lines 19-39: games per section
    QCOMPARE(newest.size(), 21);
    for (qsizetype i = 0; i < newest.size(); ++i) {
        const int number = FirstNumber(newest.at(i));
        // Needed before the comparison: two lines without a number would both give -1 and count as
        // equal.
        QVERIFY2(number >= 0, qPrintable(newest.at(i)));
        QVERIFY2(number == FirstNumber(counts.at(i)),
                 qPrintable(newest.at(i) + u" / "_s + counts.at(i)));
    }
}

void DialogsTest::creditsHaveEveryLine() {
    const QStringList lines = ResourceLines(QStringLiteral(":/texts/credits.txt"));
    QCOMPARE(lines.size(), 27);
    // Everything between the fixed lines names someone.
    for (const int number : {1, 2, 3, 4, 5, 8, 9, 10, 13, 14}) {
        QVERIFY2(!lines.at(number - 1).trimmed().isEmpty(), qPrintable(QString::number(number)));
    }
}

void DialogsTest::creditsFixedLines_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    // The spaces at the ends of the pieces belong to the text and are compared exactly, unlike in
    // Description(), where they are trimmed.
    const QString invitation[] = {
        u"Чтобы попасть в данный список, Вам "_s,    u"нужно на наш e-mail адрес (на почту) "_s,
        u"отправить описание чит-кода той игры, "_s, u"которой нет в нашей базе (не забудьте "_s,
        u"указать название игры и платформу)."_s,
    };
    const QString request[] = {
        u"Просим не присылать чит-коды на "_s,
        u"несуществующие игры, так как впредь "_s,
        u"будет проверка наличия игры в "_s,
        u"интернете."_s,
    };
    // An empty QString stands for a blank line. These gaps fix where each section begins and ends.
    QTest::newRow("gap after people") << 6 << QString();
    QTest::newRow("magazines") << 7 << u"Спасибо следующим журналам:"_s;
    QTest::newRow("gap after magazines") << 11 << QString();
    QTest::newRow("sites") << 12 << u"Спасибо следующим сайтам:"_s;
    QTest::newRow("gap after sites") << 15 << QString();
    for (int i = 0; i < 5; ++i) {
        QTest::addRow("invitation %d", i + 1) << 16 + i << invitation[i];
    }
    QTest::newRow("gap after invitation") << 21 << QString();
    for (int i = 0; i < 4; ++i) {
        QTest::addRow("request %d", i + 1) << 22 + i << request[i];
    }
    QTest::newRow("gap after request") << 26 << QString();
    QTest::newRow("mail") << 27 << u"e-mail: "_s + QString::fromUtf8(varmelik::kMail);
}

void DialogsTest::creditsFixedLines() {
    QFETCH(int, number);
    QFETCH(QString, text);
    const QStringList lines = ResourceLines(QStringLiteral(":/texts/credits.txt"));
    QVERIFY(number <= lines.size());
    // The number is one higher than the list index, so row 6 reads lines.at(5).
    QCOMPARE(lines.at(number - 1), text);
}

// The macro supplies main() and creates the application object before any slot runs. As the
// Q_OBJECT class is defined in a .cpp file, the generated .moc file has to be included after it.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
