// The check of every leftover entry and its clean-all.
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "app/language_table.h"
#include "tests/app/plain_text_check.h"
#include "tests/workflows/flow_fixture.h"

namespace {

const std::string kMarkup = "<img src=x><b>Bold</b>";

SoftwareInfo leftover(const std::string& name, const std::string& installLocation) {
    SoftwareInfo sw("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
                    (name.empty() ? std::string("Nameless") : name));
    sw.displayName = name;
    sw.installLocation = installLocation;
    // The entry names its folder itself, through its (gone) uninstaller.
    if (!installLocation.empty()) sw.uninstallString = "\"" + installLocation + "\\uninst.exe\"";
    sw.isOrphaned = true;
    return sw;
}

class LeftoverCheck : public FlowTest {
protected:
    LeftoverCheck() {
        m.file(kRoaming + "\\Ghost\\settings.ini").file("D:\\Apps\\Ghost\\data.bin").file("D:\\Apps\\img src=x b Bold b\\m.dat");
        m.file(kRoaming + "\\Keep\\keep.ini").file("C:\\Windows\\System32\\kernel32.dll");
        m.file("D:\\Apps\\GhostX\\x.dat").file("D:\\Apps\\img src=x b Bold b.old\\m.dat");  // same beginnings, not leftovers
        entry("Keep", R"("DisplayName"="Keep")");
    }
    // The list as a scan would give it: Ghost's name is lost, another name is
    // markup (its folder is named after its words, as a file name may hold them).
    void showLeftovers() {
        // The nameless entry's key still records its folder: nothing else ties it to the folder.
        entry("Nameless", R"("InstallLocation"="D:\\Apps\\Ghost"
"UninstallString"="\"D:\\Apps\\Ghost\\uninst.exe\"")");
        w.buildUi();
        built = true;
        SoftwareInfo ghost = leftover("Ghost", "D:\\Apps\\Ghost");
        SoftwareInfo nameless = leftover("", "D:\\Apps\\Ghost");
        SoftwareInfo alive = leftover("Keep", "");
        alive.isOrphaned = false;
        WindowTestAccess::showList(w, {ghost, leftover(kMarkup, "D:\\Apps\\img src=x b Bold b"), leftover("Vanished", ""),
                                       nameless, alive});
    }
    const std::vector<std::string> found = {kRoaming + "\\Ghost", "D:\\Apps\\Ghost", "D:\\Apps\\img src=x b Bold b"};
    // Every dialog and box these tests meet shows its labels as plain text.
    PlainTextWatch watch{QString::fromStdString(kMarkup)};
};

}  // namespace

TEST_F(LeftoverCheck, NothingToCheckOrNothingFound) {
    scan();
    answer({QMessageBox::Ok});
    run("scanAllResiduals");
    WindowTestAccess::showList(w, {leftover("Vanished", ""), leftover("Gone", "D:\\Apps\\Gone")});
    answer({QMessageBox::Ok});
    run("scanAllResiduals");
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[0].title, u("残留体检"));
    EXPECT_EQ(boxes()[0].text, u("未发现残留项。所有已注册软件的卸载程序都仍然存在。"));
    EXPECT_EQ(boxes()[1].text, u("共检查 2 个残留项，未在磁盘上发现可清理的残留文件/目录。"));
}

TEST_F(LeftoverCheck, GroupsByProgramAndCleansAll) {
    showLeftovers();
    const auto outside = treeOutside(found);
    const int scansBefore = rebuilds();
    QString summary, listing;
    Qt::TextFormat format = Qt::AutoText;
    bool stillOpen = true;
    setDialogShownHook([&](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), u("残留体检结果"));
        auto* label = d->findChild<QLabel*>();
        summary = label->text();
        format = label->textFormat();
        listing = d->findChild<QTextEdit*>("leftoverList")->toPlainText();
        answer({QMessageBox::Yes, QMessageBox::Ok});
        d->findChild<QPushButton*>("cleanAllButton")->click();
        stillOpen = d->isVisible();
    });
    run("scanAllResiduals");

    // D:\Apps\Ghost, which two entries record, is listed once, with the first.
    EXPECT_EQ(summary, u("在 2 个残留项中发现 3 个残留文件/目录："));
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_EQ(listing, u("■ Ghost（2 项）\n    ") + QString::fromStdString(found[0]) + u("\n    D:\\Apps\\Ghost\n") +
                           u("■ ") + QString::fromStdString(kMarkup) + u("（1 项）\n    D:\\Apps\\img src=x b Bold b\n"));
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[0].title, u("确认清理"));
    EXPECT_EQ(boxes()[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes()[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(boxes()[0].text, u("即将删除上面列出的 3 个残留文件/目录，此操作不可撤销。\n确定继续吗？"));
    EXPECT_EQ(boxes()[1].title, u("完成"));
    EXPECT_EQ(boxes()[1].text, u("已清理 3 个残留文件/目录。"));
    EXPECT_FALSE(stillOpen);
    for (const auto& path : found) EXPECT_FALSE(exists(path)) << path;
    EXPECT_EQ(treeOutside(found), outside);
    EXPECT_EQ(history(), (std::vector<HistoryLine>{{u("全局残留清理"), u("(全部残留项)"), true, u("清理 3 项")}}));
    EXPECT_EQ(rebuilds(), scansBefore + 1);
}

TEST_F(LeftoverCheck, PartialFailureIsRecordedAndKeepsTheResult) {
    m.setting("faults", "in-use", "D:\\Apps\\img src=x b Bold b\\m.dat");
    showLeftovers();
    const int scansBefore = rebuilds();
    bool stillOpen = false;
    setDialogShownHook([&](QDialog* d) {
        answer({QMessageBox::Yes, QMessageBox::Ok});
        d->findChild<QPushButton*>("cleanAllButton")->click();
        stillOpen = d->isVisible();
        d->findChild<QPushButton*>("closeButton")->click();
    });
    run("scanAllResiduals");
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[1].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes()[1].title, u("部分失败"));
    EXPECT_EQ(boxes()[1].text, u("部分残留未能删除（可能被占用或无权限）。\n\n部分残留文件删除失败，"
                                 "可能正被其它程序占用。请关闭相关程序后重试。\n\n已删除 2 个，仍有 1 个残留未删除。"));
    EXPECT_FALSE(exists(kRoaming + "\\Ghost"));
    EXPECT_TRUE(exists("D:\\Apps\\img src=x b Bold b\\m.dat"));
    EXPECT_EQ(history(), (std::vector<HistoryLine>{{u("全局残留清理"), u("(全部残留项)"), false, u("部分删除失败")}}));
    EXPECT_EQ(rebuilds(), scansBefore);
}

// While another destructive command runs, the clean-all's Yes changes
// nothing and the result stays open.
TEST_F(LeftoverCheck, CleanAllWhileAnotherCommandRunsChangesNothing) {
    showLeftovers();
    const auto before = treeOutside({});
    bool stillOpen = false;
    setDialogShownHook([&](QDialog* d) {
        WindowTestAccess::setBusy(w, true);
        answer({QMessageBox::Yes, QMessageBox::Ok});  // the Ok for a result box that must not come
        d->findChild<QPushButton*>("cleanAllButton")->click();
        stillOpen = d->isVisible();
        WindowTestAccess::setBusy(w, false);
        d->findChild<QPushButton*>("closeButton")->click();
    });
    run("scanAllResiduals");
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].title, u("确认清理"));
    EXPECT_EQ(treeOutside({}), before);
    EXPECT_TRUE(history().empty());
}

// The leftover dialog of one entry shows a name holding markup as typed.
TEST_F(LeftoverCheck, LeftoverDialogShowsAMarkupNameAsTyped) {
    showLeftovers();
    QString listing;
    setDialogShownHook([&](QDialog* d) {
        listing = d->findChild<QTextEdit*>("leftoverList")->toPlainText();
        d->reject();
    });
    makeCurrent(kMarkup);
    run("scanResiduals");
    EXPECT_TRUE(listing.startsWith(langText(22).toString().arg(QString::fromStdString(kMarkup)))) << listing.toStdString();
    EXPECT_TRUE(exists("D:\\Apps\\img src=x b Bold b\\m.dat"));
}

// A program kept in bin\ below the folder it records, beside an old build's
// entry whose gone uninstaller lay in that folder: the check cleans the old
// build's own leftover and leaves the program whole.
TEST_F(LeftoverCheck, CleanAllLeavesAProgramKeptInBinBesideAnOldBuildsEntry) {
    m.file("D:\\Apps\\Gizmo\\bin\\gizmo.exe", "MZ").file("D:\\Apps\\Gizmo\\bin\\gizmo.dll", "dll");
    m.file(kRoaming + "\\Gizmo Old\\settings.ini");
    entry("Gizmo", R"("DisplayName"="Gizmo"
"DisplayVersion"="4.0"
"InstallLocation"="D:\\Apps\\Gizmo\\")");
    entry("GizmoOld", R"("DisplayName"="Gizmo Old"
"DisplayVersion"="1.0"
"UninstallString"="\"D:\\Apps\\Gizmo\\unins_old.exe\"")");
    scan();
    const std::vector<std::string> own = {kRoaming + "\\Gizmo Old"};
    const auto outside = treeOutside(own);
    QString listing;
    setDialogShownHook([&](QDialog* d) {
        listing = d->findChild<QTextEdit*>("leftoverList")->toPlainText();
        answer({QMessageBox::Yes, QMessageBox::Ok});
        d->findChild<QPushButton*>("cleanAllButton")->click();
    });
    run("scanAllResiduals");
    EXPECT_FALSE(listing.contains(u("D:\\Apps\\Gizmo\n"))) << listing.toStdString();
    EXPECT_FALSE(exists(own[0]));
    EXPECT_EQ(treeOutside(own), outside);
    EXPECT_TRUE(exists("D:\\Apps\\Gizmo\\bin\\gizmo.exe"));
}
