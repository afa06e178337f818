/*
 * Tests the single-uninstall command, invoked as the window's "uninstallSelected" slot, against an
 * emulated machine. It covers refusals, the confirmation, a busy window, refused elevation,
 * Windows Installer exit codes, input arriving during a run, plain-text names, and a full run with
 * restore point, leftovers and history. UninstallMachine builds registry entries and files;
 * UninstallWindow picks rows and invokes slots. Message boxes are answered in order from the queue
 * given to answer() and inspected afterwards through MessageBox::answeredBoxes and shownBoxes.
 * Other dialogs are driven through setDialogShownHook, which each test clears after its run.
 * Counting "[scan] finished" lines in startup.log tells whether the list was rebuilt.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>

#include "app/language_table.h"
#include "tests/app/plain_text_check.h"
#include "tests/app/window_test_access.h"
#include "tests/support/machine_tree.h"
#include "tests/workflows/uninstall_fixture.h"
#include "workflows/flow_dialog.h"
#include "workflows/single_uninstall.h"

namespace {

// Each record gets its own Uninstall key path under kUninstallKey; the test that needs the
// program's own entry overrides it.
SoftwareInfo record(const std::string& name, const std::string& command) {
    SoftwareInfo sw;
    sw.displayName = name;
    sw.uninstallString = command;
    sw.regPath = kUninstallKey + name;
    return sw;
}

// Counts completed scans, so a difference between two reads gives the number of list rebuilds.
int scansIn(const QString& log) { return log.count("[scan] finished"); }

}  // namespace

TEST(SingleUninstall, RefusalsShowTheirBoxOnly) {
    UninstallMachine m;
    // Pointing at the product's own key makes this entry take the self-removal path. It gets that
    // box even though it is orphaned, has no command, and carries the same name part that makes
    // the next entry critical.
    SoftwareInfo self = record("Talvoran 驱动程序", "");
    self.regPath = kProductUninstallKey;
    self.isOrphaned = true;
    // Without a command this entry still gets the critical-item box, so that check comes before
    // the missing-command one.
    SoftwareInfo critical = record("某某设备驱动程序", "");
    SoftwareInfo noCommand = record("No Command", "");
    SoftwareInfo leftover = record("Leftover", "C:\\Gone\\uninst.exe");
    leftover.isOrphaned = true;
    // Orphaned but without a command, it gets the missing-command text; only the orphan that has a
    // command gets the leftover text.
    SoftwareInfo leftoverNoCommand = record("Leftover Bare", "");
    leftoverNoCommand.isOrphaned = true;
    struct Case {
        const char* name;
        const char* title;
        const char* textStart;
    } cases[] = {
        {"Talvoran 驱动程序", "卸载本程序", "未找到卸载程序（uninst.exe）。"},
        {"某某设备驱动程序", "无法卸载", "「某某设备驱动程序」被识别为系统关键项"},
        {"No Command", "无法卸载", "「No Command」没有可用的卸载命令"},
        {"Leftover", "无法卸载", "「Leftover」的卸载程序已不存在，这是一条残留条目"},
        {"Leftover Bare", "无法卸载", "「Leftover Bare」没有可用的卸载命令"},
    };
    UninstallWindow u;
    // showList puts these records in the table directly, without a scan.
    WindowTestAccess::showList(u.w, {self, critical, noCommand, leftover, leftoverNoCommand});
    for (const auto& c : cases) {
        // The queue is cleared each round so answeredBoxes holds only this case's box.
        MessageBox::clearAnswers();
        answer({QMessageBox::Ok});
        u.pick(QString::fromUtf8(c.name));
        u.invoke("uninstallSelected");
        ASSERT_EQ(MessageBox::answeredBoxes().size(), 1) << c.name << shownBoxes().join("\n").toStdString();
        EXPECT_EQ(MessageBox::answeredBoxes()[0].title, QString::fromUtf8(c.title)) << c.name;
        EXPECT_TRUE(MessageBox::answeredBoxes()[0].text.startsWith(QString::fromUtf8(c.textStart)))
            << MessageBox::answeredBoxes()[0].text.toStdString();
        // A refusal never leaves the window marked busy.
        EXPECT_FALSE(WindowTestAccess::busy(u.w));
    }
}

TEST(SingleUninstall, NoSelectionOnlyWarns) {
    UninstallMachine m;
    UninstallWindow u;
    // With nothing picked, one warning box is all that appears.
    answer({QMessageBox::Ok});
    u.invoke("uninstallSelected");
    ASSERT_EQ(MessageBox::answeredBoxes().size(), 1);
    EXPECT_EQ(MessageBox::answeredBoxes()[0].icon, QMessageBox::Warning);
}

TEST(SingleUninstall, ConfirmationShowsTheWholeCommandAndNoRunsNothing) {
    UninstallMachine m;
    // EstimatedSize is 0x400 = 1024 KB, which the informative text shows as "1.00 MB".
    m.userProgram("Editor", "Editor", "", "\"DisplayVersion\"=\"2.5\"\n\"EstimatedSize\"=dword:00000400\n");
    UninstallWindow u;
    // A DisplayVersion is appended to the listed name in parentheses.
    u.pick("Editor (2.5)");
    answer({QMessageBox::No});
    u.invoke("uninstallSelected");
    ASSERT_EQ(MessageBox::answeredBoxes().size(), 1);
    const MessageBox::Shown box = MessageBox::answeredBoxes()[0];
    EXPECT_EQ(box.icon, QMessageBox::Question);
    EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.defaultButton, QMessageBox::No) << "Enter does not uninstall";
    EXPECT_EQ(box.title, langText(10).toString());
    EXPECT_EQ(box.text, langText(11).toString().arg("Editor (2.5)", "2.5"));
    // The informative text shows the whole command, the folder's uninst.exe with /S, before the
    // size estimate.
    EXPECT_EQ(box.informativeText, langText(56).toString() + "\n" +
                                       QString::fromStdString(UninstallMachine::folderOf("Editor")) +
                                       "\\uninst.exe /S" + QString::fromUtf8("\n\n预计释放空间：1.00 MB"));
    EXPECT_TRUE(m.exists(UninstallMachine::folderOf("Editor") + "\\app.exe")) << "nothing ran";
    EXPECT_TRUE(u.lists("Editor (2.5)"));
}

TEST(SingleUninstall, BusyWindowRunsNothingAfterTheConfirmation) {
    UninstallMachine m;
    m.userProgram("Editor", "Editor");
    UninstallWindow u;
    u.pick("Editor");
    // Marks the window busy as if another command were running.
    WindowTestAccess::setBusy(u.w, true);
    answer({QMessageBox::Yes});
    u.invoke("uninstallSelected");
    // The confirmation comes before the busy check, so Yes is asked for and then nothing runs.
    EXPECT_EQ(MessageBox::answeredBoxes().size(), 1) << "the confirmation only";
    EXPECT_TRUE(m.exists(UninstallMachine::folderOf("Editor") + "\\app.exe"));
    EXPECT_TRUE(WindowTestAccess::busy(u.w)) << "the other command's flag is left alone";
}

TEST(SingleUninstall, SuccessWithoutLeftoversNotesItAndRebuildsTheList) {
    UninstallMachine m;
    m.userProgram("Editor", "Editor").userProgram("Viewer", "Viewer");
    UninstallWindow u;
    u.pick("Editor");
    answer({QMessageBox::Yes});
    u.invoke("uninstallSelected");
    // Only the confirmation: no leftovers are found, so no leftover dialog or result box follows.
    EXPECT_EQ(MessageBox::answeredBoxes().size(), 1) << shownBoxes().join("\n").toStdString();
    EXPECT_FALSE(m.exists(UninstallMachine::folderOf("Editor")));
    EXPECT_FALSE(u.lists("Editor"));
    EXPECT_TRUE(u.lists("Viewer"));
    EXPECT_EQ(u.rowOf("Editor"), -1);
    EXPECT_EQ(u.w.statusBar()->currentMessage(), QString::fromUtf8("「Editor」卸载完成，未发现磁盘残留。"));
    // The note is timed; when it ends (its timer clears it), the count is back.
    u.w.statusBar()->clearMessage();
    // After the rebuild the count covers only Viewer.
    EXPECT_TRUE(u.w.statusBar()->currentMessage().startsWith(QString::fromUtf8("已找到：1"))) << u.w.statusBar()->currentMessage().toStdString();
    EXPECT_FALSE(WindowTestAccess::busy(u.w));
    const QString log = QString::fromUtf8(readFile(m.appPath("startup.log")));
    // No "aborting" in the log means the rebuild scan ran to its end.
    EXPECT_FALSE(log.contains("aborting")) << "the rebuild is a whole scan\n" << log.toStdString();
}

// The rebuilt list keeps the other picked program selected; the uninstalled one
// was current, so no row is, and the button then only asks for a choice.
TEST(SingleUninstall, TheOtherSelectedProgramStaysSelectedAndNothingIsCurrent) {
    UninstallMachine m;
    for (const char* name : {"Alpha", "Beta", "Delta", "Gamma"}) m.userProgram(name, name);
    UninstallWindow u;
    u.select({"Gamma"});
    // Gamma stays selected while Beta is added to the selection and made current; the command acts
    // on Beta, the current row.
    u.table()->selectionModel()->setCurrentIndex(u.table()->model()->index(u.rowOf("Beta"), 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    answer({QMessageBox::Yes});
    u.invoke("uninstallSelected");
    ASSERT_FALSE(u.lists("Beta"));
    EXPECT_EQ(u.selectedNames(), QStringList{"Gamma"});
    EXPECT_EQ(u.currentName(), "");

    MessageBox::clearAnswers();
    answer({QMessageBox::Ok});
    // Gamma is still selected, yet with no current row the command shows the no-selection box, so
    // it goes by the current row rather than the selection.
    u.invoke("uninstallSelected");
    EXPECT_EQ(shownBoxes(), QStringList{langText(8).toString() + "|" + langText(9).toString()});
    for (const char* name : {"Alpha", "Delta", "Gamma"}) EXPECT_TRUE(u.lists(name)) << name;
}

TEST(SingleUninstall, RefusedElevationIsACancelThatChangesNothing) {
    UninstallMachine m;
    // The emulated consent prompt refuses, and the machine-wide entry's uninstaller needs
    // elevation.
    m.setting("elevation", "consent", "refuse");
    m.program("C:\\Program Files\\Tool\\uninst.exe", "touch \"$TALVORAN_MACHINE/ran\"\n");
    m.registry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tool]\n"
               "\"DisplayName\"=\"Tool\"\n\"UninstallString\"=\"C:\\\\Program Files\\\\Tool\\\\uninst.exe\"\n");
    UninstallWindow u;
    u.pick("Tool");
    const QString logBefore = QString::fromUtf8(readFile(m.appPath("startup.log")));
    answer({QMessageBox::Yes, QMessageBox::Ok});
    u.invoke("uninstallSelected");
    ASSERT_EQ(MessageBox::answeredBoxes().size(), 2);
    EXPECT_EQ(shownBoxes()[1], QString::fromUtf8("已取消|「Tool」的卸载已取消，未做任何更改。"));
    EXPECT_FALSE(QFile::exists(m.machinePath("ran")));
    EXPECT_TRUE(u.lists("Tool"));
    // Equal scan counts mean a cancelled run does not rebuild the list.
    EXPECT_EQ(scansIn(QString::fromUtf8(readFile(m.appPath("startup.log")))), scansIn(logBefore))
        << "the list is left as it was";
}

// Per the cases, 0 and 3010 both count as success with no result box; 1602 shows the cancelled box
// and writes no history; 1603 shows the failure box (texts 15 and 16) and records a failed
// uninstall.
TEST(SingleUninstall, WindowsInstallerProductsRunQuietlyAndTheirExitCodeDecides) {
    struct Case {
        int exitCode;
        const char* resultBox;  // "" for success
        bool removed;
    } cases[] = {
        {0, "", true},
        {3010, "", true},
        {1602, "已取消", false},
        {1603, "", false},
    };
    for (const auto& c : cases) {
        UninstallMachine m;
        m.msiProduct("{11111111-2222-3333-4444-555555555555}", "Installer Product");
        m.setMsiExitCode(c.exitCode);
        UninstallWindow u;
        u.pick("Installer Product");
        answer({QMessageBox::Yes, QMessageBox::Ok});
        u.invoke("uninstallSelected");
        // The emulated msiexec writes its arguments to msiexec-args; the product code comes from
        // the entry, with quiet and no-restart switches.
        EXPECT_EQ(QString::fromUtf8(readFile(m.machinePath("msiexec-args"))).trimmed(),
                  "/x {11111111-2222-3333-4444-555555555555} /quiet /norestart");
        const QStringList boxes = shownBoxes();
        if (c.exitCode == 1603) {
            ASSERT_EQ(boxes.size(), 2);
            EXPECT_EQ(boxes[1], langText(15).toString() + "|" + langText(16).toString());
        } else if (*c.resultBox) {
            ASSERT_EQ(boxes.size(), 2);
            EXPECT_TRUE(boxes[1].startsWith(QString::fromUtf8(c.resultBox))) << boxes[1].toStdString();
        } else {
            EXPECT_EQ(boxes.size(), 1) << c.exitCode;
        }
        EXPECT_EQ(u.lists("Installer Product"), !c.removed) << c.exitCode;
        const QList<QJsonObject> history = m.historyRecords();
        if (c.exitCode == 1602) {
            EXPECT_TRUE(history.isEmpty()) << "a cancel is not recorded";
        } else {
            ASSERT_EQ(history.size(), 1);
            EXPECT_EQ(history[0]["op"].toString(), QString::fromUtf8("卸载"));
            EXPECT_EQ(history[0]["name"].toString(), "Installer Product");
            EXPECT_EQ(history[0]["success"].toBool(), c.exitCode != 1603);
            EXPECT_EQ(history[0]["detail"].toString(), c.exitCode == 1603 ? QString::fromUtf8("卸载返回失败") : "");
        }
    }
}

// While an uninstaller runs the window takes input: Refresh, F5, a language
// switch, another command's rebuild and a second uninstall must leave the
// record the run uses alone, and the list is rebuilt once, after the run.
TEST(SingleUninstall, RefreshAndOtherCommandsDuringTheRunWaitForIt) {
    struct Case {
        int msiExit;
        bool removed;
    } cases[] = {{0, true}, {1603, false}};
    for (const auto& c : cases) {
        UninstallMachine m;
        m.msiProduct("{11111111-2222-3333-4444-555555555555}", "Slow Product");
        m.userProgram("Viewer", "Viewer");
        // The uninstaller waits until the test has pressed everything.
        m.program("C:\\Windows\\System32\\msiexec.exe",
                  "i=0; while [ ! -f \"$TALVORAN_MACHINE/go\" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
                  "code=$(cat \"$TALVORAN_MACHINE/msi-exit\")\n"
                  "if [ \"$code\" = 0 ]; then \"$TALVORAN_MACHINE/drives/C/Windows/System32/reg.exe\" delete "
                  "'HKLM\\" + kUninstallKey + "'\"$2\" /f >/dev/null; fi\n"
                  "echo \"$code\" > \"$TALVORAN_EXIT_CODE\"\n");
        m.setMsiExitCode(c.msiExit);
        UninstallWindow u;
        u.pick("Slow Product");
        const int scansBefore = scansIn(QString::fromUtf8(readFile(m.appPath("startup.log"))));

        bool pressed = false;
        // The 300 ms timer fires while the first uninstall waits for msiexec, which shows the
        // window's event loop keeps running during the run.
        QTimer::singleShot(300, &u.w, [&] {
            u.w.findChild<QPushButton*>("refreshBtn")->click();
            for (QShortcut* shortcut : u.w.findChildren<QShortcut*>())
                if (shortcut->key() == QKeySequence("F5")) emit shortcut->activated();
            // The language switch and the other command's rebuild are called directly on the
            // window.
            QMetaObject::invokeMethod(&u.w, "setLanguage", Qt::DirectConnection, Q_ARG(int, 0));
            QMetaObject::invokeMethod(&u.w, "built_list", Qt::DirectConnection, Q_ARG(bool, false));
            u.invoke("loadSoftwareList");
            // A second uninstall gets past its confirmation and finds the window busy.
            u.pick("Viewer");
            MessageBox::setNextAnswer(QMessageBox::Yes);
            u.invoke("uninstallSelected");
            pressed = true;
            // The failure box's answer is queued only after the second uninstall has used its Yes,
            // so answers are taken in the order the boxes appear.
            if (!c.removed) MessageBox::setNextAnswer(QMessageBox::Ok);  // the failed box
            // Releases the waiting msiexec script.
            writeFile(m.machinePath("go"), "");
        });
        answer({QMessageBox::Yes});
        u.invoke("uninstallSelected");

        EXPECT_TRUE(pressed);
        EXPECT_TRUE(m.exists(UninstallMachine::folderOf("Viewer") + "\\app.exe")) << "the second uninstall ran nothing";
        // Refresh, F5, the language switch, loadSoftwareList and the second uninstall together add
        // exactly one scan, the one after the run.
        EXPECT_EQ(scansIn(QString::fromUtf8(readFile(m.appPath("startup.log")))), scansBefore + 1)
            << "one rebuild, after the run";
        EXPECT_EQ(u.lists("Slow Product"), !c.removed);
        EXPECT_TRUE(u.lists("Viewer"));
        EXPECT_FALSE(WindowTestAccess::busy(u.w));
        MessageBox::clearAnswers();
        // currentLanguage is global state shared with later tests, so it is set back to 1.
        currentLanguage = 1;  // the language switch pressed during the run is undone for the tests after it
    }
}

// One real box: a name from the registry that looks like markup stays text.
TEST(SingleUninstall, NamesAreShownAsPlainTextInRealBoxes) {
    UninstallMachine m;
    UninstallWindow u;
    PlainTextWatch watch("<b>Bold</b> & Co");
    WindowTestAccess::showList(u.w, {record("<b>Bold</b> & Co", "")});
    u.pick("<b>Bold</b> & Co");
    QString shownText;
    Qt::TextFormat format = Qt::RichText;
    // A zero-delay timer fires once the box's modal loop is running; it reads the label and closes
    // the box with Ok.
    QTimer::singleShot(0, &u.w, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        QLabel* label = box->findChild<QLabel*>("qt_msgbox_label");
        shownText = label->text();
        format = label->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    u.invoke("uninstallSelected");
    EXPECT_TRUE(shownText.startsWith(QString::fromUtf8("「<b>Bold</b> & Co」没有可用的卸载命令")));
    // A plain-text label shows "<b>" literally instead of as markup.
    EXPECT_EQ(format, Qt::PlainText);
}

// A name that looks like markup stays text in every dialog and box of a
// whole run: the confirmation, the progress dialog, the leftover dialog.
TEST(SingleUninstall, AMarkupNameStaysTextThroughTheWholeRun) {
    // The "%2" checks that the name is inserted in one pass; the expected texts below keep it
    // unreplaced.
    const QString name = "<img src=x><b>Bold %2 App";  // no '/': a folder may bear the name
    UninstallMachine m;
    m.userProgram("Markup", name.toStdString());
    // A Roaming folder named after the program gives the run a leftover to offer.
    m.file("C:\\Users\\User\\AppData\\Roaming\\" + name.toStdString() + "\\settings.ini", "x");
    UninstallWindow u;
    u.pick(name);
    PlainTextWatch watch(name);
    int leftoverDialogs = 0;
    setDialogShownHook([&](QDialog* dialog) {
        ++leftoverDialogs;
        dialog->findChild<QPushButton*>("deleteAllButton")->click();
    });
    // Three boxes are answered in the order they appear.
    answer({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok});
    u.invoke("uninstallSelected");
    setDialogShownHook({});

    EXPECT_EQ(leftoverDialogs, 1);
    // The progress dialog and the confirmation each show the name exactly as given.
    EXPECT_EQ(watch.labelsWith("QProgressDialog"), QStringList{langText(12).toString().arg(name)});
    EXPECT_EQ(watch.labelsWith("QMessageBox"), QStringList{langText(11).toString().arg(name, "")});
    EXPECT_FALSE(u.lists(name));
}

// The whole way: restore point around the run, leftovers offered and deleted,
// the list rebuilt without the program, both steps in the history.
TEST(SingleUninstall, SuccessOffersTheLeftoversAndRecordsEverything) {
    UninstallMachine m;
    m.userProgram("Editor", "Editor");
    m.file("C:\\Users\\User\\AppData\\Roaming\\Editor\\settings.ini", "x");
    // EditorX has a name that begins like the program's but belongs to another program, so it must
    // survive.
    m.file("C:\\Users\\User\\AppData\\Roaming\\EditorX\\settings.ini", "x");  // another program's
    UninstallWindow u;
    u.pick("Editor");
    // What goes: the uninstaller's own folder and the leftover it offers.
    const std::vector<std::string> removed = {UninstallMachine::folderOf("Editor"),
                                              "C:\\Users\\User\\AppData\\Roaming\\Editor"};
    // Snapshots every path outside the two expected removals, to compare after the run.
    const auto outside = machineTreeOutside(m, removed);

    QString listed;
    setDialogShownHook([&](QDialog* dialog) {
        listed = dialog->findChild<QTextEdit*>("leftoverList")->toPlainText();
        dialog->findChild<QPushButton*>("deleteAllButton")->click();
    });
    answer({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok});
    u.invoke("uninstallSelected");
    setDialogShownHook({});

    // The trailing "\n" makes this match the Editor folder itself, not the start of EditorX.
    EXPECT_TRUE(listed.contains("C:\\Users\\User\\AppData\\Roaming\\Editor\n")) << listed.toStdString();
    EXPECT_FALSE(m.exists("C:\\Users\\User\\AppData\\Roaming\\Editor"));
    EXPECT_EQ(machineTreeOutside(m, removed), outside) << "nothing else is touched";
    EXPECT_FALSE(u.lists("Editor"));
    EXPECT_EQ(u.rowOf("Editor"), -1);
    const QList<QJsonObject> history = m.historyRecords();
    // History is in recorded order: the leftover deletion first, then the uninstall.
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0]["op"].toString(), QString::fromUtf8("删除残留"));
    EXPECT_EQ(history[1]["op"].toString(), QString::fromUtf8("卸载"));
    EXPECT_TRUE(history[1]["success"].toBool());

    const QStringList journal = m.restoreJournal();
    ASSERT_EQ(journal.size(), 3) << journal.join("\n").toStdString();
    const QStringList begin = journal[0].split('\t'), end = journal[2].split('\t');
    EXPECT_EQ(begin[0], "begin");
    // The emulated uninstaller writes "run Editor" into the same journal, so its position shows
    // the point was opened before the run and closed after it.
    EXPECT_EQ(journal[1], "run Editor") << "the point is opened before the uninstaller runs and closed after";
    EXPECT_EQ(end[0], "end");
    EXPECT_EQ(end[1], begin[1]) << "closed with the sequence number it was opened with";
    EXPECT_EQ(begin.last(), QString::fromUtf8("Talvoran: 卸载 Editor"));
    EXPECT_EQ(end.last(), begin.last());
}
