/*
 * Tests three parts of the uninstaller window: the start-with-Windows menu entry, the About box
 * and the debug info box, each against a fresh AppFixture. The autostart cases seed the Run key as
 * registry text, and may deny writes to it or block the history. Each case then triggers the entry
 * and reads the Run value back through the platform registry calls, checking the check mark and
 * the one history record against that value. The box tests call the window's slots by name through
 * the MessageBox seam, setting the global currentLanguage for each call.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <optional>
#include <vector>

#include "app/language_table.h"
#include "app/message_box.h"
#include "app/uninstaller_window.h"
#include "platform/registry.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"

namespace {

// Registry-text spelling of the Run key, used for the fixture's registry and its fault setting;
// runValue opens the same key by its path relative to HKEY_CURRENT_USER.
const char* const kRunKey = R"(HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run)";

// The Run value "Talvoran" as the machine's HKEY_CURRENT_USER holds it, when it is a REG_SZ.
std::optional<QString> runValue() {
    platform::RegHandle key = 0;
    // A key that cannot be opened answers nullopt, the same as a missing value, so "no Run value"
    // compares alike in both cases.
    if (platform::regOpenKey(platform::kHkeyCurrentUser, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                             platform::kKeyRead, &key) != platform::kErrorSuccess)
        return std::nullopt;
    std::uint32_t type = 0, bytes = 0;
    std::optional<QString> value;
    // The first query passes no buffer and learns only the type and the byte count; a value of any
    // type other than REG_SZ also answers nullopt.
    if (platform::regQueryValue(key, L"Talvoran", &type, nullptr, &bytes) == platform::kErrorSuccess &&
        type == platform::kRegSz) {
        // One spare zeroed wchar_t keeps the text terminated even if the stored bytes carry no
        // terminator: 10 bytes give 5 + 1 = 6 characters, the last one zero.
        std::vector<wchar_t> data(bytes / sizeof(wchar_t) + 1, 0);
        if (platform::regQueryValue(key, L"Talvoran", &type, data.data(), &bytes) == platform::kErrorSuccess)
            value = QString::fromWCharArray(data.data());
    }
    // Reached on every path after a successful open, so the key is closed whether or not the value
    // was found.
    platform::regCloseKey(key);
    return value;
}

// Sets only the display name and the three group flags the debug box counts; every other field
// keeps its default.
SoftwareInfo record(const char* name, bool windowsInstaller = false, bool systemComponent = false,
                    bool running = false) {
    SoftwareInfo sw;
    sw.displayName = name;
    sw.isWindowsInstaller = windowsInstaller;
    sw.isSystemComponent = systemComponent;
    sw.isRunningTime = running;
    return sw;
}

// The one box a slot of the window shows in a UI language, answered through the seam.
std::optional<MessageBox::Shown> boxShownBy(UninstallerWindow& w, const char* slot, int language) {
    // Set before the slot runs because the box text is chosen from this global; it goes back to 1
    // before any return, so a failed check cannot leave another language active for later tests.
    currentLanguage = static_cast<std::int16_t>(language);
    MessageBox::answeredBoxes().clear();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    // Invoked by name, so the slot must stay invocable through the meta-object system. The queued
    // Ok answers the box without a user.
    QMetaObject::invokeMethod(&w, slot);
    currentLanguage = 1;
    // Anything other than exactly one box, none or several, answers nullopt and fails the caller's
    // ASSERT.
    if (MessageBox::answeredBoxes().size() != 1) return std::nullopt;
    return MessageBox::answeredBoxes()[0];
}

}  // namespace

// The menu entry switches the Run value; its check mark and the history
// record follow what the registry holds afterwards.
TEST(StartWithWindows, EntrySwitchesTheRunValue) {
    // The value switching on must write: this test executable's own path in double quotes.
    const QString quoted = "\"" + QCoreApplication::applicationFilePath() + "\"";
    struct Case {
        const char* what;
        const char* before;  // the Run value's registry text, or null for none
        bool switchOn;
        bool denied;          // the Run key refuses writes
        bool historyBlocked;  // the history cannot be written
        bool checkedAtStart;
        std::optional<QString> after;
        bool recordedSuccess;
    } cases[] = {
        {"on", nullptr, true, false, false, false, quoted, true},
        {"off", R"("\"C:\\Old\\uninstaller.exe\"")", false, false, false, true, std::nullopt, true},
        {"off without a value", nullptr, false, false, false, false, std::nullopt, true},
        {"on over an empty value", R"("")", true, false, false, false, quoted, true},
        {"on, refused", nullptr, true, true, false, false, std::nullopt, false},
        {"off, refused", R"("\"C:\\Old\\uninstaller.exe\"")", false, true, false, true, R"("C:\Old\uninstaller.exe")", false},
        {"on, history not writable", nullptr, true, false, true, false, quoted, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppFixture m;
        // before holds registry text, not the value itself: R"("")" seeds an empty REG_SZ, and the
        // "off" cases seed the old path written with escaped quotes and doubled backslashes. Null
        // leaves the key with no Talvoran value.
        m.registry(std::string("[") + kRunKey + "]\n" + (c.before ? std::string("\"Talvoran\"=") + c.before + "\n" : ""));
        if (c.denied) m.setting("faults", "registry-deny", kRunKey);
        // A folder standing where the history file would go makes writing the history fail.
        if (c.historyBlocked) {
            ASSERT_TRUE(QDir().mkpath(AppFixture::historyPath()));
        }

        UninstallerWindow w;
        w.buildUi();
        QAction* entry = WindowTestAccess::autoStartAction(w);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->isChecked(), c.checkedAtStart);
        // trigger() flips a checkable action, so setting the opposite state first makes the
        // handler see the check state equal to switchOn.
        entry->setChecked(!c.switchOn);
        entry->trigger();

        EXPECT_EQ(runValue(), c.after);
        // The check mark follows the registry, not the click: "off, refused" stays checked because
        // the old value survives, and an empty value counts as unchecked.
        EXPECT_EQ(entry->isChecked(), c.after.has_value() && !c.after->isEmpty());
        const QList<QJsonObject> records = AppFixture::historyRecords();
        if (c.historyBlocked) {
            EXPECT_TRUE(records.isEmpty());
            // The blocked-history case still checked the Run value and check mark above; only the
            // record checks are skipped.
            continue;
        }
        // Exactly one record per switch; a refused write is still recorded, with success false.
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records[0]["op"].toString(), "开机自启动");
        EXPECT_EQ(records[0]["name"].toString(), "(设置)");
        EXPECT_EQ(records[0]["success"], QJsonValue(c.recordedSuccess));
        EXPECT_EQ(records[0]["detail"].toString(), c.switchOn ? "已开启" : "已关闭");
    }
}

// The About box's title is translated, its text stays Chinese.
TEST(AboutBox, TitleFollowsTheLanguage) {
    AppFixture m;
    UninstallerWindow w;
    for (auto [language, title] : {std::pair{1, "关于 Talvoran"}, std::pair{0, "About Talvoran"}}) {
        const auto box = boxShownBy(w, "showAbout", language);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->title, QString(title));
        // The text is streamed so a failure prints what the box really said.
        EXPECT_TRUE(box->text.startsWith("Talvoran\n版本 v0.1.0 (正式版)\n\n一款用于")) << box->text.toStdString();
    }
}

// The debug box counts the list by group and names the real compiler and
// build configuration.
TEST(DebugInfoBox, CountsAndBuild) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    // The expected counts record how the groups resolve: D, with both flags, counts as a system
    // component rather than WindowsInstaller. B, whose isRunningTime is set, counts as normal, so
    // Running stays 0.
    WindowTestAccess::showList(w, {record("A"), record("B", false, false, true), record("C", true),
                                   record("D", true, true), record("E", false, true), record("F")});
#if defined(__GNUC__) && !defined(__clang__)
    // Built from the GCC macros of the compiler building this test, which must be the one the
    // window's own text reports.
    const QString compiler = QString("GCC %1.%2.%3").arg(__GNUC__).arg(__GNUC_MINOR__).arg(__GNUC_PATCHLEVEL__);
#else
    const QString compiler = "(compiled by another compiler)";
#endif
    // TALVORAN_EXPECTED_BUILD_TYPE is a build definition; when it is empty, the box is expected to
    // say "none".
    const QString buildType = QString(TALVORAN_EXPECTED_BUILD_TYPE).isEmpty() ? "none" : TALVORAN_EXPECTED_BUILD_TYPE;
    for (auto [language, title] : {std::pair{1, "调试信息"}, std::pair{0, "Debug Info"}}) {
        const auto box = boxShownBy(w, "showDevInfo", language);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->title, QString(title));
        EXPECT_EQ(box->icon, QMessageBox::Information);
        // The Chinese text is compared whole, and the English text only by its closing count line.
        if (language == 1) {
            EXPECT_EQ(box->text,
                      QString("Qt 版本：%1\n编译器：%2\n构建类型：%3\n软件总数：6\n"
                              "正常：3 | WindowsInstaller：1 | 系统组件：2 | 正在运行：0 | 未知：0")
                          .arg(qVersion(), compiler, buildType));
        } else {
            EXPECT_TRUE(box->text.endsWith(
                "Normal: 3 | WindowsInstaller: 1 | SystemComponent: 2 | Running: 0 | Unknown: 0"));
        }
    }
}
