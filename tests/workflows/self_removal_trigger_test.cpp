#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cstdio>

#include "app/tray_icon.h"
#include "tests/app/window_test_access.h"
#include "tests/workflows/uninstall_fixture.h"

namespace {

const char kRecorded[] = "C:\\Program Files\\Talvoran\\uninst.exe";

// A desktop with a notification area, where a plain close only hides the
// window to the tray; the real exit is noted instead of ending the test.
struct ExitHooks {
    ExitHooks() : previousEnd(TrayHooks::endProcess) {
        TrayHooks::trayAvailable = true;
        TrayHooks::resetBalloonShown();
        TrayHooks::balloon = [this](const QString&, const QString&) { ++balloons; };
        TrayHooks::endProcess = [this](int code) { exitCodes << code; };
    }
    ~ExitHooks() {
        TrayHooks::trayAvailable.reset();
        TrayHooks::balloon = nullptr;
        TrayHooks::endProcess = previousEnd;
    }
    std::function<void(int)> previousEnd;
    int balloons = 0;
    QList<int> exitCodes;
};

// Runs uninstallSelf on the shown window: true when it ended in the program's
// real exit.
bool runUninstallSelf(UninstallWindow& u) {
    ExitHooks hooks;
    u.w.show();
    u.invoke("uninstallSelf");
    EXPECT_EQ(hooks.balloons, 0) << "the window was not just hidden to the tray";
    return hooks.exitCodes == QList<int>{0};
}

// Whether the file appears, waited for 30 s at most: the started program runs
// on its own.
bool waitForFile(const QString& path) {
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(path) && clock.elapsed() < 30000) QThread::msleep(20);
    return QFile::exists(path);
}

class SelfRemoval : public ::testing::Test {
protected:
    UninstallMachine m;

    // An uninst.exe beside the program that leaves a mark on the machine.
    void besideProgram(bool executable = true) {
        const QString path = m.appPath("uninst.exe");
        QDir().mkpath(QFileInfo(path).path());
        writeFile(path, "#!/bin/sh\ntouch \"$TALVORAN_MACHINE/beside-ran\"\n");
        QFile::setPermissions(path, executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                               : QFile::ReadOwner | QFile::WriteOwner);
    }
    // The product's Uninstall entry naming an uninst.exe on the machine.
    void recorded(const std::string& uninstallString) {
        m.program(kRecorded, "touch \"$TALVORAN_MACHINE/recorded-ran\"\n");
        m.registry("[HKEY_CURRENT_USER\\" + kUninstallKey + "Talvoran]\n\"UninstallString\"=\"" +
                   UninstallMachine::escaped(uninstallString) + "\"\n");
    }
};

}  // namespace

TEST_F(SelfRemoval, StartsTheProgramBesideItselfAndExits) {
    besideProgram();
    recorded("\"C:\\Program Files\\Talvoran\\uninst.exe\"");
    UninstallWindow u;
    answer({QMessageBox::Yes});
    EXPECT_TRUE(runUninstallSelf(u));
    EXPECT_TRUE(waitForFile(m.machinePath("beside-ran")));
    EXPECT_FALSE(QFile::exists(m.machinePath("recorded-ran"))) << "the one beside the program wins";
    ASSERT_EQ(MessageBox::answeredBoxes().size(), 1);
    const MessageBox::Shown box = MessageBox::answeredBoxes()[0];
    EXPECT_EQ(box.title, QString::fromUtf8("卸载本程序"));
    EXPECT_EQ(box.text, QString::fromUtf8("确定要卸载「Talvoran」吗？"));
    EXPECT_EQ(box.icon, QMessageBox::Question);
    EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.defaultButton, QMessageBox::No) << "Enter does not remove the program";
    EXPECT_EQ(box.informativeText,
              QString::fromUtf8("此操作将：\n• 删除程序文件（%1）\n• 删除开始菜单快捷方式\n• 从“设置 ▸ 应用”中移除\n\n"
                                "卸载完成后本程序会退出，操作不可撤销。")
                  .arg(QString::fromStdString(m.appFolder().string())));
}

TEST_F(SelfRemoval, FallsBackToTheQuotedPathOfItsUninstallEntry) {
    recorded("  \"C:\\Program Files\\Talvoran\\uninst.exe\"  ");
    UninstallWindow u;
    answer({QMessageBox::Yes});
    EXPECT_TRUE(runUninstallSelf(u));
    EXPECT_TRUE(waitForFile(m.machinePath("recorded-ran")));
}

// A value stored as an odd byte count: its lone last byte is the "e" of ".exe".
TEST_F(SelfRemoval, ReadsAnUninstallStringOfAnOddByteCountWhole) {
    m.program(kRecorded, "touch \"$TALVORAN_MACHINE/recorded-ran\"\n");
    std::string bytes;
    for (const char c : std::string("C:\\Program Files\\Talvoran\\uninst.ex")) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02x,00,", static_cast<unsigned char>(c));
        bytes += hex;
    }
    m.registry("[HKEY_CURRENT_USER\\" + kUninstallKey + "Talvoran]\n\"UninstallString\"=hex(1):" + bytes + "65\n");
    UninstallWindow u;
    answer({QMessageBox::Yes});
    EXPECT_TRUE(runUninstallSelf(u));
    EXPECT_TRUE(waitForFile(m.machinePath("recorded-ran")));
}

// A command line with an argument, an empty value, a folder: no such file.
TEST(SelfRemovalFallback, NoUsableProgramShowsWhereToDeleteByHand) {
    for (const std::string value : {"\"C:\\Program Files\\Talvoran\\uninst.exe\" /S", "", "C:\\Program Files\\Talvoran"}) {
        UninstallMachine fresh;
        fresh.program(kRecorded, "touch \"$TALVORAN_MACHINE/recorded-ran\"\n");
        if (!value.empty())
            fresh.registry("[HKEY_CURRENT_USER\\" + kUninstallKey + "Talvoran]\n\"UninstallString\"=\"" +
                           UninstallMachine::escaped(value) + "\"\n");
        UninstallWindow u;
        answer({QMessageBox::Ok});
        EXPECT_FALSE(runUninstallSelf(u)) << value;
        EXPECT_EQ(shownBoxes(), QStringList{QString::fromUtf8("卸载本程序|未找到卸载程序（uninst.exe）。\n\n"
                                                              "如果你是从源码目录或便携包直接运行，直接删除整个程序文件夹即可：\n") +
                                            QString::fromStdString(fresh.appFolder().string())})
            << value;
        MessageBox::clearAnswers();
    }
}

TEST_F(SelfRemoval, StartFailureIsShownAndTheProgramStays) {
    besideProgram(false);
    UninstallWindow u;
    answer({QMessageBox::Yes, QMessageBox::Ok});
    EXPECT_FALSE(runUninstallSelf(u));
    ASSERT_EQ(MessageBox::answeredBoxes().size(), 2);
    EXPECT_EQ(shownBoxes()[1], QString::fromUtf8("卸载失败|无法启动卸载程序：\n") +
                                   QDir::toNativeSeparators(m.appPath("uninst.exe")));
}

TEST_F(SelfRemoval, NoStartsNothing) {
    besideProgram();
    UninstallWindow u;
    answer({QMessageBox::No});
    EXPECT_FALSE(runUninstallSelf(u));
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(m.machinePath("beside-ran")));
}

// The exit is the real one although a tray icon is shown: the window's state
// is written, the icon thread is stopped and the process ends.
TEST_F(SelfRemoval, ExitsForRealWhileTheTrayIconIsShown) {
    besideProgram();
    UninstallWindow u;
    ExitHooks hooks;
    u.w.resize(880, 480);
    u.w.show();
    QThread iconThread;
    iconThread.start();
    WindowTestAccess::setIconThread(u.w, &iconThread);
    answer({QMessageBox::Yes});
    u.invoke("uninstallSelf");

    EXPECT_EQ(hooks.exitCodes, QList<int>{0});
    EXPECT_EQ(hooks.balloons, 0);
    EXPECT_TRUE(u.w.isHidden());
    EXPECT_TRUE(iconThread.isFinished());
    EXPECT_EQ(WindowTestAccess::iconThread(u.w), nullptr);
    QWidget restored;
    EXPECT_TRUE(restored.restoreGeometry(AppFixture::storedSetting("windowGeometry").toByteArray()));
    EXPECT_EQ(restored.size(), QSize(880, 480));
    EXPECT_TRUE(AppFixture::storedSetting("tableHeaderState").isValid());
    EXPECT_TRUE(waitForFile(m.machinePath("beside-ran")));
}
