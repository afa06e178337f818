// The real exit asked for while a destructive command runs: the command ends
// first, with its history record, restore point and rebuilt list, and only
// then does the program exit. The exit ends in a test hook.
#include <gtest/gtest.h>

#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/language_table.h"
#include "app/tray_icon.h"
#include "tests/app/window_test_access.h"
#include "tests/workflows/uninstall_fixture.h"
#include "workflows/flow_dialog.h"

namespace {

// An uninstaller's last step: it waits until the test has asked for the exit
// (30 s at most), so that the exit is asked for while it runs.
const char* const kWaitForGo =
    "i=0; while [ ! -e \"$TALVORAN_MACHINE/go\" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done";

// How many live scans startup.log records.
int scansFinished(const UninstallMachine& m) {
    return static_cast<int>(QString::fromUtf8(readFile(m.appPath("startup.log"))).count("[scan] finished"));
}

// What the machine and the window held when the program would have ended.
struct AtExit {
    int code = -1;
    QStringList history;  // "op|name|success"
    QStringList journal;
    QStringList listed;
    int scans = 0;
    bool commandReturned = false;
};

// Records each exit instead of ending the test process, and chooses 退出 from
// the tray menu when asked.
struct ExitWatch {
    UninstallMachine& m;
    UninstallWindow& u;
    QList<AtExit> exits;
    bool commandReturned = false;
    std::function<void(int)> previousEnd = TrayHooks::endProcess;

    ExitWatch(UninstallMachine& machine, UninstallWindow& window) : m(machine), u(window) {
        TrayHooks::endProcess = [this](int code) {
            AtExit at;
            at.code = code;
            for (const QJsonObject& r : m.historyRecords())
                at.history << r["op"].toString() + "|" + r["name"].toString() + "|" +
                                  (r["success"].toBool() ? "true" : "false");
            at.journal = m.restoreJournal();
            for (const SoftwareInfo& sw : u.w.records()) at.listed << QString::fromStdString(sw.displayName);
            at.scans = scansFinished(m);
            at.commandReturned = commandReturned;
            exits << at;
        };
    }
    ~ExitWatch() {
        TrayHooks::endProcess = previousEnd;
        setDialogShownHook({});
    }
    void chooseExit() {
        QMenu* menu = u.w.findChild<QSystemTrayIcon*>()->contextMenu();
        for (QAction* action : menu->actions())
            if (action->text() == QString::fromUtf8("退出")) action->trigger();
    }
    // Once the uninstaller of `key` runs (its line is in the journal), calls
    // `then` from the window's event loop and lets the uninstaller go on.
    void whenRunning(const QString& key, std::function<void()> then) {
        auto* poll = new QTimer(&u.w);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, key, then] {
            if (!m.restoreJournal().contains("run " + key)) return;
            poll->stop();
            poll->deleteLater();
            then();
            writeFile(m.machinePath("go"), "");
        });
        poll->start(20);
    }
    // Runs the command's slot, then lets the event loop turn as the program's would.
    void run(const char* slot) {
        u.invoke(slot);
        commandReturned = true;
        for (int i = 0; i < 5 && exits.isEmpty(); ++i) QCoreApplication::processEvents();
    }
};

}  // namespace

TEST(ExitDuringCommand, ExitFromTheTrayWaitsForTheUninstallItsRecordAndTheList) {
    UninstallMachine m;
    m.userProgram("Slow", "Slow Tool", kWaitForGo).userProgram("Other", "Other");
    // A leftover the uninstall would offer: after the exit was asked for, no
    // new work is offered.
    m.file("C:\\Users\\User\\AppData\\Roaming\\Slow Tool\\settings.ini", "x");
    UninstallWindow u;
    ExitWatch watch(m, u);
    int dialogsShown = 0;
    setDialogShownHook([&](QDialog* dialog) {
        ++dialogsShown;
        dialog->reject();
    });
    u.pick("Slow Tool");
    answer({QMessageBox::Yes});
    bool busyWhenAsked = false;
    watch.whenRunning("Slow", [&] {
        busyWhenAsked = WindowTestAccess::busy(u.w);
        watch.chooseExit();
        EXPECT_TRUE(watch.exits.isEmpty()) << "nothing ends while the uninstaller runs";
        EXPECT_EQ(u.w.statusBar()->currentMessage(), QString::fromUtf8("正在等待当前操作结束，结束后程序将退出。"));
    });
    watch.run("uninstallSelected");

    EXPECT_TRUE(busyWhenAsked);
    ASSERT_EQ(watch.exits.size(), 1);
    const AtExit& at = watch.exits[0];
    EXPECT_EQ(at.code, 0);
    EXPECT_TRUE(at.commandReturned);
    EXPECT_EQ(at.history, QStringList{QString::fromUtf8("卸载|Slow Tool|true")});
    ASSERT_EQ(at.journal.size(), 3) << at.journal.join("\n").toStdString();
    EXPECT_TRUE(at.journal[0].startsWith("begin"));
    EXPECT_EQ(at.journal[1], "run Slow");
    EXPECT_TRUE(at.journal[2].startsWith("end")) << "the restore point was closed before the exit";
    EXPECT_EQ(at.listed, QStringList{"Other"}) << "the list was rebuilt before the exit";
    EXPECT_EQ(dialogsShown, 0) << "no leftover offer after the exit was asked for";
    EXPECT_TRUE(m.exists("C:\\Users\\User\\AppData\\Roaming\\Slow Tool")) << "left for a later scan";
}

TEST(ExitDuringCommand, ABatchEndsItsRunningProgramAndStartsNoOther) {
    UninstallMachine m;
    m.userProgram("First", "First", kWaitForGo).userProgram("Second", "Second");
    UninstallWindow u;
    ExitWatch watch(m, u);
    u.select({"First", "Second"});
    answer({QMessageBox::Yes, QMessageBox::Ok});  // the preview, the summary
    bool asked = false;
    watch.whenRunning("First", [&] {
        watch.chooseExit();
        asked = true;
    });
    watch.run("batchUninstall");

    EXPECT_TRUE(asked);

    ASSERT_EQ(watch.exits.size(), 1);
    const AtExit& at = watch.exits[0];
    EXPECT_TRUE(at.commandReturned);
    EXPECT_EQ(at.history, QStringList{QString::fromUtf8("批量卸载|First|true")});
    ASSERT_EQ(at.journal.size(), 3) << at.journal.join("\n").toStdString();
    EXPECT_EQ(at.journal[1], "run First");
    EXPECT_TRUE(at.journal[2].startsWith("end"));
    EXPECT_EQ(at.listed, QStringList{"Second"}) << "the second program was not started";
    ASSERT_EQ(MessageBox::answeredBoxes().size(), 2) << shownBoxes().join("\n").toStdString();
    EXPECT_TRUE(MessageBox::answeredBoxes()[1].text.contains(QString::fromUtf8("其余 1 个程序未卸载")))
        << MessageBox::answeredBoxes()[1].text.toStdString();
}

// An exit asked for after the command gave `busy` back, while its result box
// is open, still waits for the record that follows the box and for the
// rebuilt list.
TEST(ExitDuringCommand, AnExitAtTheResultBoxWaitsForTheRecordAfterIt) {
    const struct Case {
        const char* slot;
        const char* row;          // the current row
        QString resultTitle;      // of the box at which the exit is asked for
        const char* history;
        QStringList listed;  // after the rebuild
    } cases[] = {
        {"deleteRegistryEntry", "Gone", QString::fromUtf8("成功"), "删除注册表项|Gone|true", {"Ghost", "Kept"}},
        // The Delete all of its leftover dialog.
        {"scanResiduals", "Ghost", langText(13).toString(), "删除残留|Ghost|true", {"Ghost", "Gone", "Kept"}},
        // The clean-all of its result.
        {"scanAllResiduals", "Gone", QString::fromUtf8("完成"), "全局残留清理|(全部残留项)|true", {"Ghost", "Gone", "Kept"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        UninstallMachine m;
        m.userProgram("Gone", "Gone").userProgram("Kept", "Kept");
        // A leftover entry: its uninstaller is gone, its folder holds data only.
        const std::string ghost = UninstallMachine::folderOf("Ghost");
        m.file(ghost + "\\data.bin", "x");
        m.registry("[HKEY_CURRENT_USER\\" + kUninstallKey + "Ghost]\n\"DisplayName\"=\"Ghost\"\n\"UninstallString\"=\"" +
                   UninstallMachine::escaped(ghost + "\\uninst.exe") + "\"\n\"InstallLocation\"=\"" +
                   UninstallMachine::escaped(ghost) + "\"\n");
        UninstallWindow u;
        ExitWatch watch(m, u);
        u.pick(c.row);
        answer({QMessageBox::Yes, QMessageBox::Ok});
        setDialogShownHook([](QDialog* dialog) {
            for (const char* name : {"cleanAllButton", "deleteAllButton"})
                if (auto* button = dialog->findChild<QPushButton*>(name)) button->click();
        });
        MessageBox::setAnsweredBoxHook([&](QMessageBox& box) {
            if (box.windowTitle() == c.resultTitle) watch.chooseExit();
        });
        const int scansBefore = scansFinished(m);
        watch.run(c.slot);
        MessageBox::setAnsweredBoxHook({});

        ASSERT_EQ(watch.exits.size(), 1) << shownBoxes().join("\n").toStdString();
        EXPECT_TRUE(watch.exits[0].commandReturned);
        EXPECT_EQ(watch.exits[0].history, QStringList{QString::fromUtf8(c.history)});
        EXPECT_EQ(watch.exits[0].scans, scansBefore + 1) << "the list was rebuilt before the exit";
        EXPECT_EQ(watch.exits[0].listed, c.listed);
        EXPECT_EQ(m.historyRecords().size(), 1);
    }
}

// Without a command running, the exit is made at once.
TEST(ExitDuringCommand, WithNothingRunningTheExitIsImmediate) {
    UninstallMachine m;
    m.userProgram("Editor", "Editor");
    UninstallWindow u;
    ExitWatch watch(m, u);
    watch.chooseExit();
    ASSERT_EQ(watch.exits.size(), 1);
    EXPECT_FALSE(watch.exits[0].commandReturned);
    EXPECT_TRUE(watch.exits[0].history.isEmpty());
}
