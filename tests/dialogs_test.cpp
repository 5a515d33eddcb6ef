#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "AboutDialog.h"
#include "CreditsDialog.h"
#include "HistoryDialog.h"
#include "NoticeDialog.h"
#include "Startup.h"
#include "build_settings.h"

using varmelik::ResourceText;

using namespace Qt::StringLiterals;

namespace {

enum class Closing { Button, CloseBox };

// The result a window gets when the test had to shut it because it did not close itself.
constexpr int kLeftOpen = 42;

// Runs the window's modal loop: `inside` runs once it is open, then the window is closed the given
// way. Checks belong after the return, so that a failed one cannot leave the loop running.
int RunModal(QDialog& window, Closing closing, const std::function<void()>& inside = {}) {
    QTimer::singleShot(0, &window, [&window, closing, inside] {
        if (inside) {
            inside();
        }
        auto* button = window.findChild<QPushButton*>(QStringLiteral("backButton"));
        if (closing == Closing::CloseBox) {
            window.close();
        } else if (button != nullptr) {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        if (window.isVisible()) {
            window.done(kLeftOpen);
        }
    });
    return window.exec();
}

QStringList ResourceLines(const QString& path) {
    return ResourceText(path).split(u'\n');
}

// Runs of lines between empty lines.
std::vector<QStringList> Blocks(const QStringList& lines) {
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

// The first whole number in the line, or -1.
int FirstNumber(const QString& line) {
    static const QRegularExpression kNumber(QStringLiteral("\\d+"));
    const QRegularExpressionMatch match = kNumber.match(line);
    return match.hasMatch() ? match.captured().toInt() : -1;
}

}  // namespace

class DialogsTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void opensModalAndCloses_data();
    void opensModalAndCloses();
    void labelsShowWholeText_data();
    void labelsShowWholeText();
    void addressesComeFromSettings_data();
    void addressesComeFromSettings();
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
    QDialog* Window(const QString& name) const;

    // Made once and reused, as the program does.
    std::vector<std::unique_ptr<QDialog>> windows_;
};

void DialogsTest::initTestCase() {
    varmelik::PrepareApplication(QLocale(QLocale::Russian));
    windows_.push_back(std::make_unique<varmelik::NoticeDialog>());
    windows_.push_back(std::make_unique<varmelik::HistoryDialog>());
    windows_.push_back(std::make_unique<varmelik::AboutDialog>());
    windows_.push_back(std::make_unique<varmelik::CreditsDialog>());
}

void DialogsTest::cleanup() {
    QStringList shown;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            shown << widget->objectName() + u' ' + widget->windowTitle();
        }
    }
    QVERIFY2(shown.isEmpty(), qPrintable(u"left open: "_s + shown.join(u", ")));
}

QDialog* DialogsTest::Window(const QString& name) const {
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
    const Row rows[] = {
        {"notice", "NoticeDialog", "Внимание!", {289, 156}, false},
        {"history", "HistoryDialog", "История версий", {478, 270}, false},
        {"about", "AboutDialog", "О программе...", {326, 285}, false},
        {"credits", "CreditsDialog", "Благодарности", {293, 287}, true},
    };
    for (const Row& row : rows) {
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
        wasModal = QApplication::activeModalWidget() == dialog;
        frame = dialog->frameGeometry();
        client = dialog->size();
    });

    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!dialog->isVisible());
    QVERIFY(wasModal);
    QCOMPARE(dialog->windowTitle(), title);
    QCOMPARE(client, size);
    QCOMPARE(dialog->minimumSize(), size);
    QCOMPARE(dialog->maximumSize(), size);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QPoint centre = (wholeDesktop ? screen->virtualGeometry() : screen->geometry()).center();
    QVERIFY2((frame.center() - centre).manhattanLength() <= 1,
             qPrintable(u"centre at %1,%2, screen's %3,%4"_s.arg(frame.center().x())
                            .arg(frame.center().y())
                            .arg(centre.x())
                            .arg(centre.y())));
    QCOMPARE(qRound(dialog->windowOpacity() * 255), 235);
    QCOMPARE(dialog->windowType(), Qt::Tool);
    const Qt::WindowFlags flags = dialog->windowFlags();
    QVERIFY(flags.testFlags(Qt::WindowTitleHint | Qt::WindowCloseButtonHint));
    QVERIFY(!(flags & (Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)));
}

void DialogsTest::labelsShowWholeText_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("notice") << u"NoticeDialog"_s;
    QTest::newRow("history") << u"HistoryDialog"_s;
    QTest::newRow("about") << u"AboutDialog"_s;
    QTest::newRow("credits") << u"CreditsDialog"_s;
}

void DialogsTest::labelsShowWholeText() {
    QFETCH(QString, window);
    QDialog* dialog = Window(window);
    QVERIFY(dialog != nullptr);
    QStringList cut;
    RunModal(*dialog, Closing::Button, [&] {
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->text().isEmpty()) {
                continue;
            }
            const int textWidth = label->fontMetrics().horizontalAdvance(label->text().trimmed());
            if (textWidth > label->contentsRect().width() ||
                !dialog->rect().contains(label->geometry())) {
                cut << label->objectName();
            }
        }
    });
    QVERIFY2(cut.isEmpty(), qPrintable(u"cut off: "_s + cut.join(u", ")));
}

void DialogsTest::addressesComeFromSettings_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    const QString mail = QString::fromUtf8(varmelik::kMail);
    const QString site = QString::fromUtf8(varmelik::kSiteUrl);
    QTest::newRow("notice, mail") << u"NoticeDialog"_s << u"mailLabel"_s << u"e-mail: "_s + mail;
    QTest::newRow("notice, site") << u"NoticeDialog"_s << u"Label5"_s
                                  << u"Хотите больше? Посетите наш сайт: "_s + site;
    QTest::newRow("about, mail") << u"AboutDialog"_s << u"Label7"_s << u"e-mail: "_s + mail;
    QTest::newRow("about, site") << u"AboutDialog"_s << u"Label8"_s << u"web-сайт: "_s + site;
    QTest::newRow("about, version")
        << u"AboutDialog"_s << u"Label20"_s
        << u"Varmelik Cheats v45.3 - это огромнейшая база чит-кодов для"_s;
}

void DialogsTest::addressesComeFromSettings() {
    QFETCH(QString, window);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QDialog* dialog = Window(window);
    QVERIFY(dialog != nullptr);
    const auto* shown = dialog->findChild<QLabel*>(label);
    QVERIFY(shown != nullptr);
    QCOMPARE(shown->text(), text);
}

void DialogsTest::textViewShowsWholeText_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("lines");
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
    int overflow = -1;
    bool verticalBar = false;
    bool horizontalBar = true;
    QPalette palette;
    RunModal(*dialog, Closing::Button, [&] {
        before = memo->toPlainText();
        memo->setFocus();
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
    const std::unique_ptr<QDialog> dialog =
        history ? std::unique_ptr<QDialog>(new varmelik::HistoryDialog)
                : std::unique_ptr<QDialog>(new varmelik::CreditsDialog);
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
    const auto topLine = [memo] { return memo->cursorForPosition(QPoint(0, 0)).blockNumber(); };

    std::pair left{-1, -1};
    RunModal(*dialog, Closing::Button, [&] {
        bar->setValue(bar->maximum() * 2 / 3);
        // Laying out the lines scrolled past can move the bar by a wrapped line or two.
        QCoreApplication::processEvents();
        left = {topLine(), bar->value()};
    });
    std::pair found{-1, -1};
    RunModal(*dialog, Closing::CloseBox, [&] { found = {topLine(), bar->value()}; });

    QVERIFY(left.first > 0);
    QCOMPARE(found, left);
}

void DialogsTest::aboutShowsProgramIcon() {
    QDialog* dialog = Window(u"AboutDialog"_s);
    QVERIFY(dialog != nullptr);
    const auto* picture = dialog->findChild<QLabel*>(QStringLiteral("picture"));
    QVERIFY(picture != nullptr);
    QVERIFY(!picture->pixmap().isNull());
}

void DialogsTest::pictureClickShowsMessage() {
    QDialog* dialog = Window(u"AboutDialog"_s);
    QVERIFY(dialog != nullptr);
    auto* picture = dialog->findChild<QLabel*>(QStringLiteral("picture"));
    QVERIFY(picture != nullptr);

    QString text;
    QString title;
    QWidget* owner = nullptr;
    QMessageBox::StandardButtons buttons;
    bool aboutStillOpen = false;
    RunModal(*dialog, Closing::Button, [&] {
        QTimer::singleShot(0, dialog, [&] {
            QWidget* modal = QApplication::activeModalWidget();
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
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.endsWith('\n'));
    QVERIFY(!bytes.endsWith("\n\n"));
    QVERIFY(!bytes.contains('\r'));
}

void DialogsTest::historyHasEveryVersion() {
    const QStringList lines = ResourceLines(QStringLiteral(":/texts/history.txt"));
    QCOMPARE(lines.size(), 1018);
    const std::vector<QStringList> blocks = Blocks(lines);
    QCOMPARE(blocks.size(), size_t{95});
    for (const QStringList& block : blocks) {
        // An empty block means two empty lines in a row, or one at either end.
        QVERIFY(!block.isEmpty());
    }
}

void DialogsTest::historyHeadingsFallInOrder() {
    static const QRegularExpression kHeading(
        QStringLiteral("^v(\\d+)\\.(\\d+) \\((\\d\\d)\\.(\\d\\d)\\.(\\d\\d)\\)$"));
    std::pair<int, int> lastVersion{INT_MAX, INT_MAX};
    QDate lastDate(9999, 12, 31);
    for (const QStringList& block : Blocks(ResourceLines(QStringLiteral(":/texts/history.txt")))) {
        QVERIFY(!block.isEmpty());
        const QRegularExpressionMatch match = kHeading.match(block.first());
        QVERIFY2(match.hasMatch(), qPrintable(block.first()));
        const std::pair version{match.captured(1).toInt(), match.captured(2).toInt()};
        const QDate date(2000 + match.captured(5).toInt(), match.captured(4).toInt(),
                         match.captured(3).toInt());
        QVERIFY2(date.isValid(), qPrintable(block.first()));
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
    QVERIFY(size_t(index) < blocks.size());
    const QStringList& block = blocks[size_t(index)];
    QCOMPARE(block.first(), heading);
    if (!changes.isEmpty()) {
        QCOMPARE(block.mid(1), changes);
    }
}

void DialogsTest::newestVersionMatchesWelcome() {
    const std::vector<QStringList> blocks =
        Blocks(ResourceLines(QStringLiteral(":/texts/history.txt")));
    const QStringList newest = blocks.front().mid(1);
    const QStringList welcome = ResourceLines(QStringLiteral(":/texts/welcome.txt"));
    QVERIFY(welcome.size() >= 39);
    const QStringList counts = welcome.mid(18, 21);  // lines 19-39: games per section
    QCOMPARE(newest.size(), 21);
    for (qsizetype i = 0; i < newest.size(); ++i) {
        const int number = FirstNumber(newest.at(i));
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
    QCOMPARE(lines.at(number - 1), text);
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
