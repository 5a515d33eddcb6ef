#include <QFile>

#include "Application.h"
#include "FileNames.h"
#include "Startup.h"

int main(int argc, char** argv) {
    // Takes out the options Qt itself reads (-platform, -style, ...) from argc and argv.
    varmelik::Application app(argc, argv);
    QList<QByteArray> arguments;
#ifdef _WIN32
    // argv is in the ANSI code page there; Qt reads the command line in UTF-16.
    const QStringList words = QCoreApplication::arguments();
    for (qsizetype i = 1; i < words.size(); ++i) {
        arguments << varmelik::FileNameBytes(words[i]);
    }
#else
    // A folder's name is bytes, and not every name is valid UTF-8: they are passed on as they are.
    for (int i = 1; i < argc; ++i) {
        arguments << QByteArray(argv[i]);
    }
#endif
    return varmelik::RunVarmelikCheats(app, arguments);
}
