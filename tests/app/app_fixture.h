// A hosted machine plus a settings store and a local data folder of its own,
// for tests of the window.
#pragma once

#include <QDir>
#include <QSettings>
#include <QString>

#include "tests/support/fixture_machine.h"

class AppFixture : public FixtureMachine {
public:
    AppFixture() {
        const QString settingsDir = QString::fromStdString((root().parent_path() / "settings").string());
        QDir().mkpath(settingsDir);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir);
        // The application's local data folder (history, background picture)
        // lies under XDG_DATA_HOME: one of the test's own.
        const QString dataDir = QString::fromStdString((root().parent_path() / "data").string());
        QDir().mkpath(dataDir);
        qputenv("XDG_DATA_HOME", dataDir.toLocal8Bit());
    }

    static void storeSetting(const QString& key, const QVariant& value) {
        QSettings("Uninstaller", "uninstaller").setValue(key, value);
    }
    static QVariant storedSetting(const QString& key) { return QSettings("Uninstaller", "uninstaller").value(key); }

    QString appPath(const QString& name) const {
        return QString::fromStdString(appFolder().string()) + "/" + name;
    }
};
