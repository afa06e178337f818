// A hosted machine plus a settings store and a local data folder of its own,
// for tests of the window.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

#include "app/appearance/icon_cache.h"
#include "app/file_dialog.h"
#include "app/language_table.h"
#include "app/message_box.h"
#include "app/uninstaller_window.h"
#include "engine/volume_access.h"
#include "tests/support/fixture_machine.h"

class AppFixture : public FixtureMachine {
public:
    AppFixture() {
        resetProcessState();
        const QString settingsDir = QString::fromStdString((root().parent_path() / "settings").string());
        QDir().mkpath(settingsDir);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir);
        // The application's local data folder (operation history, stored
        // background) is the test's own; it does not exist until a write makes it.
        ::setenv("XDG_DATA_HOME", (root().parent_path() / "data").c_str(), 1);
        // The release notes of this version were seen, so that a start does
        // not stop at the popup; the update check asks a port where nothing
        // listens. Tests of those two change these settings.
        storeSetting("updatePopup/lastShown", versionLabel());
        storeSetting("updateHost", "127.0.0.1:9");
    }

    ~AppFixture() { resetProcessState(); }

    // What the program keeps for the whole process, and tests leave behind:
    // the interface language (Simplified Chinese, as at start), answers and
    // records of the message box and file dialog seams, the application's
    // style sheet, the volumes probed and the icon log switch.
    static void resetProcessState() {
        currentLanguage = 1;
        MessageBox::clearAnswers();
        FileDialog::clearAnswers();
        if (qApp) qApp->setStyleSheet(QString());
        forgetVolumeAccess();
        forgetIconLogSwitch();
    }

    static void storeSetting(const QString& key, const QVariant& value) {
        QSettings("Uninstaller", "uninstaller").setValue(key, value);
    }
    static QVariant storedSetting(const QString& key) { return QSettings("Uninstaller", "uninstaller").value(key); }

    // The operation history's path and its records, oldest first; a line that is
    // no JSON object reads as an empty object.
    static QString historyPath() {
        return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/op_history.log";
    }
    static QList<QJsonObject> historyRecords() {
        QFile file(historyPath());
        QList<QJsonObject> records;
        if (!file.open(QIODevice::ReadOnly)) return records;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty()) records.append(QJsonDocument::fromJson(line).object());
        return records;
    }

    QString appPath(const QString& name) const {
        return QString::fromStdString(appFolder().string()) + "/" + name;
    }
};
