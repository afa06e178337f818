// Completing scanned records: values, size, system components, the version in
// the name, and the folders and sizes the list settles on after the scan.
#include <gtest/gtest.h>

#include <QFile>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/engine.h"
#include "tests/support/fixture_machine.h"

namespace {

const std::string kRoot = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::string entry(const std::string& key, const std::string& values) { return "[" + kRoot + key + "]\n" + values + "\n"; }

SoftwareInfo loaded(const std::string& key) {
    SoftwareInfo info(kRoot + key);
    loadDetails(info, {});
    return info;
}

}  // namespace

TEST(DetailReader, ReadsEveryValueAndSettlesTheFolder) {
    FixtureMachine m;
    m.file("C:\\Program Files\\Acme\\acme.exe", std::string(3000, 'x'));
    m.registry(entry("Acme", R"("DisplayName"="Acme"
"DisplayVersion"="2.5"
"InstallDate"="20240131"
"UninstallString"="\"C:\\Program Files\\Acme\\uninst.exe\" /S"
"Publisher"="Acme Corp"
"DisplayIcon"="C:\\Program Files\\Acme\\acme.exe,0"
"HelpLink"="https://help.example"
"URLInfoAbout"="https://about.example"
"EstimatedSize"=dword:00000001
)") + entry("NoSize", R"("DisplayName"="NoSize"
"InstallLocation"="C:\\Program Files\\Acme\\"
)") + entry("Nothing", R"("DisplayName"="Nothing"
"EstimatedSize"=dword:00000000
)"));
    SoftwareInfo acme = loaded("Acme");
    EXPECT_EQ(acme.displayName, "Acme (2.5)");
    EXPECT_EQ(acme.displayVersion, "2.5");
    EXPECT_EQ(acme.installDate, "20240131");
    EXPECT_EQ(acme.publisher, "Acme Corp");
    EXPECT_EQ(acme.installLocation, "C:\\Program Files\\Acme");  // the icon's folder
    EXPECT_EQ(acme.helpLink, "https://help.example");
    EXPECT_EQ(acme.urlInfoAbout, "https://about.example");
    EXPECT_EQ(acme.size.value, 1024);
    EXPECT_EQ(acme.size.text, "1.00 KB");
    EXPECT_FALSE(acme.isOrphaned);  // its uninstaller is gone but acme.exe is there

    SoftwareInfo noSize = loaded("NoSize");
    EXPECT_EQ(noSize.installLocation, "C:\\Program Files\\Acme\\");
    EXPECT_EQ(noSize.size.value, 3000);  // measured on disk

    SoftwareInfo nothing = loaded("Nothing");
    EXPECT_EQ(nothing.installLocation, "");
    EXPECT_EQ(nothing.size.value, 0);
    EXPECT_EQ(nothing.size.text, "0.00 B");
}

TEST(DetailReader, VersionSuffixOnlyWhenTheNameDoesNotShowIt) {
    FixtureMachine m;
    struct Case {
        const char* name;
        const char* version;
        const char* expected;
    } cases[] = {
        {"7-Zip 23.01 (x64)", "23.01", "7-Zip 23.01 (x64)"},
        {"Foo", "1.2.3", "Foo (1.2.3)"},
        {"Foo 1", "1.2.3", "Foo 1"},
        {"Foo2000", "2.1", "Foo2000"},
        {"Bar", ".5", "Bar"},
        {"Baz", "", "Baz"},
        {"Qux", "V2", "Qux (V2)"},
        {"qux v2", "V2", "qux v2 (V2)"},
    };
    std::string reg;
    for (size_t i = 0; i < std::size(cases); ++i)
        reg += entry("V" + std::to_string(i), std::string("\"DisplayName\"=\"") + cases[i].name +
                                                  "\"\n\"DisplayVersion\"=\"" + cases[i].version + "\"\n");
    m.registry(reg);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(loaded("V" + std::to_string(i)).displayName, cases[i].expected) << cases[i].name;
}

TEST(DetailReader, SystemComponentRules) {
    FixtureMachine m;
    m.file("C:\\Icons\\x.ico");
    struct Case {
        const char* name;
        const char* values;
        bool system;
        bool installer;
    } cases[] = {
        {"Contoso Updater 2", "", true, false},
        {"Java Runtime", "", true, false},
        {"VC Redistributable", "", true, false},
        {"Contoso .NET Tools", "", true, false},
        {"AddressBook", "", true, false},
        {"mstsc-helper", "", true, false},
        {"Microsoft Visual C++", "", true, false},
        {"Microsoft Visual C++ 2015", "", false, false},
        {"Plain Tool", "", false, false},
        {"Flagged", "\"SystemComponent\"=dword:00000001\n", true, false},
        {"Not Flagged", "\"SystemComponent\"=dword:00000002\n", false, false},
        {"Installer", "\"WindowsInstaller\"=dword:00000001\n", false, true},
        {"MS Helper", "\"Publisher\"=\"Microsoft Corporation\"\n\"UninstallString\"=\"rundll32.exe x.dll,Remove\"\n",
         true, false},
        {"MS Helper Icon",
         "\"Publisher\"=\"Microsoft Corporation\"\n\"UninstallString\"=\"rundll32.exe x.dll,Remove\"\n"
         "\"DisplayIcon\"=\"C:\\\\Icons\\\\x.ico\"\n",
         false, false},
        {"Other Helper", "\"Publisher\"=\"Contoso\"\n\"UninstallString\"=\"rundll32.exe x.dll,Remove\"\n", false,
         false},
    };
    std::string reg;
    for (size_t i = 0; i < std::size(cases); ++i)
        reg += entry("S" + std::to_string(i), std::string("\"DisplayName\"=\"") + cases[i].name + "\"\n" + cases[i].values);
    m.registry(reg);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SoftwareInfo info = loaded("S" + std::to_string(i));
        EXPECT_EQ(info.isSystemComponent, cases[i].system) << cases[i].name;
        EXPECT_EQ(info.isWindowsInstaller, cases[i].installer) << cases[i].name;
    }
}

// An old build's entry records its folder with a trailing separator; its
// files are gone, and the new build keeps its program in bin below that
// folder. The old entry is read as that folder's, not its parent's: the
// sibling search looks beside the folder, never inside it, so the old entry
// is a leftover with the folder itself, and the new build's bytes in bin
// are counted once, by the new build.
TEST(DetailReader, AFolderWrittenWithATrailingSeparatorIsThatFolder) {
    for (const std::string recorded : {"C:\\\\Apps\\\\Bin Tool\\\\", "C:\\\\Apps\\\\Bin Tool"}) {
        FixtureMachine m;
        m.file("C:\\Apps\\Bin Tool\\bin\\bintool.exe", std::string(3000, 'x'))
            .file("C:\\Apps\\Bin Tool\\bin\\uninst.exe", std::string(1000, 'x'));
        m.registry(entry("BinTool1", "\"DisplayName\"=\"Bin Tool\"\n\"DisplayVersion\"=\"1.0\"\n"
                                     "\"UninstallString\"=\"\\\"C:\\\\Apps\\\\Bin Tool\\\\unins000.exe\\\"\"\n"
                                     "\"InstallLocation\"=\"" + recorded + "\"\n") +
                   entry("BinTool2", "\"DisplayName\"=\"Bin Tool 2\"\n"
                                     "\"UninstallString\"=\"\\\"C:\\\\Apps\\\\Bin Tool\\\\bin\\\\uninst.exe\\\"\"\n"));
        auto list = scanInstalledSoftware();
        ASSERT_EQ(list.size(), 2u);
        for (auto& info : list) loadDetails(info, {});
        dropInferredFoldersOfOthers(list, {});
        zeroSharedFolderSizes(list);
        const SoftwareInfo& old = list[0];
        const SoftwareInfo& current = list[1];
        ASSERT_EQ(old.displayName, "Bin Tool (1.0)") << recorded;
        EXPECT_TRUE(old.isOrphaned) << recorded;
        EXPECT_EQ(old.installLocation, "C:\\Apps\\Bin Tool") << recorded;
        EXPECT_EQ(old.size.value, 0) << recorded;
        EXPECT_FALSE(current.isOrphaned) << recorded;
        EXPECT_EQ(current.installLocation, "C:\\Apps\\Bin Tool\\bin") << recorded;
        EXPECT_EQ(current.size.value, 4000) << recorded;
    }
}

// A program reinstalled for the user alone: the list shows the live per-user
// build with its own folder and size, not the machine-wide entry it left.
TEST(DetailReader, TheLiveTwinIsListedWithItsOwnFolderAndSize) {
    FixtureMachine m;
    const std::string local = "C:\\Users\\User\\AppData\\Local\\Widget";
    m.file(local + "\\widget.exe", std::string(5000, 'x')).file(local + "\\uninst.exe", std::string(120, 'x'));
    m.registry(entry("Widget", R"("DisplayName"="Widget"
"DisplayVersion"="2.0"
"InstallLocation"="C:\\Program Files\\Widget"
"UninstallString"="\"C:\\Program Files\\Widget\\uninst.exe\"")") +
               R"([HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\WidgetUser]
"DisplayName"="Widget"
"DisplayVersion"="3.2"
"DisplayIcon"="C:\\Users\\User\\AppData\\Local\\Widget\\widget.exe,0"
"UninstallString"="\"C:\\Users\\User\\AppData\\Local\\Widget\\uninst.exe\"")");
    auto list = scanInstalledSoftware();
    ASSERT_EQ(list.size(), 1u);
    for (auto& info : list) loadDetails(info, {});
    zeroSharedFolderSizes(list);
    EXPECT_EQ(list[0].displayName, "Widget (3.2)");
    EXPECT_EQ(list[0].hive, platform::kHkeyCurrentUser);
    EXPECT_EQ(list[0].installLocation, local);
    EXPECT_EQ(list[0].size.value, 5120);
    EXPECT_FALSE(list[0].isOrphaned);
}

TEST(DetailReader, DiagnosticLogIsOffWithoutUninstDbg) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process reads the switch afresh
    FixtureMachine m;
    ::setenv("XDG_DATA_HOME", (m.root().parent_path() / "data").c_str(), 1);
    ::unsetenv("UNINST_DBG");
    m.registry(entry("Left", "\"DisplayName\"=\"Left\"\n\"DisplayVersion\"=\"1\"\n"));
    EXPECT_EXIT(
        {
            loaded("Left");
            std::exit(QFile::exists(diagLogPath()) ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(DetailReader, DiagnosticLogStartsAfreshWithTheFirstLineOfARun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FixtureMachine m;
    ::setenv("XDG_DATA_HOME", (m.root().parent_path() / "data").c_str(), 1);
    ::setenv("UNINST_DBG", "", 1);
    m.registry(entry("Left", R"("DisplayName"="Left App"
"DisplayVersion"="1.0"
"UninstallString"="\"C:\\Program Files\\Left\\unins000.exe\" /S"
)") + entry("Kept", "\"DisplayName\"=\"Kept\"\n\"EstimatedSize\"=dword:00000002\n"));
    EXPECT_EXIT(
        {
            {
                QFile old(diagLogPath());
                old.open(QIODevice::WriteOnly);
                old.write("from an earlier run\r\n");
            }
            for (int scan = 0; scan < 2; ++scan) {
                auto list = scanInstalledSoftware();
                for (auto& info : list) loadDetails(info, {});
            }
            QFile log(diagLogPath());
            log.open(QIODevice::ReadOnly);
            const QByteArray line1 =
                "[name=Kept] [exeMissing=N] [dirGone=N] [unDirGone=N] [iconAlive=N] [orphaned=N] "
                "[size=2.00 KB / 2048] us=\r\n";
            const QByteArray line2 =
                "[name=Left App] [exeMissing=Y] [dirGone=Y] [unDirGone=Y] [iconAlive=N] [orphaned=Y] "
                "[size=0.00 B / 0] us=\"C:\\Program Files\\Left\\unins000.exe\" /S\r\n";
            const QByteArray text = log.readAll();
            if (text != line1 + line2 + line1 + line2) {
                fprintf(stderr, "%s", text.constData());
                std::exit(1);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A program and its language pack both recorded folders that are gone, and
// both are found again in the folder that took their place. A guess is no
// entry's own folder, so neither guess pushes the other out of it.
TEST(DetailReader, TwoEntriesGuessingTheSameFolderBothKeepIt) {
    FixtureMachine m;
    const std::string folder = "C:\\Apps\\Foo Editor";
    m.file(folder + "\\FooEditor.exe", std::string(3000, 'x'));
    m.registry(entry("FooEditor", R"("DisplayName"="Foo Editor"
"InstallLocation"="C:\\Apps\\Foo Editor 1.0")") +
               entry("FooEditorLanguagePack", R"reg("DisplayName"="Foo Editor (Language Pack)"
"InstallLocation"="C:\\Apps\\Foo Editor 1.0 Languages")reg"));
    auto list = scanInstalledSoftware();
    ASSERT_EQ(list.size(), 2u);
    for (auto& info : list) loadDetails(info, {});
    dropInferredFoldersOfOthers(list, {});
    for (const SoftwareInfo& info : list) {
        EXPECT_EQ(info.installLocation, folder) << info.displayName;
        EXPECT_TRUE(info.installLocationInferred) << info.displayName;
    }
}

// Other App is installed in the user's Programs folder; four stale entries
// would each have been given its folder: by an uninstaller's generic name, by
// an icon named like Other App's executable, or by a sibling folder named like
// them. Each stays without a folder, stays a leftover, and Other App keeps its size.
TEST(DetailReader, NoEntryIsGivenAnotherEntrysFolder) {
    FixtureMachine m;
    const std::string programs = "C:\\Users\\User\\AppData\\Local\\Programs\\";
    const std::string other = programs + "Other App";
    m.file(other + "\\OtherApp.exe", std::string(3000, 'x'))
        .file(other + "\\Uninstall.exe")
        .file(other + "\\data.db", std::string(6000, 'x'));
    const auto quoted = [](const std::string& path) { return "\"" + FixtureMachine::regEscaped(path) + "\""; };
    m.registry(entry("OtherApp", "\"DisplayName\"=\"Other App\"\n\"DisplayIcon\"=" + quoted(other + "\\OtherApp.exe,0") +
                                     "\n\"UninstallString\"=" + quoted(other + "\\Uninstall.exe")) +
               entry("Stale", "\"DisplayName\"=\"Stale Tool\"\n\"DisplayIcon\"=" +
                                  quoted(programs + "Stale Tool\\Uninstall.exe") + "\n\"UninstallString\"=" +
                                  quoted(programs + "Stale Tool\\Uninstall.exe")) +
               entry("Nsis", "\"DisplayName\"=\"Gone Nsis App\"\n\"DisplayIcon\"=" +
                                 quoted(programs + "Gone Nsis App\\unins000.exe") + "\n\"UninstallString\"=" +
                                 quoted(programs + "Gone Nsis App\\unins000.exe /S")) +
               entry("Old", "\"DisplayName\"=\"Another Old Build\"\n\"DisplayIcon\"=" +
                                quoted(programs + "Old Build\\OtherApp.exe,0") + "\n\"UninstallString\"=" +
                                quoted(programs + "Old Build\\remove.exe")) +
               entry("Sibling", "\"DisplayName\"=\"Other\"\n\"DisplayVersion\"=\"1.0\"\n\"InstallLocation\"=" +
                                    quoted(programs + "Other Gone")));
    auto list = scanInstalledSoftware();
    ASSERT_EQ(list.size(), 5u);
    for (auto& info : list) loadDetails(info, {});
    dropInferredFoldersOfOthers(list, {});
    zeroSharedFolderSizes(list);
    for (const SoftwareInfo& info : list) {
        if (info.displayName == "Other App") {
            EXPECT_EQ(info.installLocation, other);
            EXPECT_EQ(info.size.text, "8.79 KB");
            EXPECT_FALSE(info.isOrphaned);
        } else {
            EXPECT_EQ(info.installLocation, "") << info.displayName;
            EXPECT_TRUE(info.isOrphaned) << info.displayName;
            EXPECT_EQ(info.size.value, 0) << info.displayName;
        }
    }
}

// Padlock Pro and Contoso Draw 2024 are Windows Installer products whose
// entries record no folder. A stale "Pad" and a stale "Contoso Draw 2018",
// their recorded folders gone, are not given those folders by a name that
// only begins another's or by another version's: they stay leftovers without
// a folder.
TEST(DetailReader, AStaleEntryIsNotGivenAFolderItsNameDoesNotTieTo) {
    FixtureMachine m;
    m.setting("drives", "E", "fixed");
    m.file("E:\\Apps\\Padlock Pro\\padlock.exe", std::string(3000, 'x'))
        .file("E:\\Apps\\Padlock Pro\\uninst.exe")
        .file("E:\\Apps\\Contoso Draw 2024\\draw.exe", std::string(3000, 'x'));
    m.registry(entry("{0A1B2C3D-0000-4000-8000-000000000001}", R"("DisplayName"="Padlock Pro"
"UninstallString"="MsiExec.exe /X{0A1B2C3D-0000-4000-8000-000000000001}"
"WindowsInstaller"=dword:00000001)") +
               entry("{0A1B2C3D-0000-4000-8000-000000000002}", R"("DisplayName"="Contoso Draw 2024"
"UninstallString"="MsiExec.exe /X{0A1B2C3D-0000-4000-8000-000000000002}"
"WindowsInstaller"=dword:00000001)") +
               entry("Pad", R"("DisplayName"="Pad"
"DisplayVersion"="1.0"
"InstallLocation"="E:\\Apps\\Pad"
"UninstallString"="\"E:\\Apps\\Pad\\unins000.exe\"")") +
               entry("Contoso Draw 2018", R"("DisplayName"="Contoso Draw 2018"
"DisplayVersion"="18.0"
"Publisher"="Contoso Ltd."
"InstallLocation"="E:\\Apps\\Contoso Draw 2018"
"UninstallString"="\"E:\\Apps\\Contoso Draw 2018\\uninst.exe\"")"));
    auto list = scanInstalledSoftware();
    ASSERT_EQ(list.size(), 4u);
    for (auto& info : list) loadDetails(info, {});
    dropInferredFoldersOfOthers(list, {});
    for (const SoftwareInfo& info : list) {
        if (info.isWindowsInstaller) continue;
        EXPECT_EQ(info.installLocation, "") << info.displayName;
        EXPECT_TRUE(info.isOrphaned) << info.displayName;
    }
}

// Gizmo keeps its programs in bin\ below the folder it records; an older
// build's entry, its uninstaller gone, names the same folder. The folder
// Gizmo records is its own: the search that finds its programs in bin\ is
// not taken away by the other entry, and Gizmo stays a live program with its
// size, while the old build stays a leftover.
TEST(DetailReader, AFolderFoundInsideTheRecordedOneStaysTheEntrys) {
    FixtureMachine m;
    m.file("C:\\Apps\\Gizmo\\bin\\gizmo.exe", std::string(3000, 'x'))
        .file("C:\\Apps\\Gizmo\\bin\\gizmo.dll", std::string(6000, 'x'));
    m.registry(entry("Gizmo", R"("DisplayName"="Gizmo"
"DisplayVersion"="4.0"
"InstallLocation"="C:\\Apps\\Gizmo\\")") +
               entry("GizmoOld", R"("DisplayName"="Gizmo Old"
"DisplayVersion"="1.0"
"UninstallString"="\"C:\\Apps\\Gizmo\\unins_old.exe\"")"));
    auto list = scanInstalledSoftware();
    ASSERT_EQ(list.size(), 2u);
    for (auto& info : list) loadDetails(info, {});
    dropInferredFoldersOfOthers(list, {});
    for (const SoftwareInfo& info : list) {
        if (info.orgPath.find("GizmoOld") != std::string::npos) {
            EXPECT_TRUE(info.isOrphaned) << info.displayName;
        } else {
            EXPECT_FALSE(info.isOrphaned) << info.displayName;
            EXPECT_EQ(info.installLocation.rfind("C:\\Apps\\Gizmo", 0), 0u) << info.installLocation;
            EXPECT_GT(info.size.value, 0) << info.displayName;
        }
    }
}
