#include "gui_support.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "GameListView.h"
#include "MessageBoxes.h"
#include "OpenDatabase.h"
#include "Settings.h"

namespace varmelik::test_support {
OwnSettings::OwnSettings() {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder_.path());
}

QString WithoutMnemonic(const QString& text) {
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        plain += text[i];
    }
    return plain;
}

#ifdef _WIN32
OffscreenScreens::OffscreenScreens(const QByteArray& json)
    : folder_(QDir::current().filePath(QStringLiteral("screens-XXXXXX"))),
      file_(QDir::current().relativeFilePath(folder_.filePath(QStringLiteral("screens.json")))) {
#else
OffscreenScreens::OffscreenScreens(const QByteArray& json)
    : file_(folder_.filePath(QStringLiteral("screens.json"))) {
#endif
    WriteFile(folder_.filePath(QStringLiteral("screens.json")), json);
}

QByteArray OffscreenScreens::Platform() const {
    return "offscreen:configfile=" + QFile::encodeName(file_);
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

void RemoveTree(const QString& path) {
    std::error_code ignored;
    std::filesystem::remove_all(QFile::encodeName(path).toStdString(), ignored);
}

int VisibleTopLevels() {
    int visible = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        visible += widget->isVisible() ? 1 : 0;
    }
    return visible;
}

QStringList ListedRows(const QWidget& window) {
    QStringList rows;
    const QAbstractItemModel* model = Child<QListView>(&window, "gameList")->model();
    for (int i = 0; i < model->rowCount(); ++i) {
        rows << model->index(i, 0).data().toString();
    }
    return rows;
}

QString ShownText(const QWidget& window) {
    return Child<QPlainTextEdit>(&window, "textView")->toPlainText();
}

BoxRecorder::BoxRecorder(QMessageBox::StandardButton answer) {
    SetNextBoxAnswer([this, answer](QMessageBox& box) {
        boxes_.append({box.text(), box.windowTitle(), box.parentWidget(), box.standardButtons(),
                       VisibleTopLevels()});
        if (QAbstractButton* button = box.button(answer)) {
            button->click();
        }
    });
}

BoxRecorder::~BoxRecorder() {
    SetNextBoxAnswer({});
}

CatalogueFault::CatalogueFault(const std::exception_ptr& error) {
    SetCatalogueFault([error] { std::rethrow_exception(error); });
}

CatalogueFault::~CatalogueFault() {
    SetCatalogueFault({});
}

void MainWindowFixture::Prepare() {
    Finish();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void MainWindowFixture::Finish() {
    window_.reset();
    if (dir_) {
        RemoveTree(dir_->path());
    }
    dir_.reset();
}

void MainWindowFixture::Section(QAnyStringView name) {
    QVERIFY(QDir(Root()).mkpath(name.toString()));
}

void MainWindowFixture::Entry(QAnyStringView section, QAnyStringView name, const QByteArray& text) {
    WriteFile(Root() + u'/' + section.toString() + u'/' + name.toString(), text);
}

QStringList MainWindowFixture::ChooserItems() const {
    QStringList items;
    const auto* chooser = Find<QComboBox>("sectionChooser");
    for (int i = 0; i < chooser->count(); ++i) {
        items << chooser->itemText(i);
    }
    return items;
}

void MainWindowFixture::Select(const QString& row) {
    auto* list = Find<QListView>("gameList");
    const int at = static_cast<int>(Rows().indexOf(row));
    QVERIFY2(at >= 0, qPrintable(row));
    list->setFocus();
    list->setCurrentIndex(list->model()->index(at, 0));
}

MainWindow& MainWindowFixture::Open() {
    window_ = std::make_unique<MainWindow>();
    if (window_->Open(Root())) {
        qFatal("cannot open %s", qPrintable(Root()));
    }
    window_->show();
    window_->activateWindow();
    [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(window_.get());
    return *window_;
}

double GlyphContrast(const QImage& shot, const QRect& area) {
    std::vector<double> contrasts;
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        QHash<QRgb, int> counts;
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ++counts[shot.pixel(x, y)];
        }
        QRgb background = shot.pixel(inside.left(), y);
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > counts.value(background)) {
                background = it.key();
            }
        }
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.key() != background) {
                contrasts.insert(contrasts.end(), static_cast<size_t>(it.value()),
                                 ContrastRatio(QColor(it.key()), QColor(background)));
            }
        }
    }
    if (contrasts.empty()) {
        return 0;
    }
    std::sort(contrasts.begin(), contrasts.end());
    return contrasts[contrasts.size() * 9 / 10];
}

void ClearSettings() {
    Settings::Program().Clear();
}

}  // namespace varmelik::test_support
