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

#include "app/list_cache.h"
#include "tests/app/app_fixture.h"

TEST(ProgramStart, StartsOnAHostedMachineAndLoadsItsList) {
    AppFixture m;
    m.registry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\7-Zip]\n"
               "\"DisplayName\"=\"7-Zip 23.01\"\n\n"
               "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\WeChat]\n"
               "\"DisplayName\"=\"\xE5\xBE\xAE\xE4\xBF\xA1\"\n");
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((m.root().parent_path() / "settings").string()));
    program.setProcessEnvironment(env);  // TALVORAN_MACHINE and TALVORAN_APP_DIR come from the fixture
    program.start(TALVORAN_UNINSTALLER_PATH, {});
    ASSERT_TRUE(program.waitForStarted(10000));

    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(listCachePath()) && clock.elapsed() < 30000 && program.state() == QProcess::Running)
        QThread::msleep(50);
    program.kill();
    program.waitForFinished(5000);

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
