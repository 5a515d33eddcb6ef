#include "UserSettings.h"

#include <QCoreApplication>

namespace varmelik {

QSettings UserSettings() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

}  // namespace varmelik
