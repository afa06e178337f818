#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include "tests/workflows/uninstall_fixture.h"

namespace {

const char kRecorded[] = "C:\\Program Files\\Talvoran\\uninst.exe";

// Runs uninstallSelf inside the application's event loop: true when the slot
// asked the application to quit (the loop ended before the time-out).
bool runUninstallSelf(UninstallWindow& u, int timeoutMs = 3000) {
    bool timedOut = false;
    QTimer::singleShot(0, &u.w, [&] { u.invoke("uninstallSelf"); });
    QTimer::singleShot(timeoutMs, &u.w, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    return !timedOut;
}

bool waitForFile(const QString& path) {
    for (int i = 0; i < 100 && !QFile::exists(path); ++i) QThread::msleep(30);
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

TEST_F(SelfRemoval, StartsTheProgramBesideItselfAndQuits) {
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
        EXPECT_FALSE(runUninstallSelf(u, 300)) << value;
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
    EXPECT_FALSE(runUninstallSelf(u, 300));
    ASSERT_EQ(MessageBox::answeredBoxes().size(), 2);
    EXPECT_EQ(shownBoxes()[1], QString::fromUtf8("卸载失败|无法启动卸载程序：\n") +
                                   QDir::toNativeSeparators(m.appPath("uninst.exe")));
}

TEST_F(SelfRemoval, NoStartsNothing) {
    besideProgram();
    UninstallWindow u;
    answer({QMessageBox::No});
    EXPECT_FALSE(runUninstallSelf(u, 300));
    QThread::msleep(200);
    EXPECT_FALSE(QFile::exists(m.machinePath("beside-ran")));
}
