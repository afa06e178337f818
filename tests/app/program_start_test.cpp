// The real program, started as a user starts it, on a fixture machine.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <unistd.h>

#include <filesystem>

#include "app/list_cache.h"
#include "tests/app/app_fixture.h"

namespace {

// Starts the program at hostPath as a user would (no display, a settings
// folder of its own; TALVORAN_MACHINE and TALVORAN_APP_DIR from the fixture)
// and ends it once it has written its list cache (30 s at most).
void runUntilTheListIsCached(const AppFixture& m, const QString& hostPath) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((m.root().parent_path() / "settings").string()));
    program.setProcessEnvironment(env);
    program.start(hostPath, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(listCachePath()) && clock.elapsed() < 30000 && program.state() == QProcess::Running)
        QThread::msleep(50);
    program.kill();
    program.waitForFinished(5000);
}

}  // namespace

TEST(ProgramStart, StartsOnAHostedMachineAndLoadsItsList) {
    AppFixture m;
    m.registry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\7-Zip]\n"
               "\"DisplayName\"=\"7-Zip 23.01\"\n\n"
               "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\WeChat]\n"
               "\"DisplayName\"=\"\xE5\xBE\xAE\xE4\xBF\xA1\"\n");
    runUntilTheListIsCached(m, TALVORAN_UNINSTALLER_PATH);

    QFile log(m.appPath("startup.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString firstLine = QString::fromUtf8(log.readLine());
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d  langCount=108  families=8\r\n$)")
                    .match(firstLine)
                    .hasMatch())
        << firstLine.toStdString();
    QFile cache(listCachePath());
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly)) << "the program scanned the machine and cached its list";
    const QJsonArray items = QJsonDocument::fromJson(cache.readAll()).object()["items"].toArray();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toObject()["displayName"].toString(), "7-Zip 23.01");
}

// The program's own process is not one of the running programs. It is started
// here from a link on the machine whose name is its own (a second instance of
// the program on this host would be running as far as the program can tell);
// the one candidate of each entry below is that name, the name of the folder
// its uninstaller lies in, as "uninstall" is for Firefox's helper.exe.
TEST(ProgramStart, ItsOwnProcessMakesNoProgramRunning) {
    AppFixture m;
    const std::string own = "uninstaller" + std::to_string(::getpid());
    const std::string link = "C:\\Program Files\\Talvoran\\" + own + ".exe";
    m.folder("C:\\Program Files\\Talvoran");
    std::filesystem::create_symlink(TALVORAN_UNINSTALLER_PATH, m.host(link));
    m.file("C:\\Program Files\\Present\\app.exe", "MZ")
        .file("C:\\Program Files\\Present\\" + own + "\\helper.exe", "MZ");
    m.registry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Present]\n"
               "\"DisplayName\"=\"Qz 1\"\n"
               "\"InstallLocation\"=\"C:\\\\Program Files\\\\Present\"\n"
               "\"UninstallString\"=\"\\\"C:\\\\Program Files\\\\Present\\\\" + own + "\\\\helper.exe\\\"\"\n\n"
               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Gone]\n"
               "\"DisplayName\"=\"Qy 2\"\n"
               "\"UninstallString\"=\"\\\"C:\\\\Program Files\\\\Gone\\\\" + own + "\\\\helper.exe\\\"\"\n");
    runUntilTheListIsCached(m, QString::fromStdString(m.host(link).string()));

    QFile cache(listCachePath());
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    const QJsonArray items = QJsonDocument::fromJson(cache.readAll()).object()["items"].toArray();
    ASSERT_EQ(items.size(), 2);
    for (const QJsonValue& item : items) {
        const QJsonObject entry = item.toObject();
        const bool gone = entry["displayName"].toString().startsWith("Qy");
        EXPECT_FALSE(entry["isRunningTime"].toBool()) << entry["displayName"].toString().toStdString();
        EXPECT_EQ(entry["isOrphaned"].toBool(), gone) << entry["displayName"].toString().toStdString();
    }
}
