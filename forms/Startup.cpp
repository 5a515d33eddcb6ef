#include "Startup.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"

namespace varmelik {

void PrepareApplication() {
    // The title captions every message box.
    QApplication::setApplicationName(QStringLiteral("Varmelik Cheats"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/varmelik.png")));
    // Ties the window to its menu entry, for the task bar's icon and grouping (Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("example.varmelik.Cheats"));
    // The windows were laid out in these fonts; the Liberation fonts share their metrics.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QApplication::setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
}

int RunVarmelikCheats(QApplication& app) {
    PrepareApplication();

    TForm1 form1;
    TForm2 form2;
    TForm3 form3;
    TForm4 form4;
    TForm5 form5;
    form1.AttachDialogs({&form2, &form3, &form4, &form5});

    // Centred on the primary screen when first shown.
    form1.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        form1.move(screen->availableGeometry().center() - form1.rect().center());
    }
    form1.show();
    app.exec();
    return 0;
}

}  // namespace varmelik
