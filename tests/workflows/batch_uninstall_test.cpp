/*
 * Drives the batch uninstall command of UninstallWindow against an UninstallMachine fixture. Each
 * test seeds the machine with registry entries, MSI products, files and fault or restore-point
 * settings, selects rows by display name, and queues message-box answers with answer() in the
 * order the boxes appear. Then it invokes batchUninstall. The leftover dialog is not a message
 * box: setDialogShownHook answers it, and each test clears the hook afterwards so a later dialog
 * is not answered by a stale closure. Results are read from the shown boxes, the history records,
 * the restore journal, the leftover list and which rows the window still lists.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>

#include "app/language_table.h"
#include "tests/app/plain_text_check.h"
#include "tests/app/window_test_access.h"
#include "tests/support/machine_tree.h"
#include "tests/workflows/uninstall_fixture.h"
#include "workflows/delete_failure.h"
#include "workflows/flow_dialog.h"

namespace {

// Product codes of the two MSI products whose uninstall exit codes a test sets to fail and to
// cancel.
const char kFailing[] = "{AAAAAAAA-0000-0000-0000-000000000001}";
const char kCancelled[] = "{AAAAAAAA-0000-0000-0000-000000000002}";

// The product itself, a system-critical entry and a leftover entry beside
// the programs a test adds.
void refusedEntries(UninstallMachine& m) {
    // The entry whose DisplayName is the product itself is the one the batch refuses to uninstall.
    m.registry("[HKEY_CURRENT_USER\\" + kUninstallKey + "Talvoran]\n\"DisplayName\"=\"Talvoran\"\n"
               "\"UninstallString\"=\"C:\\\\Talvoran\\\\uninst.exe\"\n");
    // This display name is the one later expected among the skipped system-critical items.
    m.userProgram("Driver", "某某设备驱动程序");
    // No file is created at Gone's UninstallString path, so the batch treats it as a leftover
    // entry.
    m.registry("[HKEY_CURRENT_USER\\" + kUninstallKey + "Gone]\n\"DisplayName\"=\"Gone App\"\n"
               "\"UninstallString\"=\"C:\\\\Users\\\\User\\\\AppData\\\\Local\\\\Programs\\\\Gone\\\\uninst.exe\"\n");
}

// Runs the batch, Yes to its preview and Ok to its summary; the leftover
// dialog it offers is read and cancelled. Answers the dialog's list.
QString runBatchReadingTheLeftovers(UninstallWindow& u) {
    QString listed;
    // Captures the leftover list, then presses Cancel, so the run deletes no leftover and the
    // caller can check what was offered.
    setDialogShownHook([&](QDialog* dialog) {
        listed = dialog->findChild<QTextEdit*>("leftoverList")->toPlainText();
        dialog->findChild<QPushButton*>("cancelButton")->click();
    });
    // Yes to the preview and Ok to the summary; the leftover dialog takes no queued answer because
    // the hook handles it.
    answer({QMessageBox::Yes, QMessageBox::Ok});
    u.invoke("batchUninstall");
    // Cleared so the captured reference to the local listed is not used after this function
    // returns.
    setDialogShownHook({});
    return listed;
}

// The machine's history records as "op|name|ok or fail|detail".
QStringList historyLines(const UninstallMachine& m) {
    // Records come in the order the machine stored them, which is the order the batch ran the
    // programs.
    QStringList lines;
    for (const QJsonObject& r : m.historyRecords())
        lines << r["op"].toString() + "|" + r["name"].toString() + "|" + (r["success"].toBool() ? "ok" : "fail") +
                     "|" + r["detail"].toString();
    return lines;
}

}  // namespace

TEST(BatchUninstall, PreviewSortsTheSelectionAndNothingLeftExplainsWhy) {
    UninstallMachine m;
    refusedEntries(m);
    // EstimatedSize 0x400 is 1024; the preview's 1.00 MB total reads it as kilobytes.
    m.userProgram("Editor", "Editor", "", "\"EstimatedSize\"=dword:00000400\n").userProgram("Viewer", "Viewer");
    UninstallWindow u;
    // Three refused entries plus Editor and Viewer.
    ASSERT_TRUE(WindowTestAccess::list(u.w).size() == 5);

    u.select({"Talvoran", QString::fromUtf8("某某设备驱动程序"), "Gone App", "Editor", "Viewer"});
    // No to the preview: nothing may run, as the app.exe check below confirms.
    answer({QMessageBox::No});
    u.invoke("batchUninstall");
    ASSERT_EQ(MessageBox::answeredBoxes().size(), 1);
    const MessageBox::Shown preview = MessageBox::answeredBoxes()[0];
    EXPECT_EQ(preview.icon, QMessageBox::Warning);
    EXPECT_EQ(preview.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(preview.defaultButton, QMessageBox::No) << "Enter runs nothing";
    EXPECT_EQ(preview.title, QString::fromUtf8("批量卸载预览"));
    EXPECT_EQ(preview.text, QString::fromUtf8("确认批量卸载以下程序？此操作不可撤销。"));
    // What it will uninstall stands in its visible text, not only behind Show Details.
    EXPECT_EQ(preview.informativeText,
              QString::fromUtf8("即将批量卸载 2 个程序，预计释放空间：1.00 MB\n• Editor\n• Viewer\n\n"
                                "另有 3 个所选项不会卸载（原因见详细信息）。"));
    // Rows are listed in the table's order (by name), as the selection gives them.
    EXPECT_EQ(preview.detailedText,
              QString::fromUtf8("即将批量卸载 2 个程序，预计释放空间：1.00 MB\n\n• Editor\n• Viewer\n"
                                "\n已跳过 1 个系统关键项：\n• 某某设备驱动程序\n"
                                "\n已跳过 1 个残留项（卸载程序不存在，请用右键「强制删除此条目」）：\n• Gone App\n"
                                "\n已跳过「Talvoran」自身（请用菜单「卸载本程序」）。\n"));
    EXPECT_TRUE(m.exists(UninstallMachine::folderOf("Editor") + "\\app.exe")) << "No runs nothing";

    MessageBox::clearAnswers();
    // With only refused entries selected there is no preview. A single Ok box lists why each
    // selected entry was refused.
    u.select({"Talvoran", QString::fromUtf8("某某设备驱动程序"), "Gone App"});
    answer({QMessageBox::Ok});
    u.invoke("batchUninstall");
    EXPECT_EQ(shownBoxes(), QStringList{QString::fromUtf8("无法批量卸载|「Talvoran」自身无法在批量中卸载，请用菜单「卸载本程序」。\n"
                                                          "已阻止 1 个系统关键项（Windows 更新 / 驱动 等）。\n"
                                                          "已跳过 1 个残留项，请用右键「强制删除此条目」清理。")});

    MessageBox::clearAnswers();
    // An empty selection gets only the hint box asking the user to select with Ctrl or Shift.
    u.table()->clearSelection();
    answer({QMessageBox::Ok});
    u.invoke("batchUninstall");
    EXPECT_EQ(shownBoxes(), QStringList{QString::fromUtf8("批量卸载|请先按住 Ctrl / Shift 在列表中选择要卸载的软件。")});
}

// A failed and a cancelled program do not stop the batch; one restore point
// covers it; the removed programs' leftovers are offered together.
TEST(BatchUninstall, RunsEveryProgramUnderOneRestorePoint) {
    UninstallMachine m;
    m.userProgram("Editor", "Editor").userProgram("Viewer", "Viewer");
    m.msiProduct(kFailing, "Failing Product").msiProduct(kCancelled, "Cancelled Product");
    // The well-known Windows Installer codes 1603 (fatal error) and 1602 (user cancel). The
    // summary counts one as failed and one as cancelled, and only the failure gets a history
    // record.
    m.setMsiExitCode(1603, kFailing);
    m.setMsiExitCode(1602, kCancelled);
    m.file("C:\\Users\\User\\AppData\\Roaming\\Editor\\settings.ini", "x");
    m.file("C:\\Users\\User\\AppData\\Roaming\\Viewer\\cache.db", "x");
    UninstallWindow u;
    // The journal below shows the programs run in the table's name order, the same order as this
    // list.
    u.select({"Cancelled Product", "Editor", "Failing Product", "Viewer"});

    const QString listed = runBatchReadingTheLeftovers(u);

    const QStringList boxes = shownBoxes();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1], QString::fromUtf8("批量卸载完成|成功卸载 2 / 4 个程序。\n"
                                          "已取消 1 个（UAC 提权被拒或向导取消，未做更改）。\n失败 1 个。"));
    EXPECT_EQ(listed, QString::fromUtf8("以下 2 个残留文件/目录来自刚卸载的软件，确认后一并清理：\n\n") +
                          "C:\\Users\\User\\AppData\\Roaming\\Editor\nC:\\Users\\User\\AppData\\Roaming\\Viewer\n");
    // The caller's hook pressed Cancel, so the offered leftover must still exist.
    EXPECT_TRUE(m.exists("C:\\Users\\User\\AppData\\Roaming\\Editor")) << "Cancel deletes nothing";

    EXPECT_EQ(historyLines(m), (QStringList{QString::fromUtf8("批量卸载|Editor|ok|"),
                                     QString::fromUtf8("批量卸载|Failing Product|fail|卸载返回失败"),
                                     QString::fromUtf8("批量卸载|Viewer|ok|")}));

    // Opened before the first run, closed after the last with the number it was opened with.
    const QString point = QString::fromUtf8("\t1\t0\t0\tTalvoran: 批量卸载 4 个程序");
    EXPECT_EQ(m.restoreJournal(), (QStringList{"begin" + point, QString("run ") + kCancelled, "run Editor",
                                               QString("run ") + kFailing, "run Viewer", "end" + point}));

    // Removed programs leave the list; the failed and cancelled ones stay, and the window is no
    // longer busy once the batch returns.
    EXPECT_FALSE(u.lists("Editor"));
    EXPECT_FALSE(u.lists("Viewer"));
    EXPECT_TRUE(u.lists("Failing Product"));
    EXPECT_TRUE(u.lists("Cancelled Product"));
    EXPECT_FALSE(WindowTestAccess::busy(u.w));
}

// A restore point that did not open is never closed; the batch runs all the same.
TEST(BatchUninstall, RestorePointThatDidNotOpenIsNotClosed) {
    struct Case {
        const char* dll;
        const char* status;
        QStringList journal;
        const char* lastLogLine;
    } cases[] = {
        {"present", "1058",
         {QString::fromUtf8("begin\t0\t1058\t0\tTalvoran: 批量卸载 2 个程序"), "run Editor", "run Viewer"},
         "[restore] result=fail nStatus=1058"},
        {"missing", "0", {"run Editor", "run Viewer"}, "[restore] SrClient.dll load failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dll);
        UninstallMachine m;
        // The status setting is what the fixture's restore call reports, and the begin line
        // records it. With the DLL missing, no begin is journaled at all.
        m.setting("system-restore", "dll", c.dll).setting("system-restore", "status", c.status);
        m.userProgram("Editor", "Editor").userProgram("Viewer", "Viewer");
        UninstallWindow u;
        u.select({"Editor", "Viewer"});
        answer({QMessageBox::Yes, QMessageBox::Ok});
        u.invoke("batchUninstall");

        EXPECT_EQ(m.restoreJournal(), c.journal);
        QStringList restoreLines;
        // The log uses CRLF line ends; only its [restore] lines are compared.
        for (const QString& line : QString::fromUtf8(readFile(m.appPath("startup.log"))).split("\r\n"))
            if (line.startsWith("[restore] ")) restoreLines << line;
        EXPECT_EQ(restoreLines, (QStringList{QString::fromUtf8("[restore] create for '批量卸载 2 个程序'"), c.lastLogLine}));
        // value(1) yields an empty string when fewer than two boxes were shown, so a missing
        // summary fails this comparison instead of indexing out of range.
        EXPECT_EQ(shownBoxes().value(1), QString::fromUtf8("批量卸载完成|成功卸载 2 / 2 个程序。"));
        EXPECT_FALSE(u.lists("Editor") || u.lists("Viewer"));
        // Each case must start with no recorded boxes, or shownBoxes would mix two runs.
        MessageBox::clearAnswers();
    }
}

TEST(BatchUninstall, CleanAllDeletesEverythingOrExplainsAndStays) {
    for (const bool inUse : {false, true}) {
        UninstallMachine m;
        m.userProgram("Editor", "Editor").userProgram("Viewer", "Viewer");
        m.file("C:\\Users\\User\\AppData\\Roaming\\Editor\\settings.ini", "x");
        m.file("C:\\Users\\User\\AppData\\Roaming\\Viewer\\cache.db", "x");
        // EditorX shares Editor's name as a prefix; the outside-tree check below proves it is not
        // taken.
        m.file("C:\\Users\\User\\AppData\\Roaming\\EditorX\\settings.ini", "x");  // another program's
        // The in-use fault makes deleting Viewer's leftover fail, so the clean is only partial.
        if (inUse) m.setting("faults", "in-use", "C:\\Users\\User\\AppData\\Roaming\\Viewer\\cache.db");
        UninstallWindow u;
        u.select({"Editor", "Viewer"});
        const std::vector<std::string> paths = {"C:\\Users\\User\\AppData\\Roaming\\Editor",
                                                "C:\\Users\\User\\AppData\\Roaming\\Viewer"};
        // What may go: the uninstallers' own folders and the leftovers offered.
        const std::vector<std::string> removed = {UninstallMachine::folderOf("Editor"),
                                                  UninstallMachine::folderOf("Viewer"), paths[0], paths[1]};
        // A snapshot of every path outside what may legitimately go, compared again at the end.
        const auto outside = machineTreeOutside(m, removed);

        int shown = 0;
        bool closedByCleanAll = false;
        setDialogShownHook([&](QDialog* dialog) {
            ++shown;
            dialog->findChild<QPushButton*>("cleanAllButton")->click();
            // A full clean closes the dialog. After a partial failure it stays open, so the hook
            // cancels it to let the batch return.
            closedByCleanAll = !dialog->isVisible();
            if (dialog->isVisible()) dialog->findChild<QPushButton*>("cancelButton")->click();
        });
        // Yes to the preview, Ok to the summary, Yes to the clean confirmation, Ok to its result
        // box.
        answer({QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Ok});
        u.invoke("batchUninstall");
        setDialogShownHook({});

        EXPECT_EQ(shown, 1);
        EXPECT_EQ(closedByCleanAll, !inUse);
        const QStringList boxes = shownBoxes();
        ASSERT_EQ(boxes.size(), 4);
        EXPECT_EQ(boxes[2], QString::fromUtf8("确认清理残留|即将删除上面列出的 2 个残留文件/目录，此操作不可撤销。\n确定继续吗？"));
        EXPECT_EQ(MessageBox::answeredBoxes()[2].icon, QMessageBox::Question);
        EXPECT_EQ(MessageBox::answeredBoxes()[2].buttons, QMessageBox::Yes | QMessageBox::No);
        if (inUse) {
            // The partial-failure box is built from language-table texts and describeDeleteFailure
            // plus the count line: one path deleted, one left. This case adds no history record
            // for the clean.
            EXPECT_EQ(boxes[3], langText(15).toString() + "|" + langText(26).toString() + "\n\n" +
                                    describeDeleteFailure(paths) + QString::fromUtf8("\n\n已删除 1 个，仍有 1 个残留未删除。"));
            EXPECT_EQ(m.historyRecords().size(), 2) << "the two uninstalls only";
        } else {
            EXPECT_EQ(boxes[3], langText(13).toString() + "|" + langText(25).toString());
            const QJsonObject last = m.historyRecords().last();
            EXPECT_EQ(last["op"].toString(), QString::fromUtf8("批量删除残留"));
            EXPECT_EQ(last["name"].toString(), QString::fromUtf8("多软件"));
            EXPECT_EQ(last["detail"].toString(), QString::fromUtf8("2 个文件/目录"));
            EXPECT_FALSE(m.exists(paths[1]));
        }
        // Editor's leftover is deleted in both cases; only Viewer's depends on the fault.
        EXPECT_FALSE(m.exists(paths[0]));
        EXPECT_EQ(machineTreeOutside(m, removed), outside) << "nothing else is touched";
        EXPECT_FALSE(u.lists("Editor"));
        MessageBox::clearAnswers();
    }
}

// The programs removed together are judged together: the folder of the
// publisher they alone share, holding only their folders, is theirs to clean;
// of one that a program still installed shares, only their own children go.
TEST(BatchUninstall, LeftoversOfTheRemovedProgramsAreJudgedTogether) {
    const std::string roaming = "C:\\Users\\User\\AppData\\Roaming";
    const std::string vendorFolder = roaming + "\\Acme";
    for (const bool anotherStays : {false, true}) {
        SCOPED_TRACE(anotherStays ? "a third Acme program stays" : "both Acme programs go");
        UninstallMachine m;
        const std::string acme = "\"Publisher\"=\"Acme\"\n";
        m.userProgram("AcmeEditor", "Acme Editor", "", acme).userProgram("AcmeViewer", "Acme Viewer", "", acme);
        if (anotherStays) m.userProgram("AcmePlayer", "Acme Player", "", acme);
        // The vendor folder holds one child per Acme program, named apart from the display names.
        m.file(vendorFolder + "\\Editor\\shared.ini", "x").file(vendorFolder + "\\Viewer\\view.ini", "x");
        if (anotherStays) m.file(vendorFolder + "\\Player\\play.ini", "x");
        // A folder named exactly like one program's display name, offered whether or not a third
        // Acme program stays.
        m.file(roaming + "\\Acme Editor\\settings.ini", "x");
        UninstallWindow u;
        u.select({"Acme Editor", "Acme Viewer"});

        QString listed;
        setDialogShownHook([&](QDialog* dialog) {
            listed = dialog->findChild<QTextEdit*>("leftoverList")->toPlainText();
            dialog->findChild<QPushButton*>("cleanAllButton")->click();
            if (dialog->isVisible()) dialog->findChild<QPushButton*>("cancelButton")->click();
        });
        answer({QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Ok});
        u.invoke("batchUninstall");
        setDialogShownHook({});

        ASSERT_FALSE(u.lists("Acme Editor") || u.lists("Acme Viewer"));
        const QStringList paths = listed.split('\n', Qt::SkipEmptyParts);
        EXPECT_TRUE(paths.contains(QString::fromStdString(roaming + "\\Acme Editor"))) << listed.toStdString();
        // The shared vendor folder is offered only when no installed program still shares its
        // publisher.
        EXPECT_EQ(paths.contains(QString::fromStdString(vendorFolder)), !anotherStays) << listed.toStdString();
        EXPECT_FALSE(m.exists(roaming + "\\Acme Editor"));
        EXPECT_FALSE(m.exists(vendorFolder + "\\Editor\\shared.ini"));
        EXPECT_FALSE(m.exists(vendorFolder + "\\Viewer\\view.ini"));
        EXPECT_EQ(m.exists(vendorFolder + "\\Player\\play.ini"), anotherStays);
        // When Acme Player stays, the vendor folder survives with Player's file, and only Editor's
        // and Viewer's children are deleted above.
        EXPECT_EQ(m.exists(vendorFolder), anotherStays);
        MessageBox::clearAnswers();
    }
}

TEST(BatchUninstall, NoLeftoversIsANoteAndBusyRunsNothing) {
    UninstallMachine m;
    m.userProgram("Editor", "Editor").userProgram("Viewer", "Viewer");
    UninstallWindow u;
    u.select({"Editor"});
    // While busy, the preview is still answered, but nothing runs and no further box follows.
    WindowTestAccess::setBusy(u.w, true);
    answer({QMessageBox::Yes});
    u.invoke("batchUninstall");
    EXPECT_EQ(MessageBox::answeredBoxes().size(), 1) << "the preview only";
    EXPECT_TRUE(u.lists("Editor"));

    WindowTestAccess::setBusy(u.w, false);
    MessageBox::clearAnswers();
    // Exactly two boxes, preview and summary: without leftovers there is neither a leftover dialog
    // nor a clean confirmation, only the status-bar note.
    answer({QMessageBox::Yes, QMessageBox::Ok});
    u.invoke("batchUninstall");
    EXPECT_EQ(MessageBox::answeredBoxes().size(), 2);
    EXPECT_FALSE(u.lists("Editor"));
    EXPECT_EQ(u.w.statusBar()->currentMessage(), QString::fromUtf8("已卸载的软件未发现磁盘残留。"));
}

// Cancel, pressed while the first of three uninstallers runs, lets that one
// finish and starts no other; everything after the runs covers the first only.
TEST(BatchUninstall, CancelStopsBeforeTheNextProgram) {
    UninstallMachine m;
    // Alpha's uninstaller has removed the program and then waits until the
    // test has pressed Cancel (for 20 s at most).
    m.userProgram("Alpha", "Alpha",
                  "touch \"$TALVORAN_MACHINE/alpha-started\"\n"
                  "i=0; while [ ! -e \"$TALVORAN_MACHINE/go\" ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n"
                  "touch \"$TALVORAN_MACHINE/alpha-finished\"\n");
    m.userProgram("Bravo", "Bravo").userProgram("Charlie", "Charlie");
    // Every program gets a Roaming leftover, so the leftover list shows which uninstallers
    // actually ran: only Alpha's appears.
    for (const char* name : {"Alpha", "Bravo", "Charlie"})
        m.file(std::string("C:\\Users\\User\\AppData\\Roaming\\") + name + "\\settings.ini", "x");
    UninstallWindow u;
    u.select({"Alpha", "Bravo", "Charlie"});

    bool cancelShown = false;
    // Polls every 20 ms; it can fire only if the batch keeps the event loop turning while an
    // uninstaller runs.
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        // Waiting for Alpha's start marker makes Cancel land while Alpha's uninstaller is running.
        if (!QFile::exists(m.machinePath("alpha-started"))) return;
        presser.stop();
        auto* progress = u.w.findChild<QProgressDialog*>();
        ASSERT_NE(progress, nullptr);
        cancelShown = progress->isVisible();
        // The progress dialog's first push button is taken to be its cancel button.
        progress->findChild<QPushButton*>()->click();
        // Releases Alpha's script so its uninstaller can finish after Cancel.
        writeFile(m.machinePath("go"), "");
    });
    presser.start(20);
    const QString listed = runBatchReadingTheLeftovers(u);

    EXPECT_TRUE(cancelShown);
    EXPECT_TRUE(QFile::exists(m.machinePath("alpha-finished"))) << "the running uninstaller is not interrupted";
    EXPECT_TRUE(m.exists(UninstallMachine::folderOf("Bravo") + "\\uninst.exe")) << "Bravo's uninstaller never ran";
    EXPECT_TRUE(m.exists(UninstallMachine::folderOf("Charlie") + "\\uninst.exe")) << "Charlie's uninstaller never ran";
    // The summary counts only the one program that ran (1 / 1) and names the two that were
    // stopped.
    EXPECT_EQ(shownBoxes().value(1), QString::fromUtf8("批量卸载完成|成功卸载 1 / 1 个程序。\n"
                                                       "已停止批量卸载：其余 2 个程序未卸载。"));
    EXPECT_EQ(listed, QString::fromUtf8("以下 1 个残留文件/目录来自刚卸载的软件，确认后一并清理：\n\n") +
                          "C:\\Users\\User\\AppData\\Roaming\\Alpha\n");
    EXPECT_EQ(historyLines(m), QStringList{QString::fromUtf8("批量卸载|Alpha|ok|")});

    const QStringList journal = m.restoreJournal();
    ASSERT_EQ(journal.size(), 3) << journal.join("\n").toStdString();
    EXPECT_TRUE(journal[0].startsWith("begin\t"));
    EXPECT_EQ(journal[1], "run Alpha");
    EXPECT_TRUE(journal[2].startsWith("end\t"));
    // Field 1 after the tag must match in begin and end, so the end line closes the point that was
    // opened.
    EXPECT_EQ(journal[0].split('\t')[1], journal[2].split('\t')[1]);

    EXPECT_FALSE(u.lists("Alpha"));
    EXPECT_TRUE(u.lists("Bravo"));
    EXPECT_TRUE(u.lists("Charlie"));
    EXPECT_FALSE(WindowTestAccess::busy(u.w));
}

// A name that looks like markup, with a placeholder of its own, stays text
// and whole in the progress dialog and in every box of the batch.
TEST(BatchUninstall, AMarkupNameStaysTextAndWholeInTheProgress) {
    // Markup plus a %2 of its own: the name must survive both rich-text rendering and argument
    // substitution.
    const QString name = "<img src=x><b>Bold %2 App";
    UninstallMachine m;
    m.userProgram("Markup", name.toStdString()).userProgram("Editor", "Editor");
    m.file("C:\\Users\\User\\AppData\\Roaming\\Editor\\settings.ini", "x");
    UninstallWindow u;
    u.select({name, "Editor"});
    // Collects the text of every label that shows this name, grouped by the widget class it
    // appears in.
    PlainTextWatch watch(name);
    int leftoverDialogs = 0;
    setDialogShownHook([&](QDialog* dialog) {
        ++leftoverDialogs;
        dialog->findChild<QPushButton*>("cancelButton")->click();
    });
    answer({QMessageBox::Yes, QMessageBox::Ok});
    u.invoke("batchUninstall");
    setDialogShownHook({});

    EXPECT_EQ(leftoverDialogs, 1);
    const QStringList progress = watch.labelsWith("QProgressDialog");
    // Exactly one progress label carries the name, and it must be whole and literal.
    ASSERT_EQ(progress.size(), 1) << progress.join("\n").toStdString();
    // The table's order decides which program runs first.
    EXPECT_TRUE(progress[0] == QString::fromUtf8("正在卸载：%1 (1/2)").replace("%1", name) ||
                progress[0] == QString::fromUtf8("正在卸载：%1 (2/2)").replace("%1", name))
        << progress[0].toStdString();
    EXPECT_FALSE(u.lists(name));
    EXPECT_FALSE(u.lists("Editor"));
}

// After the batch the selection holds what it held and is still listed: the
// skipped entry, not the rows that moved into the removed programs' places.
TEST(BatchUninstall, TheRebuiltListKeepsOnlyTheSkippedEntrySelected) {
    UninstallMachine m;
    refusedEntries(m);
    for (const char* name : {"Alpha", "Beta", "Delta", "Gamma"}) m.userProgram(name, name);
    UninstallWindow u;
    u.select({"Beta", "Gone App"});
    // Select|Rows adds Delta to the selection as well as making it current, so three rows are
    // selected: Beta, Gone App and Delta.
    u.table()->selectionModel()->setCurrentIndex(u.table()->model()->index(u.rowOf("Delta"), 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
    answer({QMessageBox::Yes, QMessageBox::Ok});
    u.invoke("batchUninstall");
    ASSERT_FALSE(u.lists("Beta"));
    ASSERT_FALSE(u.lists("Delta"));
    // Beta and Delta are gone; Gone App, skipped as a leftover entry, keeps its selection, and no
    // row is current.
    EXPECT_EQ(u.selectedNames(), QStringList{"Gone App"});
    EXPECT_EQ(u.currentName(), "");
}

// A row the search or the status filter hides leaves the selection, and the
// current row too: 卸载所选软件 and 批量卸载 act only on the rows in view,
// or warn that nothing is selected.
TEST(BatchUninstall, CommandsActOnlyOnRowsInView) {
    UninstallMachine m;
    m.userProgram("Git", "Git").userProgram("7-Zip", "7-Zip");
    UninstallWindow u;
    // The first line edit is the search box and the first combo box the status filter.
    auto* search = u.w.findChild<QLineEdit*>();
    auto* statusFilter = u.w.findChildren<QComboBox*>().first();
    auto click = [&](const char* button) { u.w.findChild<QPushButton*>(button)->click(); };
    // The box the single uninstall shows when nothing is selected, as title|text.
    const QString noSelection = langText(8).toString() + "|" + langText(9).toString();

    // Git selected and current; the search then hides it, and it must leave both the selection and
    // the current row.
    u.pick("Git");
    search->setText("7-Zip");
    EXPECT_EQ(u.selectedNames(), QStringList());
    EXPECT_EQ(u.currentName(), "");
    EXPECT_FALSE(u.w.statusBar()->currentMessage().contains(QString::fromUtf8("已选")))
        << u.w.statusBar()->currentMessage().toStdString();
    // One Ok for each warning: single uninstall first, then batch.
    answer({QMessageBox::Ok, QMessageBox::Ok});
    click("uninstallBtn");
    click("batchUninstallBtn");
    EXPECT_EQ(shownBoxes(),
              (QStringList{noSelection, QString::fromUtf8("批量卸载|请先按住 Ctrl / Shift 在列表中选择要卸载的软件。")}));

    // Clearing the search shows Git again, but does not select it again.
    search->clear();
    EXPECT_EQ(u.selectedNames(), QStringList());

    // Git and 7-Zip selected, Git current; the search leaves 7-Zip alone in view.
    MessageBox::clearAnswers();
    u.select({"Git", "7-Zip"});
    // NoUpdate makes Git current without changing the two-row selection.
    u.table()->selectionModel()->setCurrentIndex(u.table()->model()->index(u.rowOf("Git"), 0),
                                                 QItemSelectionModel::NoUpdate);
    search->setText("7-Zip");
    EXPECT_EQ(u.selectedNames(), QStringList{"7-Zip"});
    EXPECT_EQ(u.currentName(), "7-Zip") << "the selected row in view becomes current";
    EXPECT_TRUE(u.w.statusBar()->currentMessage().contains(QString::fromUtf8("已选 1 个，共")))
        << u.w.statusBar()->currentMessage().toStdString();
    answer({QMessageBox::No});
    click("uninstallBtn");
    ASSERT_EQ(MessageBox::answeredBoxes().size(), 1);
    // The single uninstall confirms only 7-Zip, the selected row left in view; No runs nothing, so
    // Git's program stays.
    EXPECT_EQ(MessageBox::answeredBoxes()[0].text, langText(11).toString().arg("7-Zip", ""));
    EXPECT_TRUE(m.exists(UninstallMachine::folderOf("Git") + "\\app.exe"));

    MessageBox::clearAnswers();
    answer({QMessageBox::Yes, QMessageBox::Ok});
    click("batchUninstallBtn");
    ASSERT_FALSE(MessageBox::answeredBoxes().isEmpty());
    const MessageBox::Shown preview = MessageBox::answeredBoxes()[0];
    // 7-Zip's folder: its program and its uninstaller.
    const QString heading = QString::fromUtf8("即将批量卸载 1 个程序，预计释放空间：296.00 B");
    EXPECT_EQ(preview.informativeText, heading + QString::fromUtf8("\n• 7-Zip"));
    EXPECT_EQ(preview.detailedText, heading + QString::fromUtf8("\n\n• 7-Zip\n"));
    EXPECT_FALSE(u.lists("7-Zip"));
    EXPECT_TRUE(u.lists("Git")) << "the hidden program was not uninstalled";
    EXPECT_TRUE(m.exists(UninstallMachine::folderOf("Git") + "\\app.exe"));

    // The status filter 运行中 with no program running hides every row.
    search->clear();
    u.pick("Git");
    statusFilter->setCurrentIndex(2);
    // With every row hidden by the filter, the selection and the current row are both empty again,
    // and the batch only warns.
    EXPECT_EQ(u.selectedNames(), QStringList());
    EXPECT_EQ(u.currentName(), "");
    MessageBox::clearAnswers();
    answer({QMessageBox::Ok});
    click("batchUninstallBtn");
    EXPECT_EQ(shownBoxes(), QStringList{QString::fromUtf8("批量卸载|请先按住 Ctrl / Shift 在列表中选择要卸载的软件。")});
    EXPECT_TRUE(u.lists("Git"));
}
