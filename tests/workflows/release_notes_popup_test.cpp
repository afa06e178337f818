/*
 * Tests the release-notes popup. readChangelog turns the first section of CHANGELOG.md in the app
 * folder into plain text, and falls back to the built-in notes when no usable section exists. The
 * popup is shown at start-up until the current version label is stored under
 * updatePopup/lastShown. The helpers write the changelog through the fixture, read the popup's own
 * lines back from startup.log, and drive the open dialog through the shown-dialog hook so each
 * case decides how it closes. Settings and the log persist within one fixture, so later cases in
 * the acknowledgement test depend on the state earlier ones leave.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTextEdit>

#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"
#include "workflows/flow_dialog.h"
#include "workflows/release_notes_popup.h"

namespace {

// Makes the UTF-8 decoding of non-ASCII literals explicit at each use.
QString u(const char* s) { return QString::fromUtf8(s); }

void writeChangelog(const AppFixture& m, const QByteArray& text) {
    QFile f(m.appPath("CHANGELOG.md"));
    // Inside a void helper a failed ASSERT only returns from this helper; the calling test carries
    // on and fails later on the content check.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QStringList popupLines(const AppFixture& m) {
    QFile log(m.appPath("startup.log"));
    QStringList lines;
    // A missing log gives an empty list rather than a failure.
    if (!log.open(QIODevice::ReadOnly)) return lines;
    // The log is split on "\r\n" only, and each popup line keeps just the text after the marker,
    // so "... [updatePopup] rejected rc=0" becomes "rejected rc=0".
    for (const QString& line : QString::fromUtf8(log.readAll()).split("\r\n"))
        if (line.contains(" [updatePopup] ")) lines << line.section(" [updatePopup] ", 1);
    return lines;
}

// Shows the popup at start-up as the program does; work gets it while it is
// open and decides how it closes. Answers whether it was shown.
bool showPopup(UninstallerWindow& w, const std::function<void(QDialog*)>& work) {
    bool shown = false;
    // The hook runs while the dialog is open, so work decides how it closes; shown turns true only
    // if a dialog was actually displayed.
    setDialogShownHook([&](QDialog* dialog) {
        shown = true;
        work(dialog);
    });
    WindowTestAccess::showChangelogPopup(w);
    // The hook captures shown and work by reference, so it is cleared before they go out of scope
    // and before any later dialog could reach it.
    setDialogShownHook({});
    return shown;
}

}  // namespace

TEST(ReleaseNotes, FirstSectionOfTheChangelogTidiedForPlainText) {
    AppFixture m;
    const QString builtIn = readChangelog();
    // No CHANGELOG.md has been written yet, so the built-in notes come back: one bullet per line,
    // joined with "\n", with no trailing newline.
    EXPECT_EQ(builtIn, u("• ① 新增「运行中」分组：真实检测软件进程状态\n"
                         "• ② 列表与体积扫描改为多核并行（QtConcurrent），扫描更快不卡顿\n"
                         "• ③ 修复单字母搜索在排序模式下失效的问题\n"
                         "• ④ 修复中文软件（如微信）被误判为残留\n"
                         "• ⑤ 修复带空格路径「打开文件位置」打不开\n"
                         "• ⑥ 安装位置自动校正（如 WeChat→Weixin 等过时路径）\n"
                         "• ⑦ 系统组件默认隐藏，可在视图菜单切换显示\n"
                         "• ⑧ 关闭窗口彻底退出，不再残留进程"))
        << "no CHANGELOG.md: the built-in notes";

    // Neither "# Talvoran" nor the indented line starts the section; it begins after "## 0.1.0".
    // The blank line after that heading is dropped, and the section ends at "---".
    writeChangelog(m, "# Talvoran\r\n"
                      "  ## indented is no heading\r\n"
                      "## 0.1.0\r\n"
                      "\r\n"
                      "> ### Quoted heading\r\n"
                      "# One level\r\n"
                      "#### Four levels\r\n"
                      "- a **bold** `code` item\r\n"
                      "-dash kept\r\n"
                      "* starred\r\n"
                      "\r\n"
                      "\r\n"
                      "### Third level goes on\r\n"
                      "   \r\n"
                      "---\r\n"
                      "after the rule\r\n");
    // Traced: quote marks and heading marks go, though "####" keeps three; "- " becomes "• "; bold
    // and code marks are removed; "-dash" stays; "* " loses only its asterisk; CRLF becomes "\n";
    // inner blank lines stay and the trailing whitespace line is cut.
    EXPECT_EQ(readChangelog(), u("Quoted heading\nOne level\n### Four levels\n• a bold code item\n-dash kept\n starred\n"
                                 "\n\nThird level goes on"));

    // Once its marks are removed the section is empty, so the built-in notes are used; "older"
    // under the next heading is never read.
    writeChangelog(m, "## 0.1.0\n\n**\n`\n## 0.0.9\nolder\n");
    EXPECT_EQ(readChangelog(), builtIn) << "a section of nothing but marks";
    // With no section heading anywhere, the built-in notes are used.
    writeChangelog(m, "no heading at all\n");
    EXPECT_EQ(readChangelog(), builtIn);
}

TEST(ReleaseNotes, ShownUntilTheVersionIsAcknowledged) {
    AppFixture m;
    // An older stored label makes the first check a mismatch, so the popup is shown.
    AppFixture::storeSetting("updatePopup/lastShown", "v0.0.9 (old)");
    UninstallerWindow w;
    w.buildUi();

    // Checked, then closed with Esc: the check box already stored the version.
    EXPECT_TRUE(showPopup(w, [](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), u("Talvoran · 更新日志"));
        EXPECT_FALSE(dialog->findChild<QTextEdit*>()->toPlainText().isEmpty());
        // Ticking the box stores the version at once (the "checked" log line comes before
        // "rejected"), so closing with Esc still acknowledges it.
        dialog->findChild<QCheckBox*>()->setChecked(true);
        dialog->reject();
    }));
    EXPECT_EQ(AppFixture::storedSetting("updatePopup/lastShown").toString(), versionLabel());
    // The stored label now matches, so no dialog opens and no popup line is logged; the expected
    // log below has only the first showing's three lines.
    EXPECT_FALSE(showPopup(w, [](QDialog* dialog) { dialog->reject(); })) << "acknowledged: not shown again";
    EXPECT_EQ(popupLines(m), QStringList({"read lastShown=v0.0.9 (old) expected=" + versionLabel() + " match=no",
                                          "checked -> set lastShown=" + versionLabel(), "rejected rc=0"}));

    // Checked and unchecked again before Got it: nothing stays stored.
    AppFixture::storeSetting("updatePopup/lastShown", "");
    // Starts a fresh log for the next showings.
    QFile::remove(m.appPath("startup.log"));
    EXPECT_TRUE(showPopup(w, [](QDialog* dialog) {
        auto* box = dialog->findChild<QCheckBox*>();
        box->setChecked(true);
        box->setChecked(false);
        // The first push button found is the one that accepts the dialog.
        dialog->findChild<QPushButton*>()->click();
    }));
    // Unticking removes the key altogether instead of restoring the empty string stored before.
    EXPECT_FALSE(AppFixture::storedSetting("updatePopup/lastShown").isValid());
    EXPECT_EQ(popupLines(m).last(), "accepted -> unchecked, nothing written");

    // Got it with the box ticked.
    EXPECT_TRUE(showPopup(w, [](QDialog* dialog) {
        dialog->findChild<QCheckBox*>()->setChecked(true);
        dialog->findChild<QPushButton*>()->click();
    }));
    EXPECT_EQ(popupLines(m).last(), "accepted -> set lastShown=" + versionLabel());
    EXPECT_EQ(AppFixture::storedSetting("updatePopup/lastShown").toString(), versionLabel());
}
