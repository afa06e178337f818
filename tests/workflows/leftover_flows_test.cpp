// Scanning one leftover entry and the leftover dialog's Delete all; deleting
// the leftovers of a selection.
#include <QDialog>
#include <QPushButton>

#include "app/language_table.h"
#include "tests/workflows/flow_fixture.h"

namespace {

// The user's desktop folder; Ghost's shortcut placed here is one of its three leftovers and the
// second path in the dialog's listing.
const std::string kDesktop = "C:\\Users\\User\\Desktop";


// Each test gets the same machine: two leftover entries, one installed program, and files outside
// all of them that no flow may touch. Nothing is scanned here; each test calls scan() after adding
// any extra entries or faults of its own.
class LeftoverFlows : public FlowTest {
protected:
    // Ghost's uninst.exe is never written, while Alive's is (below). That difference is what the
    // first test checks through isOrphaned: Ghost is judged a leftover entry and Alive is not.
    LeftoverFlows() {
        // A leftover: its uninstaller is gone, its data stayed in three places.
        entry("Ghost", R"("DisplayName"="Ghost"
"InstallLocation"="D:\\Apps\\Ghost"
"UninstallString"="D:\\Apps\\Ghost\\uninst.exe")");
        // These three files fall in three separate folders. The dialog therefore lists three
        // paths: two folders and a shortcut, not each file inside them.
        m.file("D:\\Apps\\Ghost\\data.bin").file(kRoaming + "\\Ghost\\settings.ini").file(kDesktop + "\\Ghost.lnk");
        // A program still installed, with data of its own.
        entry("Alive", R"("DisplayName"="Alive"
"InstallLocation"="D:\\Apps\\Alive"
"UninstallString"="D:\\Apps\\Alive\\uninst.exe")");
        // Alive's a.ini sits in the same roaming root as Ghost's folder. Batch tests assert it
        // survives when Alive is selected together with leftover entries.
        m.file("D:\\Apps\\Alive\\uninst.exe").file("D:\\Apps\\Alive\\alive.exe").file(kRoaming + "\\Alive\\a.ini");
        // A leftover with nothing left on disk.
        entry("Vanished", R"("DisplayName"="Vanished"
"UninstallString"="D:\\Apps\\Vanished\\uninst.exe")");
        // Things nobody may lose.
        m.file("C:\\Windows\\System32\\kernel32.dll").file("C:\\Program Files\\Other\\other.exe");
        // keep.ini and keep.txt sit beside Ghost's roaming and install folders. Any flow that
        // deleted a parent folder instead of Ghost's own would change treeOutside and fail the
        // tests.
        m.file(kRoaming + "\\Keep\\keep.ini").file("D:\\Apps\\keep.txt");
        // Neighbours whose names begin with Ghost's: not Ghost's.
        m.file("D:\\Apps\\GhostX\\x.dat").file(kRoaming + "\\Ghost2\\x.ini");
    }
    // The order matches the dialog's listing (roaming folder, desktop shortcut, install folder).
    // Tests build the expected text by joining these three in this order, so reordering breaks the
    // string comparisons.
    const std::vector<std::string> ghostPaths = {kRoaming + "\\Ghost", kDesktop + "\\Ghost.lnk", "D:\\Apps\\Ghost"};
};

}  // namespace

// Three cases run against one hook. Alive is not a leftover entry, Vanished has nothing on disk,
// and Ghost opens the dialog and is cancelled.
TEST_F(LeftoverFlows, ScanOfOneEntryShowsItsLeftoversOrSaysWhyNot) {
    scan();
    ASSERT_TRUE(record("Ghost") && record("Ghost")->isOrphaned);
    ASSERT_FALSE(record("Alive")->isOrphaned);
    int dialogs = 0;
    QString listed;
    // Every leftover dialog is counted and cancelled. The title check runs inside the hook because
    // the dialog is gone once run() returns.
    setDialogShownHook([&](QDialog* d) {
        ++dialogs;
        listed = d->findChild<QTextEdit*>("leftoverList")->toPlainText();
        EXPECT_EQ(d->windowTitle(), langString(20));
        d->findChild<QPushButton*>("cancelButton")->click();
    });

    // Each of the first two runs shows exactly one message box, so each queues exactly one Ok. The
    // box count asserted below confirms that neither asked anything more.
    makeCurrent("Alive");
    answer({QMessageBox::Ok});
    run("scanResiduals");
    makeCurrent("Vanished");
    answer({QMessageBox::Ok});
    run("scanResiduals");
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[0].title, langString(18));
    EXPECT_EQ(boxes()[0].text, langString(84)) << "not a leftover entry: nothing is searched";
    EXPECT_EQ(boxes()[1].text, langString(19));
    // Neither refused case opened the leftover dialog.
    EXPECT_EQ(dialogs, 0);

    // An empty exclusion list snapshots the whole machine, so the Cancel below must leave every
    // file as it was.
    const auto before = treeOutside({});
    makeCurrent("Ghost");
    // No answer is queued: Cancel is pressed inside the hook, and no message box follows it.
    run("scanResiduals");
    EXPECT_EQ(dialogs, 1);
    // The listing is the name line, a blank line, a count line and another blank line, then each
    // path on its own line with a trailing newline. Here the count is 3 because Ghost has three
    // paths.
    EXPECT_EQ(listed, u("软件：Ghost\n\n找到 3 个文件：\n\n") + QString::fromStdString(ghostPaths[0] + "\n" + ghostPaths[1] +
                                                                                      "\n" + ghostPaths[2] + "\n"));
    EXPECT_EQ(treeOutside({}), before) << "Cancel deletes nothing";
    EXPECT_TRUE(history().empty());
}

TEST_F(LeftoverFlows, DeleteAllMovesEveryListedPathAndRebuildsTheList) {
    scan();
    const auto outside = treeOutside(ghostPaths);
    // A successful Delete all rebuilds the software list exactly once; the final check compares
    // against this count.
    const int scansBefore = rebuilds();
    bool stillOpen = true;
    setDialogShownHook([&](QDialog* d) {
        // The answers are queued inside the hook because the confirmation and result boxes appear
        // only after the button is pressed: Yes to confirm, Ok to the result.
        answer({QMessageBox::Yes, QMessageBox::Ok});
        d->findChild<QPushButton*>("deleteAllButton")->click();
        stillOpen = d->isVisible();
    });
    makeCurrent("Ghost");
    run("scanResiduals");

    EXPECT_FALSE(stillOpen);
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[0].title, u("确认删除残留文件"));
    EXPECT_EQ(boxes()[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes()[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(boxes()[0].text, u("即将删除上面列出的 3 个残留文件/目录，此操作不可撤销。\n确定继续吗？"));
    EXPECT_EQ(boxes()[1].title, langString(13));
    EXPECT_EQ(boxes()[1].text, langString(25));
    for (const auto& path : ghostPaths) EXPECT_FALSE(exists(path)) << path;
    // Three items reach the Recycle Bin: one for each listed path, whether folder or shortcut.
    EXPECT_EQ(recycledCount(), 3);
    EXPECT_EQ(treeOutside(ghostPaths), outside);
    // One history line per press, not one per path. Its detail carries the count of paths deleted.
    EXPECT_EQ(history(), (std::vector<HistoryLine>{{u("删除残留"), "Ghost", true, u("3 个文件/目录")}}));
    EXPECT_EQ(rebuilds(), scansBefore + 1);
    ASSERT_NE(record("Ghost"), nullptr) << "the entry itself stays; only its files went";
    // rowOf and softwareAtRow are read after the rebuild, so the row must resolve against the new
    // list rather than a stale pointer.
    EXPECT_EQ(w.softwareAtRow(rowOf("Ghost"))->displayName, "Ghost") << "rows point into the new list";
}

TEST_F(LeftoverFlows, FailedDeleteAllKeepsTheDialogOpenForAnotherTry) {
    // Two of Ghost's files are held in use. This blocks the roaming folder and the install folder,
    // while the desktop shortcut stays free.
    m.setting("faults", "in-use", kRoaming + "\\Ghost\\settings.ini;D:\\Apps\\Ghost\\data.bin");
    scan();
    const int scansBefore = rebuilds();
    int presses = 0;
    std::vector<bool> openAfterPress;
    setDialogShownHook([&](QDialog* d) {
        auto* deleteAll = d->findChild<QPushButton*>("deleteAllButton");
        answer({QMessageBox::Yes, QMessageBox::Ok});
        deleteAll->click();
        // After the first press the dialog must stay visible so the user can retry; the recorded
        // value is expected to be true.
        openAfterPress.push_back(d->isVisible());
        // The files are let go; the second press finds them free.
        m.setting("faults", "in-use", "");
        // A fresh Yes/Ok pair is queued because the first press consumed its own pair on the
        // confirmation and warning boxes.
        answer({QMessageBox::Yes, QMessageBox::Ok});
        deleteAll->click();
        openAfterPress.push_back(d->isVisible());
        presses = 2;
    });
    makeCurrent("Ghost");
    run("scanResiduals");

    ASSERT_EQ(presses, 2);
    EXPECT_EQ(openAfterPress, (std::vector<bool>{true, false}));
    // The four boxes are: confirm, warning from the failed press, confirm again, success.
    ASSERT_EQ(boxes().size(), 4);
    EXPECT_EQ(boxes()[1].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes()[1].title, langString(15));
    // Trace of the counts: the shortcut went on the first press (1 deleted); the roaming folder
    // and install folder each held an in-use file (2 remain).
    EXPECT_EQ(boxes()[1].text, langString(26) + "\n\n" + u("部分残留文件删除失败，可能正被其它程序占用。请关闭相关程序后重试。") +
                                   u("\n\n已删除 1 个，仍有 2 个残留未删除。"));
    EXPECT_EQ(boxes()[3].text, langString(25));
    for (const auto& path : ghostPaths) EXPECT_FALSE(exists(path)) << path;
    // The second press deleted the two paths the first left; the shortcut was gone already.
    EXPECT_EQ(history(), (std::vector<HistoryLine>{{u("删除残留"), "Ghost", true, u("2 个文件/目录")}}))
        << "the failed press writes nothing";
    // The failed press neither rebuilt the list nor wrote history. Only the second press counts.
    EXPECT_EQ(rebuilds(), scansBefore + 1) << "only the success rebuilds";
}

TEST_F(LeftoverFlows, BatchRefusesWhatItCannotDo) {
    scan();
    const auto before = treeOutside({});
    const QString title = u("批量删除残留");

    // With nothing selected, the command only prompts the user to select rows, so a single Ok is
    // enough.
    w.softwareTable()->clearSelection();
    answer({QMessageBox::Ok});
    run("batchDeleteResiduals");
    // Alive is installed and Vanished left nothing on disk, so this selection yields no paths and
    // the "nothing found" box.
    selectRows({"Alive", "Vanished"});
    answer({QMessageBox::Ok});
    run("batchDeleteResiduals");
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[0].title, title);
    EXPECT_EQ(boxes()[0].text, u("请先按住 Ctrl / Shift 在列表中选择要清理残留的软件。"));
    EXPECT_EQ(boxes()[1].text, u("所选软件的磁盘残留均已清理，没有发现新的残留文件。"))
        << "a program still installed offers none of its files";

    // Another destructive command is running: Yes changes nothing.
    selectRows({"Ghost"});
    // While busy, the preview box still appears and takes the Yes, but no result box follows:
    // three boxes in total and an unchanged tree.
    WindowTestAccess::setBusy(w, true);
    answer({QMessageBox::Yes});
    run("batchDeleteResiduals");
    EXPECT_EQ(boxes().size(), 3);
    EXPECT_EQ(boxes()[2].title, u("批量删除残留预览"));
    EXPECT_EQ(treeOutside({}), before);

    WindowTestAccess::setBusy(w, false);
    // Answering No to the preview also stops after the one box.
    answer({QMessageBox::No});
    run("batchDeleteResiduals");
    EXPECT_EQ(boxes().size(), 4);
    EXPECT_EQ(treeOutside({}), before);
}

TEST_F(LeftoverFlows, BatchNamesEveryPathAndSaysWhatCanBeRestored) {
    // A second leftover shares Ghost's install folder.
    entry("Shade", R"("DisplayName"="Shade"
"InstallLocation"="D:\\Apps\\Ghost"
"UninstallString"="D:\\Apps\\Ghost\\gone.exe")");
    scan();
    // Alive is in the selection to show that an installed program adds nothing to the batch list.
    selectRows({"Ghost", "Shade", "Alive"});
    const auto outside = treeOutside(ghostPaths);
    const int scansBefore = rebuilds();
    answer({QMessageBox::Yes, QMessageBox::Ok});
    run("batchDeleteResiduals");

    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes()[0].buttons, QMessageBox::Yes | QMessageBox::No);
    // No is the default button, so pressing Enter on the preview cancels.
    EXPECT_EQ(boxes()[0].defaultButton, QMessageBox::No) << "Enter deletes nothing";
    EXPECT_EQ(boxes()[0].text, u("即将删除 3 个残留文件/目录（送回收站）。确认吗？"));
    // Its visible text names the paths.
    EXPECT_EQ(boxes()[0].informativeText,
              u("将删除以下 3 个磁盘残留/目录：\n") + QString::fromStdString(ghostPaths[0] + "\n" + ghostPaths[1] + "\n" +
                                                                    ghostPaths[2]));
    // The detailed text ends each path with a newline, while the informative text above does not
    // end with one. Both list D:\Apps\Ghost once although Ghost and Shade both record it.
    EXPECT_EQ(boxes()[0].detailedText, QString::fromStdString(ghostPaths[0] + "\n" + ghostPaths[1] + "\n" +
                                                              ghostPaths[2] + "\n"))
        << "the folder both entries record is listed once";
    EXPECT_EQ(boxes()[1].title, u("已完成"));
    EXPECT_EQ(boxes()[1].text, u("已删除 3 个残留文件/目录（已送回收站，可恢复）。"));
    EXPECT_EQ(recycledCount(), 3);
    EXPECT_EQ(treeOutside(ghostPaths), outside);
    EXPECT_TRUE(exists(kRoaming + "\\Alive\\a.ini")) << "a program still installed keeps its data";
    EXPECT_EQ(rebuilds(), scansBefore + 1);
    // The batch flow writes no history line, unlike the dialog's Delete all in the earlier test.
    EXPECT_TRUE(history().empty());

    // The Recycle Bin of D refuses: the folder stays, nothing goes for good, and nothing counts as deleted.
    std::filesystem::remove_all(m.root() / "drives" / "D" / "$Recycle.Bin");
    // A plain file now stands where D's Recycle Bin folder was, so sending anything on D to the
    // Recycle Bin fails. again.bin gives the shared install folder something to delete.
    m.file("D:\\$Recycle.Bin", "not a folder").file("D:\\Apps\\Ghost\\again.bin");
    scan();
    // Answers left over from the earlier runs are cleared so they cannot be consumed by the boxes
    // below.
    MessageBox::clearAnswers();
    // Ghost alone is offered nothing of the folder Shade holds too.
    selectRows({"Ghost"});
    answer({QMessageBox::Ok});
    // Ghost alone is not offered the install folder that Shade also records. Its other two paths
    // are already gone, so the "nothing found" box appears.
    run("batchDeleteResiduals");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, u("所选软件的磁盘残留均已清理，没有发现新的残留文件。"));
    MessageBox::clearAnswers();
    selectRows({"Ghost", "Shade"});
    answer({QMessageBox::Yes, QMessageBox::Ok});
    run("batchDeleteResiduals");
    // Trace of the counts: only D:\Apps\Ghost is offered; the recycle move fails, so the warning
    // reports 0 deleted and 1 remaining. The file still existing shows the failure did not fall
    // back to deleting it outright.
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[1].title, langString(15));
    EXPECT_EQ(boxes()[1].text, langString(26) + "\n\n" + u("部分残留文件删除失败，可能正被其它程序占用。请关闭相关程序后重试。") +
                                   u("\n\n已删除 0 个，仍有 1 个残留未删除。"));
    EXPECT_TRUE(exists("D:\\Apps\\Ghost\\again.bin"));
}

TEST_F(LeftoverFlows, BatchFailureExplainsAndCountsWhatRemains) {
    // Only data.bin is held, so the install folder fails while the roaming folder and the shortcut
    // succeed: 2 deleted, 1 remaining.
    m.setting("faults", "in-use", "D:\\Apps\\Ghost\\data.bin");
    scan();
    selectRows({"Ghost"});
    const int scansBefore = rebuilds();
    answer({QMessageBox::Yes, QMessageBox::Ok});
    run("batchDeleteResiduals");
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[1].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes()[1].text, langString(26) + "\n\n" + u("部分残留文件删除失败，可能正被其它程序占用。请关闭相关程序后重试。") +
                                   u("\n\n已删除 2 个，仍有 1 个残留未删除。"));
    // A batch that fails in part does not rebuild the list.
    EXPECT_EQ(rebuilds(), scansBefore);
    EXPECT_TRUE(exists("D:\\Apps\\Ghost\\data.bin"));
}
