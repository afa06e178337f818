/*
 * Returns the application folder; a TALVORAN_APP_DIR that is set but empty also falls back to the
 * executable's folder.
 */
#include "engine/application_folder.h"

#include <QCoreApplication>

QString applicationFolder() {
    const QString overridden = qEnvironmentVariable("TALVORAN_APP_DIR");
    return overridden.isEmpty() ? QCoreApplication::applicationDirPath() : overridden;
}
