// The light and the dark theme: "Вид" → "Тёмная тема", kept in the settings or taken from the
// system, and every text readable in both, measured on the pixels the windows draw.
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AboutDialog.h"
#include "GameListView.h"
#include "NoticeDialog.h"
#include "Settings.h"
#include "Startup.h"
#include "TextWindow.h"
#include "Theme.h"
#include "gui_support.h"

using namespace Qt::StringLiterals;
using varmelik::Theme;
using varmelik::test_support::GlyphContrast;

namespace {

// `area` of `widget` (in its own coordinates) in a grab of its window.
QRect InWindow(const QWidget* widget, const QRect& area) {
    return area.translated(widget->mapTo(widget->window(), QPoint(0, 0)));
}

// Where a control draws its words, without its frame, arrow or box.
QRect WordsOf(const QWidget* widget) {
    if (const auto* box = qobject_cast<const QCheckBox*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    }
    if (const auto* chooser = qobject_cast<const QComboBox*>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(chooser);
        return chooser->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                QStyle::SC_ComboBoxEditField, chooser);
    }
    if (qobject_cast<const QLineEdit*>(widget) != nullptr ||
        qobject_cast<const QPushButton*>(widget) != nullptr) {
        return widget->rect().adjusted(4, 4, -4, -4);
    }
    return widget->contentsRect();
}

// The text between two positions of `view`'s one line, in its viewport, inside the glyphs' cells.
QRect Span(const QPlainTextEdit* view, int from, int to) {
    QTextCursor cursor(view->document());
    cursor.setPosition(from);
    const QRect start = view->cursorRect(cursor);
    cursor.setPosition(to);
    const QRect end = view->cursorRect(cursor);
    return QRect(QPoint(start.right() + 1, start.top()), QPoint(end.left() - 1, start.bottom()));
}

struct Reading {
    QString what;
    double contrast;
    double needed;  // 4.5 for text, 3 for the quieter words and the links
};

// How well a control stands out at its edge: on the way from `outside` to `inside` (points of
// `shot`), the pixel that differs most from the colour at `outside`, against that colour.
double EdgeContrast(const QImage& shot, QPoint outside, QPoint inside) {
    const QColor around = shot.pixelColor(outside);
    double contrast = 1;
    const int steps =
        std::max(std::abs(inside.x() - outside.x()), std::abs(inside.y() - outside.y()));
    for (int step = 1; step <= steps; ++step) {
        const QPoint at = outside + (inside - outside) * step / steps;
        contrast = std::max(contrast, varmelik::ContrastRatio(shot.pixelColor(at), around));
    }
    return contrast;
}

// What drawing a thing added between two pictures of the same place: the contrast of the pixels
// that changed with what they were, the value that nine in ten stay below, as GlyphContrast
// measures words. 0 when nothing changed.
double AddedContrast(const QImage& without, const QImage& with) {
    std::vector<double> contrasts;
    for (int y = 0; y < std::min(without.height(), with.height()); ++y) {
        for (int x = 0; x < std::min(without.width(), with.width()); ++x) {
            if (without.pixel(x, y) != with.pixel(x, y)) {
                contrasts.push_back(
                    varmelik::ContrastRatio(without.pixelColor(x, y), with.pixelColor(x, y)));
            }
        }
    }
    if (contrasts.empty()) {
        return 0;
    }
    std::sort(contrasts.begin(), contrasts.end());
    return contrasts[contrasts.size() * 9 / 10];
}

// The controls whose edges the themes draw.
enum class Edge {
    CheckBox,
    FocusedCheckBox,
    SearchBoxFrame,
    FocusFrame,
    ScrollBarHandle,
    GreyedMenuItem
};

}  // namespace

Q_DECLARE_METATYPE(Edge)

class ThemeTest final : public QObject, public varmelik::test_support::MainWindowFixture {
    Q_OBJECT

    std::optional<Theme> system_;  // what the system answers

    QListView* List() const { return Find<QListView>("gameList"); }
    QPlainTextEdit* View() const { return Find<QPlainTextEdit>("textView"); }
    static QWidget* Focused() { return QApplication::focusWidget(); }
    QModelIndex Row(const QString& name) const {
        const QAbstractItemModel* model = List()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data().toString() == name) {
                return model->index(row, 0);
            }
        }
        qFatal("no row %s", qPrintable(name));
    }
    // "Doom II" shown, the find bar open on "kod": the first match selected, all three marked.
    void ShowMarkedEntry() {
        List()->setCurrentIndex(Row(u"Doom II.txt"_s));
        QTest::keySequence(window_.get(), QKeySequence::Find);
        QTest::keyClicks(Focused(), u"kod"_s);
        QTest::keyClick(Focused(), Qt::Key_Return);
        QCOMPARE(View()->extraSelections().size(), 3);
    }
    // "doom" searched for, found only as "Doom": the offer to search in any letter case.
    QPushButton* OfferTheOtherCase() const {
        auto* search = Find<QLineEdit>("searchBox");
        search->setFocus();
        QTest::keyClicks(search, u"doom"_s);
        QTest::keyClick(search, Qt::Key_Return);
        return Find<QPushButton>("caseOffer");
    }
    // Each control of `window` that shows words, measured against its background.
    static void ReadControls(QWidget* window, const QString& where, QList<Reading>& readings) {
        const QImage shot = window->grab().toImage();
        for (const QWidget* control : window->findChildren<QWidget*>()) {
            // Labels, buttons and boxes with words (not the icons), and the edits' own text (not
            // a placeholder).
            QString words;
            if (const auto* label = qobject_cast<const QLabel*>(control)) {
                words = label->text();
            } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
                words = button->text();
            } else if (const auto* chooser = qobject_cast<const QComboBox*>(control)) {
                words = chooser->currentText();
            } else if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
                words = edit->text();
            }
            if (!words.isEmpty() && control->isVisibleTo(window)) {
                readings.append(
                    {where + u": "_s +
                         (control->objectName().isEmpty() ? words : control->objectName()),
                     GlyphContrast(shot, InWindow(control, WordsOf(control))), 4.5});
            }
        }
    }

private slots:
    void initTestCase() {
        varmelik::PrepareApplication(QLocale(QLocale::Russian));
        varmelik::SetSystemThemeQuery([this] { return system_; });
    }

    void init() {
        varmelik::Settings::Program().Clear();
        system_.reset();
        Prepare();
        // Two sections, so that every row says its section.
        Section(u"PC (Русский)"_s);
        Section(u"PS2 (English)"_s);
        Entry(u"PC (Русский)"_s, u"Doom II.txt"_s,
              "Codes\r\nkod one IDDQD\r\nkod two IDKFA\r\nkod three IDCLIP\r\nplain line\r\n");
        Entry(u"PC (Русский)"_s, u"Quake.txt"_s, "Quake codes\r\n");
        Entry(u"PS2 (English)"_s, u"Ico.txt"_s, "Ico codes\r\n");
    }

    void cleanup() {
        Finish();
        varmelik::ApplyTheme(Theme::Light);
        QCOMPARE(varmelik::test_support::VisibleTopLevels(), 0);
    }

    void everyTextReadsInBothThemes_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // Text at 4.5:1 against what it is drawn on, the quieter section, the empty list's word and
    // the offer at 3:1: on the rows, selected or not, in the text and its find marks, on the
    // controls, in the information windows and in a message box.
    void everyTextReadsInBothThemes() {
        QFETCH(bool, dark);
        varmelik::ApplyTheme(dark ? Theme::Dark : Theme::Light);
        Open();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        Find<QComboBox>("sectionChooser")->setCurrentIndex(0);  // "Все разделы" shown
        ShowMarkedEntry();
        QList<Reading> readings;

        QImage shot = window_->grab().toImage();
        const QWidget* rows = List()->viewport();
        for (const QString& name : {u"Doom II.txt"_s, u"Ico.txt"_s}) {
            const QModelIndex index = Row(name);
            const QString state =
                List()->selectionModel()->isSelected(index) ? u"selected row"_s : u"row"_s;
            const QRect row = List()->visualRect(index);
            const int nameEnd = row.left() + List()->fontMetrics().horizontalAdvance(name) + 8;
            readings.append(
                {state + u": name"_s,
                 GlyphContrast(shot, InWindow(rows, row.adjusted(0, 0, nameEnd - row.right(), 0))),
                 4.5});
            readings.append({state + u": section"_s,
                             GlyphContrast(shot, InWindow(rows, QRect(nameEnd, row.top(),
                                                                      row.right() - nameEnd - 2,
                                                                      row.height()))),
                             3});
        }
        const QTextBlock plain = View()->document()->findBlockByNumber(4);
        const QTextBlock marked = View()->document()->findBlockByNumber(2);
        const QWidget* text = View()->viewport();
        readings.append(
            {u"text"_s,
             GlyphContrast(shot, InWindow(text, Span(View(), plain.position(),
                                                     plain.position() + plain.length() - 1))),
             4.5});
        readings.append({u"text on a find mark"_s,
                         GlyphContrast(shot, InWindow(text, Span(View(), marked.position(),
                                                                 marked.position() + 3))),
                         4.5});
        ReadControls(window_.get(), u"main window"_s, readings);

        // Nothing found in this letter case: the list says so and offers the other case.
        const QPushButton* offer = OfferTheOtherCase();
        QVERIFY(offer->isVisible());
        const auto* search = Find<QLineEdit>("searchBox");
        shot = window_->grab().toImage();
        const QRect message(0, 16, rows->width(), List()->fontMetrics().height());
        readings.append(
            {u"\"Ничего не найдено\""_s, GlyphContrast(shot, InWindow(rows, message)), 3});
        readings.append({u"offer"_s, GlyphContrast(shot, InWindow(offer, offer->rect())), 3});
        readings.append(
            {u"search box"_s, GlyphContrast(shot, InWindow(search, WordsOf(search))), 4.5});
        const auto* bar = Find<QMenuBar>("menuBar");
        for (QAction* menu : bar->actions()) {
            readings.append({u"menu "_s + menu->text(),
                             GlyphContrast(shot, InWindow(bar, bar->actionGeometry(menu))), 4.5});
        }

        // The information windows and a message box, each made in the theme.
        std::vector<std::unique_ptr<QDialog>> windows;
        windows.push_back(std::make_unique<varmelik::NoticeDialog>());
        windows.push_back(std::make_unique<varmelik::TextWindow>(varmelik::TextWindow::kHistory));
        windows.push_back(std::make_unique<varmelik::AboutDialog>());
        windows.push_back(std::make_unique<varmelik::TextWindow>(varmelik::TextWindow::kCredits));
        windows.push_back(std::make_unique<QMessageBox>(
            QMessageBox::Information, u"Varmelik Cheats"_s, u"Невозможно открыть папку files"_s));
        for (const auto& window : windows) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            const QString name = window->objectName().isEmpty()
                                     ? QString::fromLatin1(window->metaObject()->className())
                                     : window->objectName();
            ReadControls(window.get(), name, readings);
            if (auto* view = window->findChild<QPlainTextEdit*>()) {
                const QImage page = window->grab().toImage();
                const QRect lines(0, 0, view->viewport()->width(),
                                  view->fontMetrics().lineSpacing() * 3);
                readings.append({name + u": text"_s,
                                 GlyphContrast(page, InWindow(view->viewport(), lines)), 4.5});
            }
            window->close();
        }

        for (const Reading& reading : readings) {
            qInfo("%s: %.2f:1", qPrintable(reading.what), reading.contrast);
            QVERIFY2(
                reading.contrast >= reading.needed,
                qPrintable(u"%1 at %2:1"_s.arg(reading.what).arg(reading.contrast, 0, 'f', 2)));
        }
    }

    void controlEdgesReadInBothThemes_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<Edge>("edge");
        for (const bool dark : {false, true}) {
            const char* theme = dark ? "dark" : "light";
            QTest::addRow("%s: unchecked check box", theme) << dark << Edge::CheckBox;
            QTest::addRow("%s: check box with the focus", theme) << dark << Edge::FocusedCheckBox;
            QTest::addRow("%s: search box's frame", theme) << dark << Edge::SearchBoxFrame;
            QTest::addRow("%s: focus frame on an offer", theme) << dark << Edge::FocusFrame;
            QTest::addRow("%s: scroll-bar handle", theme) << dark << Edge::ScrollBarHandle;
            QTest::addRow("%s: greyed menu item", theme) << dark << Edge::GreyedMenuItem;
        }
    }

    // What tells a control from what it sits on at 3:1 or more, measured on Fusion: a check box's
    // outline, with and without the focus, and the search box's frame against the panel around,
    // the focus frame against the list, a scroll-bar handle's edge against the groove; the words
    // of an item that cannot be chosen, greyed but readable.
    void controlEdgesReadInBothThemes() {
        QFETCH(bool, dark);
        QFETCH(Edge, edge);
        std::string lines;
        for (int line = 0; line < 300; ++line) {
            lines += "line " + std::to_string(line) + "\r\n";
        }
        Entry(u"PC (Русский)"_s, u"Long.txt"_s, QByteArray::fromStdString(lines));
        varmelik::ApplyTheme(dark ? Theme::Dark : Theme::Light);
        Open();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        double contrast = 0;
        switch (edge) {
            case Edge::CheckBox:
            case Edge::FocusedCheckBox: {
                QTest::keySequence(window_.get(), QKeySequence::Find);
                const auto* box = Find<QCheckBox>("findEverywhere");
                QVERIFY(box->isVisible() && !box->isChecked());
                if (edge == Edge::FocusedCheckBox) {
                    QTest::keyClick(Focused(), Qt::Key_Tab);
                    QCOMPARE(Focused(), box);
                }
                QStyleOptionButton option;
                option.initFrom(box);
                const QRect indicator = InWindow(
                    box, box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box));
                const QPoint middle = indicator.center();
                contrast = EdgeContrast(window_->grab().toImage(),
                                        QPoint(indicator.left() - 2, middle.y()), middle);
                break;
            }
            case Edge::SearchBoxFrame: {
                const auto* search = Find<QLineEdit>("searchBox");
                const int middle = search->height() / 2;
                contrast = EdgeContrast(window_->grab().toImage(),
                                        InWindow(search, QRect(-2, middle, 1, 1)).topLeft(),
                                        InWindow(search, QRect(3, middle, 1, 1)).topLeft());
                break;
            }
            case Edge::FocusFrame: {
                QPushButton* offer = OfferTheOtherCase();
                QVERIFY(offer->isVisible());
                const QImage without = offer->grab().toImage();
                QTest::keyClick(Focused(), Qt::Key_Tab);
                QVERIFY(offer->hasFocus());
                contrast = AddedContrast(without, offer->grab().toImage());
                break;
            }
            case Edge::ScrollBarHandle: {
                List()->setCurrentIndex(Row(u"Long.txt"_s));
                QScrollBar* bar = View()->verticalScrollBar();
                QVERIFY(bar->isVisible());
                QCOMPARE(bar->value(), 0);
                QStyleOptionSlider option;
                option.initFrom(bar);
                option.subControls = QStyle::SC_All;
                option.orientation = bar->orientation();
                option.minimum = bar->minimum();
                option.maximum = bar->maximum();
                option.sliderPosition = bar->sliderPosition();
                option.sliderValue = bar->value();
                option.singleStep = bar->singleStep();
                option.pageStep = bar->pageStep();
                const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                                  QStyle::SC_ScrollBarSlider, bar);
                const QPoint middle = handle.center();
                contrast = EdgeContrast(bar->grab().toImage(),
                                        QPoint(middle.x(), handle.bottom() + 6), middle);
                break;
            }
            case Edge::GreyedMenuItem: {
                auto* menu = Find<QMenu>("favouritesMenu");
                menu->popup(window_->mapToGlobal(QPoint(20, 20)));
                QVERIFY(QTest::qWaitForWindowExposed(menu));
                const auto actions = menu->actions();
                const auto empty =
                    std::find_if(actions.cbegin(), actions.cend(),
                                 [](QAction* item) { return item->text() == u"Пусто"_s; });
                QVERIFY(empty != actions.cend() && !(*empty)->isEnabled());
                // Within the frame the menu draws around its items, which Fusion draws over them.
                contrast = GlyphContrast(
                    menu->grab().toImage(),
                    menu->actionGeometry(*empty).intersected(menu->rect().adjusted(2, 2, -2, -2)));
                menu->close();
                break;
            }
        }
        qInfo("%.2f:1", contrast);
        QVERIFY2(contrast >= 3, qPrintable(u"%1:1"_s.arg(contrast, 0, 'f', 2)));
    }

    void viewMenuSitsBeforeHelpWithItsItems_data() {
        QTest::addColumn<QLocale>("language");
        QTest::addColumn<QStringList>("menus");  // "Файл", "Вид", "Переход", "Справка"
        QTest::addColumn<QStringList>("items");
        QTest::newRow("Russian") << QLocale(QLocale::Russian)
                                 << QStringList{u"Файл"_s, u"Вид"_s, u"Переход"_s, u"Справка"_s}
                                 << QStringList{u"Тёмная тема"_s,      QString(),
                                                u"Увеличить"_s,        u"Уменьшить"_s,
                                                u"Обычный размер"_s,   QString(),
                                                u"Коды списком"_s,     QString(),
                                                u"Поверх всех окон"_s, u"Только текст"_s};
        QTest::newRow("English") << QLocale(QLocale::English)
                                 << QStringList{u"File"_s, u"View"_s, u"Go"_s, u"Help"_s}
                                 << QStringList{u"Dark theme"_s,      QString(),
                                                u"Zoom in"_s,         u"Zoom out"_s,
                                                u"Actual size"_s,     QString(),
                                                u"Codes as a list"_s, QString(),
                                                u"Always on top"_s,   u"Text only"_s};
    }

    // After "Файл" (and what may come between), right before "Переход" and "Справка"; its items in
    // order, each with its keys, and reachable by a screen reader through the menu bar.
    void viewMenuSitsBeforeHelpWithItsItems() {
        QFETCH(QLocale, language);
        QFETCH(QStringList, menus);
        QFETCH(QStringList, items);
        const auto russianAgain =
            qScopeGuard([] { varmelik::PrepareApplication(QLocale(QLocale::Russian)); });
        varmelik::PrepareApplication(language);
        Open();
        QStringList titles;
        for (const QAction* menu : Find<QMenuBar>("menuBar")->actions()) {
            titles << varmelik::test_support::WithoutMnemonic(menu->text());
        }
        const qsizetype view = titles.indexOf(menus[1]);
        QVERIFY2(titles.indexOf(menus[0]) >= 0 && titles.indexOf(menus[0]) < view,
                 qPrintable(titles.join(u", ")));
        QCOMPARE(titles.indexOf(menus[2]), view + 1);
        QCOMPARE(titles.indexOf(menus[3]), view + 2);

        const QList<QAction*> actions = Find<QMenu>("viewMenu")->actions();
        QStringList texts;
        for (const QAction* action : actions) {
            texts << varmelik::test_support::WithoutMnemonic(action->text());
        }
        QCOMPARE(texts, items);
        QVERIFY(actions[0]->isCheckable());
        QVERIFY(actions[1]->isSeparator());
        const auto keys = [](const QAction* action) {
            QStringList list;
            for (const QKeySequence& key : action->shortcuts()) {
                list << key.toString(QKeySequence::PortableText);
            }
            return list;
        };
        QVERIFY(keys(actions[2]).contains(u"Ctrl++"_s));
        QVERIFY(keys(actions[2]).contains(u"Ctrl+="_s));
        QVERIFY(keys(actions[3]).contains(u"Ctrl+-"_s));
        QCOMPARE(keys(actions[4]), QStringList{u"Ctrl+0"_s});
        QVERIFY(actions[6]->isCheckable());  // "Коды списком"
        QVERIFY(actions[8]->isCheckable());
        QVERIFY(actions[9]->isCheckable());
        QCOMPARE(keys(actions[9]), QStringList{u"Ctrl+Shift+L"_s});
        for (const QAction* action : actions) {
            QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
        }

        // Menu bar → "Вид" → its menu → the items.
        QAccessibleInterface* bar =
            QAccessible::queryAccessibleInterface(Find<QMenuBar>("menuBar"));
        QAccessibleInterface* viewItem = nullptr;
        for (int i = 0; i < bar->childCount(); ++i) {
            if (bar->child(i)->text(QAccessible::Name).remove(u'&') == menus[1]) {
                viewItem = bar->child(i);
            }
        }
        QVERIFY(viewItem != nullptr);
        QCOMPARE(viewItem->role(), QAccessible::MenuItem);
        QStringList reached;
        for (int i = 0; i < viewItem->childCount(); ++i) {
            QAccessibleInterface* menu = viewItem->child(i);
            for (int j = 0; j < menu->childCount(); ++j) {
                reached << menu->child(j)->text(QAccessible::Name);
            }
        }
        for (const QString& item : items) {
            if (!item.isEmpty()) {
                QVERIFY2(reached.contains(item), qPrintable(reached.join(u", ")));
            }
        }
    }

    void zoomKeysWorkWhereverTheFocusIs_data() {
        QTest::addColumn<QByteArray>("focus");  // a control's object name
        QTest::addColumn<QKeySequence>("key");  // none: the menu item itself
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<int>("steps");
        QTest::newRow("Ctrl++ in the list")
            << "gameList"_ba << QKeySequence(QKeySequence::ZoomIn) << QByteArray() << 1;
        QTest::newRow("Ctrl+= in the search box")
            << "searchBox"_ba << QKeySequence(Qt::CTRL | Qt::Key_Equal) << QByteArray() << 1;
        QTest::newRow("Ctrl+- in the text")
            << "textView"_ba << QKeySequence(QKeySequence::ZoomOut) << QByteArray() << -1;
        QTest::newRow("Ctrl+- in the find bar")
            << "findEdit"_ba << QKeySequence(QKeySequence::ZoomOut) << QByteArray() << -1;
        QTest::newRow("Ctrl++ in the section chooser")
            << "sectionChooser"_ba << QKeySequence(QKeySequence::ZoomIn) << QByteArray() << 1;
        QTest::newRow("\"Увеличить\" from the menu")
            << "gameList"_ba << QKeySequence() << "zoomInAction"_ba << 1;
        QTest::newRow("\"Уменьшить\" from the menu")
            << "gameList"_ba << QKeySequence() << "zoomOutAction"_ba << -1;
    }

    // One step of a point per key, once: no key is bound twice (Qt would then take neither).
    // Ctrl+0, or "Обычный размер", returns to the designed size.
    void zoomKeysWorkWhereverTheFocusIs() {
        QFETCH(QByteArray, focus);
        QFETCH(QKeySequence, key);
        QFETCH(QByteArray, item);
        QFETCH(int, steps);
        Open();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        if (focus == "findEdit") {
            QTest::keySequence(window_.get(), QKeySequence::Find);
        }
        auto* target = Find<QWidget>(focus.constData());
        target->setFocus(Qt::OtherFocusReason);
        QCOMPARE(Focused(), target);
        const qreal designed = View()->font().pointSizeF();
        if (item.isEmpty()) {
            QTest::keySequence(target, key);
        } else {
            Find<QAction>(item.constData())->trigger();
        }
        QCOMPARE(View()->font().pointSizeF(), designed + steps);
        QTest::keySequence(Focused(), QKeySequence(Qt::CTRL | Qt::Key_0));
        QCOMPARE(View()->font().pointSizeF(), designed);
        QTest::keySequence(Focused(), key.isEmpty() ? QKeySequence::ZoomIn : key);
        Find<QAction>("actualSizeAction")->trigger();
        QCOMPARE(View()->font().pointSizeF(), designed);
    }

    // Checked, it is in the settings file at once; the next start applies it before the window
    // is built, and the window's item shows it checked. Unchecked, light again, also kept.
    void darkChoiceIsKeptAtOnceAndComesBack() {
        Open();
        auto* item = Find<QAction>("darkThemeAction");
        QVERIFY(!item->isChecked());
        const QString file = varmelik::Settings::Program().FileName();
        const auto kept = [&file] {
            QFile ini(file);
            return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
        };
        item->trigger();
        QCOMPARE(varmelik::CurrentTheme(), Theme::Dark);
        QVERIFY2(kept().contains("darkTheme=true"), kept().constData());

        // The next run: the light look a program starts with, the system asking for light.
        window_.reset();
        varmelik::ApplyTheme(Theme::Light);
        system_ = Theme::Light;
        varmelik::ApplyPreferredTheme();
        QCOMPARE(varmelik::CurrentTheme(), Theme::Dark);
        Open();
        item = Find<QAction>("darkThemeAction");
        QVERIFY(item->isChecked());

        item->trigger();
        QCOMPARE(varmelik::CurrentTheme(), Theme::Light);
        QVERIFY2(kept().contains("darkTheme=false"), kept().constData());
        system_ = Theme::Dark;
        QCOMPARE(varmelik::PreferredTheme(), Theme::Light);
    }

    void systemDecidesUntilTheUserHasChosen_data() {
        QTest::addColumn<QVariant>("chosen");  // invalid: never chosen
        QTest::addColumn<int>("system");       // -1 says nothing, 0 light, 1 dark
        QTest::addColumn<bool>("dark");
        QTest::newRow("not chosen, system silent: light") << QVariant() << -1 << false;
        QTest::newRow("not chosen, system dark: dark") << QVariant() << 1 << true;
        QTest::newRow("not chosen, system light: light") << QVariant() << 0 << false;
        QTest::newRow("light chosen, system dark: light") << QVariant(false) << 1 << false;
        QTest::newRow("dark chosen, system light: dark") << QVariant(true) << 0 << true;
        QTest::newRow("dark chosen, system silent: dark") << QVariant(true) << -1 << true;
    }

    void systemDecidesUntilTheUserHasChosen() {
        QFETCH(QVariant, chosen);
        QFETCH(int, system);
        QFETCH(bool, dark);
        if (chosen.isValid()) {
            varmelik::Settings::Program().Set(varmelik::Setting::DarkTheme, chosen);
        }
        if (system >= 0) {
            system_ = system == 1 ? Theme::Dark : Theme::Light;
        }
        varmelik::ApplyPreferredTheme();
        QCOMPARE(varmelik::CurrentTheme(), dark ? Theme::Dark : Theme::Light);
        Open();
        QCOMPARE(Find<QAction>("darkThemeAction")->isChecked(), dark);
        // Following the system writes nothing: the user has still not chosen.
        QCOMPARE(varmelik::Settings::Program().Contains(varmelik::Setting::DarkTheme),
                 chosen.isValid());
    }

    // What is open is drawn anew: the window, its find marks, an information window kept hidden
    // between openings, and a message box made afterwards. Light again is the style and the
    // palette the application started with, to the pixel.
    void switchingRestylesWhatIsOpenAndLightComesBackExactly() {
        const QString style = QApplication::style()->name();
        const QPalette palette = QApplication::palette();
        Open();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        ShowMarkedEntry();
        List()->setFocus();  // no blinking cursor in the pictures
        auto credits = std::make_unique<varmelik::TextWindow>(varmelik::TextWindow::kCredits);
        auto* creditsText = credits->findChild<QPlainTextEdit*>();
        const QImage light = window_->grab().toImage();
        const auto mark = [this] {
            return View()->extraSelections().constLast().format.background().color();
        };
        const QColor lightMark = mark();

        // The new palette reaches the windows through the event loop, as after a click in the menu.
        varmelik::ApplyTheme(Theme::Dark);
        QCoreApplication::processEvents();
        const QPalette dark = varmelik::DarkPalette();
        const auto* fusion = qobject_cast<QProxyStyle*>(QApplication::style());
        QVERIFY(fusion != nullptr);
        QCOMPARE(fusion->baseStyle()->name(), u"fusion"_s);
        const QImage shot = window_->grab().toImage();
        const QWidget* panel = Find<QWidget>("searchPanel");
        // The search box keeps a frame on the panel of its own colour, as on white (2.3:1).
        const auto* search = Find<QWidget>("searchBox");
        QVERIFY(
            varmelik::ContrastRatio(
                shot.pixelColor(InWindow(search, QRect(0, search->height() / 2, 1, 1)).topLeft()),
                dark.color(QPalette::Base)) >= 2);
        QCOMPARE(shot.pixelColor(InWindow(panel, QRect(panel->width() - 2, 2, 1, 1)).topLeft()),
                 dark.color(QPalette::Base));
        QCOMPARE(shot.pixelColor(
                     InWindow(List()->viewport(), QRect(2, List()->viewport()->height() - 3, 1, 1))
                         .topLeft()),
                 dark.color(QPalette::Base));
        QVERIFY(mark() != lightMark);
        QVERIFY(varmelik::ContrastRatio(mark(), dark.color(QPalette::Text)) >= 4.5);
        QCOMPARE(creditsText->palette().color(QPalette::Inactive, QPalette::Highlight),
                 dark.color(QPalette::Active, QPalette::Highlight));
        const QMessageBox box;
        QCOMPARE(box.palette().color(QPalette::Window), dark.color(QPalette::Window));

        varmelik::ApplyTheme(Theme::Light);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::style()->name(), style);
        QCOMPARE(QApplication::palette(), palette);
        QCOMPARE(QApplication::palette().resolveMask(), palette.resolveMask());
        QCOMPARE(mark(), lightMark);
        QCOMPARE(creditsText->palette().color(QPalette::Inactive, QPalette::Highlight),
                 palette.color(QPalette::Active, QPalette::Highlight));
        QCOMPARE(window_->grab().toImage(), light);
    }
};

QTEST_MAIN(ThemeTest)
#include "theme_test.moc"
