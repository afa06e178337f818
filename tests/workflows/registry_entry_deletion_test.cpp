// Deleting an Uninstall entry's key, alone or forced with its leftovers.
#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include "platform/registry.h"
#include "tests/app/plain_text_check.h"
#include "tests/workflows/flow_fixture.h"

namespace {

// The failure text shown whenever the key could not be deleted: a plain deletion of a key that
// vanished, a refused elevation, and, at the start of a longer text, a forced deletion whose key
// stays.
const QString kKeyNotDeleted =
    u("删除注册表项失败。\n若为 HKLM 项，可能被安全软件拦截或需要管理员权限；若为 HKCU 项，则该项可能已被删除。");

// Each test starts from these entries and files; `entry` writes one Uninstall key from
// registry-file value lines, and `m.file` chains file creation on the machine fixture.
class EntryDeletion : public FlowTest {
protected:
    EntryDeletion() {
        // Alive has both an install folder and a Roaming folder by its name, which are the two
        // paths its forced deletion is expected to find.
        entry("Alive", R"("DisplayName"="Alive"
"InstallLocation"="D:\\Apps\\Alive"
"UninstallString"="D:\\Apps\\Alive\\uninst.exe")");
        m.file("D:\\Apps\\Alive\\uninst.exe").file(kRoaming + "\\Alive\\a.ini");
        // These folders only resemble Alive's name; the forced-deletion test excludes just Alive's
        // two paths from the tree check, so these must come through unchanged.
        m.file("D:\\Apps\\AliveX\\x.dat").file(kRoaming + "\\Alive 2\\a.ini");  // not Alive's
        // Bare has no install location and no files, so a forced deletion of it finds no disk
        // leftovers.
        entry("Bare", R"("DisplayName"="Bare"
"UninstallString"="D:\\Apps\\Bare\\uninst.exe")");
        // Unlike the others this entry is passed `true`; the elevation test below deletes it
        // through the elevated registry tool, and the failed forced deletion uses it with consent
        // refused.
        entry("Machine", R"("DisplayName"="Machine Tool"
"InstallLocation"="D:\\Apps\\Machine")",
              true);
        m.file("D:\\Apps\\Machine\\tool.dat");
        // The refusals below are triggered by this display name and are logged with it, while the
        // key name Driver appears only in the logged path.
        entry("Driver", R"("DisplayName"="Contoso Windows Driver Package"
"InstallLocation"="D:\\Apps\\Driver")");
        m.file("D:\\Apps\\Driver\\driver.sys");
        // Files in system and program folders sit outside every entry, giving the untouched-tree
        // checks more to compare.
        m.file("C:\\Windows\\System32\\kernel32.dll").file("C:\\Program Files\\Other\\other.exe");
        m.installSystemTools();
    }
    // Looks the entry up by display name in the list from the latest scan; null means the list no
    // longer has it.
    bool listed(const std::string& name) { return record(name) != nullptr; }
    // Reads the log the fixture machine keeps at its root for elevation requests; each line starts
    // with "refused\t" or "granted\t".
    QString elevationLog() { return QString::fromStdString(FixtureMachine::readHostFile(m.root() / "elevation.log")); }
};

}  // namespace

TEST_F(EntryDeletion, NoChangesNothingAndSystemCriticalEntriesAreRefused) {
    scan();
    const auto tree = treeOutside({});
    // For each slot Alive is declined at its confirmation, and Driver is confirmed so that the
    // refusal shown after the confirmation can be checked.
    for (const char* slot : {"deleteRegistryEntry", "forceDeleteEntry"}) {
        makeCurrent("Alive");
        answer({QMessageBox::No});
        run(slot);
        makeCurrent("Contoso Windows Driver Package");
        // Yes passes Driver's confirmation and Ok closes the refusal box that follows.
        answer({QMessageBox::Yes, QMessageBox::Ok});
        run(slot);
    }
    // Each slot shows three boxes: Alive's confirmation, Driver's confirmation, then Driver's
    // refusal. So 0 and 3 are the confirmations and 2 and 5 the refusals.
    ASSERT_EQ(boxes().size(), 6);
    EXPECT_EQ(boxes()[0].title, u("删除残留注册表项"));
    EXPECT_EQ(boxes()[0].icon, QMessageBox::Warning);
    EXPECT_EQ(boxes()[0].text, u("确定要从注册表删除该条目吗？\n\n软件: Alive\n注册表位置: "
                                 "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Alive"));
    EXPECT_EQ(boxes()[2].title, u("禁止删除"));
    EXPECT_EQ(boxes()[2].text, u("该条目为系统关键组件（如 Windows 更新 / 驱动 / 运行库），删除可能导致系统功能异常，已阻止。"));
    EXPECT_EQ(boxes()[3].title, u("强制删除此条目"));
    EXPECT_EQ(boxes()[3].icon, QMessageBox::Critical);
    for (const int confirmation : {0, 3}) {
        EXPECT_EQ(boxes()[confirmation].buttons, QMessageBox::Yes | QMessageBox::No) << confirmation;
        // Both confirmations default to No, so pressing Enter deletes nothing.
        EXPECT_EQ(boxes()[confirmation].defaultButton, QMessageBox::No) << "Enter deletes nothing";
    }
    EXPECT_EQ(boxes()[5].text, u("该条目为系统关键组件（如 Windows 更新 / 驱动 / 运行库），即使强制删除也已阻止。"));

    // Each refusal is logged as its prefix, the display name, " @ " and the full key path; the
    // plain and forced refusals differ only in the prefix.
    const QString key = u(" @ HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Driver");
    EXPECT_EQ(detectionDetails(), QStringList({u("拦截删除系统关键组件：Contoso Windows Driver Package") + key,
                                               u("强制删除中拦截系统关键组件：Contoso Windows Driver Package") + key}));
    // Neither a declined confirmation nor a refusal writes a history record.
    EXPECT_TRUE(history().empty());
    EXPECT_EQ(treeOutside({}), tree);
    // A fresh scan shows both keys are still in the registry, not merely still in the old list.
    scan();
    EXPECT_TRUE(listed("Alive") && listed("Contoso Windows Driver Package"));
}

TEST_F(EntryDeletion, DeletesTheKeyAloneOrTellsWhyNot) {
    scan();
    const auto tree = treeOutside({});
    // A successful deletion rebuilds the list exactly once, and a failed one does not rebuild it,
    // so the count is checked against this baseline.
    const int scansBefore = rebuilds();
    makeCurrent("Alive");
    answer({QMessageBox::Yes, QMessageBox::Ok});
    run("deleteRegistryEntry");
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[1].title, u("成功"));
    EXPECT_EQ(boxes()[1].text, u("注册表项已删除。"));
    EXPECT_FALSE(listed("Alive")) << "the list was rebuilt without it";
    EXPECT_EQ(rebuilds(), scansBefore + 1);
    EXPECT_EQ(treeOutside({}), tree) << "no file is touched";

    // A key that went behind the window's back.
    ASSERT_EQ(platform::regDeleteTree(platform::kHkeyCurrentUser,
                                      L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Bare"),
              0);
    makeCurrent("Bare");
    answer({QMessageBox::Yes, QMessageBox::Ok});
    run("deleteRegistryEntry");
    // Boxes 2 and 3 are Bare's confirmation and its failure.
    ASSERT_EQ(boxes().size(), 4);
    EXPECT_EQ(boxes()[3].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes()[3].title, u("失败"));
    EXPECT_EQ(boxes()[3].text, kKeyNotDeleted);
    EXPECT_TRUE(listed("Bare")) << "the list is left as it was";
    EXPECT_EQ(rebuilds(), scansBefore + 1);

    // History records a success with an empty detail and a failure with its own short detail, in
    // the order the deletions ran.
    EXPECT_EQ(history(), (std::vector<HistoryLine>{{u("删除注册表项"), "Alive", true, ""},
                                                   {u("删除注册表项"), "Bare", false, u("删除失败")}}));
}

TEST_F(EntryDeletion, MachineWideKeyGoesThroughTheElevatedRegistryTool) {
    // Refused consent runs first, so Machine Tool is still there to be deleted again when consent
    // is granted.
    for (const char* consent : {"refuse", "grant"}) {
        m.setting("elevation", "consent", consent);
        scan();
        // Answers left over from the previous round are cleared so that each round's answers are
        // used in their own order.
        MessageBox::clearAnswers();
        makeCurrent("Machine Tool");
        answer({QMessageBox::Yes, QMessageBox::Ok});
        run("deleteRegistryEntry");
        ASSERT_EQ(boxes().size(), 2) << consent;
        // Refused consent gives the same failure text as a key that is already gone.
        EXPECT_EQ(boxes()[1].text, consent == std::string("grant") ? u("注册表项已删除。") : kKeyNotDeleted);
        EXPECT_EQ(listed("Machine Tool"), consent == std::string("refuse"));
    }
    // The elevation log grows across both rounds: the first request is refused and a later line is
    // granted.
    EXPECT_TRUE(elevationLog().startsWith("refused\t")) << elevationLog().toStdString();
    EXPECT_TRUE(elevationLog().contains("\ngranted\t"));
    EXPECT_EQ(history().size(), 2u);
    // Deleting the key alone leaves the machine-wide program's files on disk.
    EXPECT_TRUE(exists("D:\\Apps\\Machine\\tool.dat"));
}

TEST_F(EntryDeletion, ForcedDeletionNamesAndDeletesEveryPathItFound) {
    scan();
    // The confirmation's details list the paths in this order, Roaming first; the tree check
    // excludes only these two, so the AliveX and "Alive 2" look-alikes must stay.
    const std::vector<std::string> alivePaths = {kRoaming + "\\Alive", "D:\\Apps\\Alive"};
    const auto tree = treeOutside(alivePaths);
    makeCurrent("Alive");
    answer({QMessageBox::Yes, QMessageBox::Ok});
    run("forceDeleteEntry");
    makeCurrent("Bare");
    answer({QMessageBox::Yes, QMessageBox::Ok});
    run("forceDeleteEntry");

    ASSERT_EQ(boxes().size(), 4);
    EXPECT_EQ(boxes()[0].detailedText,
              u("将删除以下 2 个磁盘残留/目录：\n") + QString::fromStdString(alivePaths[0] + "\n" + alivePaths[1] + "\n"));
    EXPECT_EQ(boxes()[1].title, u("已完成"));
    EXPECT_EQ(boxes()[1].text, u("已强制删除该软件条目。\n已一并删除 2 个磁盘残留/目录。"));
    // With nothing found for Bare, both the details and the end of the warning say so instead of
    // listing paths.
    EXPECT_EQ(boxes()[2].detailedText, u("未发现可删除的磁盘残留目录。"));
    EXPECT_TRUE(boxes()[2].informativeText.endsWith(u("确定继续吗？\n\n未发现可删除的磁盘残留目录。")));
    EXPECT_EQ(boxes()[3].text, u("已强制删除该软件条目。\n未发现可删除的磁盘残留目录。"));
    for (const auto& path : alivePaths) EXPECT_FALSE(exists(path)) << path;
    // Both Alive folders are counted as recycled.
    EXPECT_EQ(recycledCount(), 2);
    EXPECT_EQ(treeOutside(alivePaths), tree);
    EXPECT_FALSE(listed("Alive") || listed("Bare"));
    // The history detail counts the disk leftovers next to the key, and the count is 0 for Bare.
    EXPECT_EQ(history(), (std::vector<HistoryLine>{{u("强制删除"), "Alive", true, u("注册表项 + 2 个磁盘残留")},
                                                   {u("强制删除"), "Bare", true, u("注册表项 + 0 个磁盘残留")}}));
}

TEST_F(EntryDeletion, ForcedDeletionWhoseKeyStaysStillReportsTheFilesItDeleted) {
    // Refused consent keeps the key, and the in-use fault makes the install folder's file fail, so
    // one of the two found paths is deleted and one is not.
    m.setting("elevation", "consent", "refuse");
    m.file(kRoaming + "\\Machine Tool\\config.ini").file(kRoaming + "\\Machine Tool\\in-use.log");
    m.setting("faults", "in-use", "D:\\Apps\\Machine\\tool.dat");
    scan();
    const int scansBefore = rebuilds();
    makeCurrent("Machine Tool");
    answer({QMessageBox::Yes, QMessageBox::Ok});
    run("forceDeleteEntry");
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[1].title, u("失败"));
    // The failure text still reports the partial file work: one path deleted and one left, a hint
    // about files in use, then the deleted path.
    EXPECT_EQ(boxes()[1].text, kKeyNotDeleted +
                                   u("\n\n已一并删除 1 个磁盘残留/目录，仍有 1 个未删除。\n"
                                     "（部分残留文件删除失败，可能正被其它程序占用。请关闭相关程序后重试。）"
                                     "\n\n已删除的磁盘残留/目录：\n") +
                                   QString::fromStdString(kRoaming + "\\Machine Tool"));
    EXPECT_FALSE(exists(kRoaming + "\\Machine Tool"));
    EXPECT_TRUE(exists("D:\\Apps\\Machine\\tool.dat"));
    EXPECT_TRUE(listed("Machine Tool"));
    // A key that stays causes no rebuild, and the history detail names only the key failure, not
    // the file counts.
    EXPECT_EQ(rebuilds(), scansBefore);
    EXPECT_EQ(history(), (std::vector<HistoryLine>{{u("强制删除"), "Machine Tool", false, u("删除注册表项失败")}}));
}

TEST_F(EntryDeletion, ForcedDeletionLeavesAPublisherFolderOtherProgramsShare) {
    // The publishers differ only in case and surrounding spaces and are treated as the same
    // publisher, so the shared Acme folder is not offered and only Acme One's own folder is.
    entry("Acme One", R"("DisplayName"="Acme One"
"Publisher"="Acme")");
    entry("Acme Two", R"("DisplayName"="Acme Two"
"Publisher"=" ACME ")");
    m.file(kRoaming + "\\Acme\\shared.ini").file(kRoaming + "\\Acme One\\one.ini");
    scan();
    makeCurrent("Acme One");
    answer({QMessageBox::Yes, QMessageBox::Ok});
    run("forceDeleteEntry");
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_EQ(boxes()[0].detailedText, u("将删除以下 1 个磁盘残留/目录：\n") + QString::fromStdString(kRoaming) +
                                           u("\\Acme One\n"));
    EXPECT_TRUE(exists(kRoaming + "\\Acme\\shared.ini"));
    EXPECT_FALSE(exists(kRoaming + "\\Acme One"));
}

// Other App is installed in the user's Programs folder with its own
// Uninstall.exe. Stale entries that name a missing Uninstall.exe or
// unins000.exe, an icon named like Other App's executable, or Other App's
// folder itself, are force-deleted: each takes its own leftover and nothing of
// Other App, which stays listed with its folder and size.
TEST_F(EntryDeletion, ForcedDeletionNeverTakesAnotherProgramsFolder) {
    const std::string programs = "C:\\Users\\User\\AppData\\Local\\Programs\\";
    const std::string other = programs + "Other App";
    // 3000 + 6000 = 9000 bytes of content; 9000 / 1024 ≈ 8.79, the size text expected for Other
    // App below.
    m.file(other + "\\OtherApp.exe", std::string(3000, 'x'))
        .file(other + "\\Uninstall.exe")
        .file(other + "\\data.db", std::string(6000, 'x'));
    // Escapes the path for a registry-file string value and wraps it in quotes.
    const auto quoted = [](const std::string& path) { return "\"" + FixtureMachine::regEscaped(path) + "\""; };
    entry("OtherApp", "\"DisplayName\"=\"Other App\"\n\"DisplayIcon\"=" + quoted(other + "\\OtherApp.exe,0") +
                          "\n\"UninstallString\"=" + quoted(other + "\\Uninstall.exe"));
    // Each stale entry points at something a search could tie to Other App: a generic uninstaller
    // name, an icon with Other App's executable name, or Other App's folder itself.
    const std::vector<std::pair<std::string, std::string>> stale = {
        {"Stale Tool", "\"DisplayIcon\"=" + quoted(programs + "Stale Tool\\Uninstall.exe") +
                           "\n\"UninstallString\"=" + quoted(programs + "Stale Tool\\Uninstall.exe")},
        {"Gone Nsis App", "\"DisplayIcon\"=" + quoted(programs + "Gone Nsis App\\unins000.exe") +
                              "\n\"UninstallString\"=" + quoted(programs + "Gone Nsis App\\unins000.exe /S")},
        {"Another Old Build", "\"DisplayIcon\"=" + quoted(programs + "Old Build\\OtherApp.exe,0") +
                                  "\n\"UninstallString\"=" + quoted(programs + "Old Build\\remove.exe")},
        {"Stale Recorded Tool", "\"InstallLocation\"=" + quoted(other)},
    };
    for (const auto& [name, values] : stale) {
        entry(name, "\"DisplayName\"=\"" + name + "\"\n" + values);
        // Each stale entry gets a Roaming folder by its name, its only real leftover.
        m.file(kRoaming + "\\" + name + "\\settings.ini");
    }
    scan();
    const std::string otherSize = record("Other App")->size.text;
    EXPECT_EQ(otherSize, "8.79 KB");

    for (const auto& [name, values] : stale) {
        SCOPED_TRACE(name);
        const std::string own = kRoaming + "\\" + name;
        // The tree check excludes only this entry's folder, so any change to Other App's files
        // fails it.
        const auto tree = treeOutside({own});
        // Answers are cleared before each entry so that an unused answer cannot carry over.
        MessageBox::clearAnswers();
        makeCurrent(name);
        answer({QMessageBox::Yes, QMessageBox::Ok});
        run("forceDeleteEntry");
        ASSERT_EQ(boxes().size(), 2);
        EXPECT_EQ(boxes()[0].detailedText, u("将删除以下 1 个磁盘残留/目录：\n") + QString::fromStdString(own + "\n"));
        EXPECT_TRUE(boxes()[0].informativeText.endsWith(u("\n\n将删除以下 1 个磁盘残留/目录：\n") +
                                                        QString::fromStdString(own)))
            << boxes()[0].informativeText.toStdString();
        EXPECT_EQ(boxes()[1].text, u("已强制删除该软件条目。\n已一并删除 1 个磁盘残留/目录。"));
        EXPECT_FALSE(exists(own));
        EXPECT_EQ(treeOutside({own}), tree);
        EXPECT_FALSE(listed(name));
        ASSERT_TRUE(listed("Other App"));
        // Other App keeps the install folder and size found for it from its icon and uninstaller,
        // with no InstallLocation value, even after the stale entries are gone.
        EXPECT_EQ(record("Other App")->installLocation, other);
        EXPECT_EQ(record("Other App")->size.text, otherSize);
    }
}

TEST_F(EntryDeletion, ForcedConfirmationNamesTheFirstPathsAndCountsTheRest) {
    entry("Many", R"("DisplayName"="Many"
"InstallLocation"="D:\\Apps\\Many")");
    const std::string local = "C:\\Users\\User\\AppData\\Local";
    const std::vector<std::string> paths = {local + "\\Many", local + "\\Programs\\Many", kRoaming + "\\Many",
                                            "C:\\ProgramData\\Many", "D:\\Apps\\Many"};
    // Five folders are found, so the confirmation lists the first three and counts 5 − 3 = 2 as
    // the rest.
    for (const std::string& path : paths) m.file(path + "\\x.dat");
    scan();
    makeCurrent("Many");
    answer({QMessageBox::No});
    run("forceDeleteEntry");
    ASSERT_EQ(boxes().size(), 1);
    // The warning is the text before the first separator that starts the path list.
    const QString warning = boxes()[0].informativeText.left(boxes()[0].informativeText.indexOf(u("\n\n将删除")));
    EXPECT_TRUE(warning.endsWith(u("且操作不可撤销。确定继续吗？"))) << "the warning itself comes first, unchanged";
    EXPECT_EQ(boxes()[0].informativeText.mid(warning.size()),
              u("\n\n将删除以下 5 个磁盘残留/目录：\n") + QString::fromStdString(paths[0] + "\n" + paths[1] + "\n" + paths[2]) +
                  u("\n……以及另外 2 个（完整列表见详细信息）。"));
    // The details list every path, not just the three named in the text, and answering No leaves
    // every file in place.
    for (const std::string& path : paths) EXPECT_TRUE(boxes()[0].detailedText.contains(QString::fromStdString(path)));
    for (const std::string& path : paths) EXPECT_TRUE(exists(path + "\\x.dat"));
}

TEST_F(EntryDeletion, BusyWindowReturnsSilentlyAfterTheConfirmation) {
    scan();
    const auto tree = treeOutside({});
    // While busy, each slot still shows its confirmation, then returns after a Yes with no further
    // box, no change and no history record.
    WindowTestAccess::setBusy(w, true);
    for (const char* slot : {"deleteRegistryEntry", "forceDeleteEntry"}) {
        makeCurrent("Alive");
        answer({QMessageBox::Yes});
        run(slot);
    }
    EXPECT_EQ(boxes().size(), 2) << "the two confirmations, nothing after them";
    WindowTestAccess::setBusy(w, false);
    scan();
    EXPECT_TRUE(listed("Alive"));
    EXPECT_EQ(treeOutside({}), tree);
    EXPECT_TRUE(history().empty());
}

// A name holding markup, in the real confirmation box: shown as typed.
TEST_F(EntryDeletion, RealConfirmationShowsAMarkupNameAsTyped) {
    entry("Markup", R"("DisplayName"="<img src=x><b>Bold</b>"
"InstallLocation"="D:\\Apps\\Markup")");
    m.file("D:\\Apps\\Markup\\m.dat");
    scan();
    makeCurrent("<img src=x><b>Bold</b>");
    PlainTextWatch watch("<img src=x><b>Bold</b>");
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    // The zero-delay timer fires inside the modal box's event loop; it records the box's text and
    // format and clicks No so that `run` returns.
    QTimer::singleShot(0, &w, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        format = box->textFormat();
        box->button(QMessageBox::No)->click();
    });
    run("forceDeleteEntry");
    // Plain text format means the tags in the name are shown as typed rather than rendered.
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_TRUE(shown.contains(u("软件: <img src=x><b>Bold</b>\n"))) << shown.toStdString();
    EXPECT_TRUE(exists("D:\\Apps\\Markup\\m.dat"));
    EXPECT_TRUE(listed("<img src=x><b>Bold</b>"));
    // The watch counts labels showing the name; exactly one such label is expected, inside a
    // QMessageBox.
    EXPECT_EQ(watch.labelsWith("QMessageBox").size(), 1);
}
