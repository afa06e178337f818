#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>

#include "app/list_cache.h"
#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/support/qt_files.h"

namespace {

std::string uninstallEntries(int count, const std::string& name = "Application") {
    std::string reg;
    for (int i = 0; i < count; ++i)
        reg += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App" + std::to_string(i) +
               "]\n\"DisplayName\"=\"" + name + " " + std::to_string(1000 + i) + "\"\n\n";
    return reg;
}

// Entries whose names no earlier scan in the process has searched the disk
// for: the executable search remembers every name it looked for, and a scan
// of remembered names can end before a test acting during the scan gets its turn.
std::string unsearchedEntries(int count) {
    static int runs = 0;
    return uninstallEntries(count, "Scan" + std::to_string(++runs) + " Application");
}

void builtList(UninstallerWindow& w, bool allowCache) {
    QMetaObject::invokeMethod(&w, "built_list", Qt::DirectConnection, Q_ARG(bool, allowCache));
}

// What the window shows once its list is filled from a live scan or from the
// cache: its rows as "name|size|folder", sorted, one a line, and its status bar.
struct ShownList {
    std::string rows;
    std::string status;
};

ShownList shownList(bool fromCache) {
    UninstallerWindow w;
    w.buildUi();
    builtList(w, fromCache);
    QMetaObject::invokeMethod(&w, "loadSoftwareList", Qt::DirectConnection);
    auto* table = w.findChild<QTableWidget*>();
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row)
        rows << table->item(row, 0)->text() + "|" + table->item(row, 3)->text() + "|" + table->item(row, 5)->text();
    rows.sort();
    return {rows.join("\n").toStdString(), w.statusBar()->currentMessage().toStdString()};
}

}  // namespace

TEST(ListLoading, LiveScanReadsEveryEntryAndWritesTheCache) {
    AppFixture m;
    m.registry(uninstallEntries(3));
    UninstallerWindow w;
    w.buildUi();
    builtList(w, true);
    ASSERT_EQ(w.records().size(), 3u);
    EXPECT_EQ(w.records()[0].displayName, "Application 1000");
    const QString log = QString::fromUtf8(readFile(m.appPath("startup.log")));
    EXPECT_TRUE(log.contains("[scan] canceled ignored (already 100%)\r\n[scan] finished, aborted=0 items=3\r\n"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("[cache] saved "));
    EXPECT_TRUE(QFile::exists(listCachePath()));
}

TEST(ListLoading, ValidCacheIsUsedOnlyWhenAllowed) {
    AppFixture m;
    m.registry(uninstallEntries(2));
    {
        UninstallerWindow first;
        builtList(first, false);
    }
    m.registry(uninstallEntries(4));
    QFile::remove(m.appPath("startup.log"));

    UninstallerWindow fromCache;
    builtList(fromCache, true);
    EXPECT_EQ(fromCache.records().size(), 2u) << "the cache of the first scan";
    EXPECT_FALSE(QString::fromUtf8(readFile(m.appPath("startup.log"))).contains("[scan]"));

    UninstallerWindow live;
    builtList(live, false);
    EXPECT_EQ(live.records().size(), 4u) << "a live scan, cache not read";
}

TEST(ListLoading, EmptyMachineWritesAnEmptyCache) {
    AppFixture m;
    UninstallerWindow w;
    builtList(w, true);
    EXPECT_TRUE(w.records().empty());
    QFile f(listCachePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QJsonDocument::fromJson(f.readAll()).object()["items"].toArray().isEmpty());
    EXPECT_FALSE(QString::fromUtf8(readFile(m.appPath("startup.log"))).contains("[scan] finished"));
}

// A leftover entry that records a live program's folder, and sorts first,
// shows 0.00 B; the program keeps its folder's size, after a live scan and
// after a load from the cache alike.
TEST(ListLoading, ASharedFolderKeepsItsSizeWithTheLiveEntry) {
    AppFixture m;
    m.file("C:\\Data\\Pack\\pack.dat", std::string(6000, 'x')).file("C:\\Data\\Pack\\uninst.bat");
    m.registry(R"([HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\AaaStale]
"DisplayName"="Aaa Stale"
"InstallLocation"="C:\\Data\\Pack\\"
"UninstallString"="\"C:\\Data\\Gone\\uninst.exe\""

[HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\DataPack]
"DisplayName"="Data Pack"
"InstallLocation"="C:\\Data\\Pack"
"UninstallString"="C:\\Data\\Pack\\uninst.bat"
)");
    for (bool fromCache : {false, true}) {
        UninstallerWindow w;
        builtList(w, fromCache);
        ASSERT_EQ(w.records().size(), 2u);
        const SoftwareInfo& stale = w.records()[0];
        const SoftwareInfo& live = w.records()[1];
        EXPECT_EQ(stale.displayName, "Aaa Stale");
        EXPECT_TRUE(stale.isOrphaned);
        EXPECT_EQ(stale.size.text, "0.00 B") << fromCache;
        EXPECT_FALSE(live.isOrphaned);
        EXPECT_EQ(live.size.text, "5.86 KB") << fromCache;
    }
}

// A small machine with programs inside other programs' folders, under
// Program Files and elsewhere, and a Windows Installer product that records
// no folder beside a stale entry recording that product's parent folder:
// each row shows its program's own bytes, and the total counts every byte
// once, after a live scan and after a load from the cache alike.
TEST(ListLoading, EveryProgramShowsItsOwnBytesAndTheTotalCountsThemOnce) {
    AppFixture m;
    const std::string writer = "{6B1C2D3E-4F50-4A61-8B72-9C83D4E5F607}";
    m.file("C:\\Program Files\\Acme Suite\\acme.exe", std::string(4096, 'x'))
        .file("C:\\Program Files\\Acme Suite\\unins000.exe")
        .file("C:\\Program Files\\Acme Suite\\Addon\\addon.exe", std::string(2048, 'x'))
        .file("C:\\Program Files\\Acme Suite\\Addon\\uninstall.exe")
        .file("C:\\Apps\\Nest\\nest.exe", std::string(8192, 'x'))
        .file("C:\\Apps\\Nest\\unins000.exe")
        .file("C:\\Apps\\Nest\\Plugin\\plugin.exe", std::string(1024, 'x'))
        .file("C:\\Apps\\Nest\\Plugin\\uninstall.exe")
        .file("C:\\Northwind\\Writer\\writer.exe", std::string(3072, 'x'))
        .file("C:\\Northwind\\Writer\\bin\\spell.dll", std::string(1024, 'x'))
        .installerProduct(writer, {"C:\\Northwind\\Writer\\writer.exe", "C:\\Northwind\\Writer\\bin\\spell.dll"});
    // An entry with its folder and the uninstaller in it.
    auto program = [](const std::string& key, const std::string& name, const std::string& folder,
                      const std::string& uninstaller) {
        return "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + key +
               "]\n\"DisplayName\"=\"" + name + "\"\n\"InstallLocation\"=\"" + FixtureMachine::regEscaped(folder) +
               "\"\n\"UninstallString\"=\"\\\"" + FixtureMachine::regEscaped(folder + uninstaller) + "\\\"\"\n\n";
    };
    m.registry(program("AcmeSuite", "Acme Suite", "C:\\Program Files\\Acme Suite\\", "unins000.exe") +
               program("AcmeSuiteAddon", "Acme Suite Addon", "C:\\Program Files\\Acme Suite\\Addon\\", "uninstall.exe") +
               program("NestCore", "Nest Core", "C:\\Apps\\Nest\\", "unins000.exe") +
               program("NestPlugin", "Nest Plugin", "C:\\Apps\\Nest\\Plugin\\", "uninstall.exe") +
               // Its folder holds the Installer product's: its own uninstaller is gone.
               program("NorthwindOffice", "Northwind Office", "C:\\Northwind", "\\uninst.exe") +
               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + writer +
               "]\n\"DisplayName\"=\"Northwind Writer\"\n\"UninstallString\"=\"MsiExec.exe /X" + writer +
               "\"\n\"WindowsInstaller\"=dword:00000001\n");
    const QStringList expected = {"Acme Suite Addon|2.00 KB|C:\\Program Files\\Acme Suite\\Addon\\",
                                  "Acme Suite|4.00 KB|C:\\Program Files\\Acme Suite\\",
                                  "Nest Core|8.00 KB|C:\\Apps\\Nest\\",
                                  "Nest Plugin|1.00 KB|C:\\Apps\\Nest\\Plugin\\",
                                  // Its recorded folder holds no program of its own, and the folder
                                  // named only like the beginning of its name is not inferred either.
                                  "Northwind Office|0.00 B|",
                                  "Northwind Writer|4.00 KB|C:\\Northwind\\Writer"};
    for (bool fromCache : {false, true}) {
        const ShownList shown = shownList(fromCache);
        EXPECT_EQ(shown.rows, expected.join("\n").toStdString()) << fromCache;
        EXPECT_EQ(shown.status, "已找到：6，总大小：19.00 KB") << fromCache;
    }
}

// A small machine with three Windows Installer products: one whose entry
// records a folder of data inside another program's folder, a 32-bit one
// with a shared file where the machine keeps its 32-bit Common Files, and one
// whose entry records the Windows folder written as its index stream. Each
// row shows the folder Windows opens for it and its own bytes, the Windows
// folder nobody's, and the total counts every byte once, after a live scan
// and after a load from the cache alike.
TEST(ListLoading, InstallerProductsShowTheFoldersWindowsOpensAndTheirOwnBytes) {
    AppFixture m;
    const std::string hubData = "{6B1C2D3E-4F50-4A61-8B72-9C83D4E5F601}";
    const std::string pad = "{6B1C2D3E-4F50-4A61-8B72-9C83D4E5F602}";
    const std::string shellKit = "{6B1C2D3E-4F50-4A61-8B72-9C83D4E5F603}";
    m.setting("environment", "ProgramFiles(x86)", "C:\\Programme (x86)")
        .setting("environment", "CommonProgramFiles(x86)", "C:\\Programme (x86)\\Gemeinsame Dateien");
    m.file("C:\\Hub\\hub.exe", std::string(8192, 'x'))
        .file("C:\\Hub\\unins000.exe")
        .file("C:\\Hub\\Data\\maps.dat", std::string(4096, 'x'))
        .file("C:\\Programme (x86)\\Northwind\\Pad\\pad.exe", std::string(2048, 'x'))
        .file("C:\\Programme (x86)\\Gemeinsame Dateien\\Northwind\\share.dll", std::string(1024, 'x'))
        .installerProduct(pad, {"C:\\Programme (x86)\\Northwind\\Pad\\pad.exe",
                                "C:\\Programme (x86)\\Gemeinsame Dateien\\Northwind\\share.dll"})
        .file("C:\\Windows\\explorer.exe", std::string(1024, 'x'))
        // The hosted drives keep a name with a colon as a folder of its own:
        // it stands for the Windows folder, which Windows opens for that name.
        .file("C:\\Windows::$INDEX_ALLOCATION\\explorer.exe", std::string(1024, 'x'));
    const std::string uninstall = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    auto product = [](const std::string& key, const std::string& code, const std::string& name,
                      const std::string& folder) {
        return key + code + "]\n\"DisplayName\"=\"" + name + "\"\n\"UninstallString\"=\"MsiExec.exe /X" + code +
               "\"\n\"WindowsInstaller\"=dword:00000001\n" +
               (folder.empty() ? "" : "\"InstallLocation\"=\"" + FixtureMachine::regEscaped(folder) + "\"\n") + "\n";
    };
    m.registry(uninstall + "Hub]\n\"DisplayName\"=\"Hub\"\n\"InstallLocation\"=\"C:\\\\Hub\\\\\"\n"
               "\"UninstallString\"=\"C:\\\\Hub\\\\unins000.exe\"\n\n" +
               product(uninstall, hubData, "Hub Data", "C:\\Hub\\Data\\") +
               product("[HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\",
                       pad, "Pad", "") +
               product(uninstall, shellKit, "Shell Kit", "C:\\Windows::$INDEX_ALLOCATION"));
    const QStringList expected = {"Hub Data|4.00 KB|C:\\Hub\\Data\\", "Hub|8.00 KB|C:\\Hub\\",
                                  "Pad|2.00 KB|C:\\Programme (x86)\\Northwind\\Pad", "Shell Kit|0.00 B|C:\\Windows"};
    for (bool fromCache : {false, true}) {
        const ShownList shown = shownList(fromCache);
        EXPECT_EQ(shown.rows, expected.join("\n").toStdString()) << fromCache;
        EXPECT_EQ(shown.status, "已找到：4，总大小：14.00 KB") << fromCache;
    }
}

TEST(ListLoading, CancelKeepsEveryRecordAndTheOldCache) {
    AppFixture m;
    m.registry(unsearchedEntries(200));
    QFile::remove(listCachePath());
    UninstallerWindow w;
    w.buildUi();
    bool cancelled = false;
    QTimer::singleShot(0, &w, [&] {
        auto* dialog = w.findChild<QProgressDialog*>();
        ASSERT_NE(dialog, nullptr);
        auto* cancel = dialog->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), QString::fromUtf8("取消"));
        cancel->click();
        cancelled = true;
    });
    builtList(w, false);
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(w.records().size(), 200u) << "every record still gets its details";
    const QString log = QString::fromUtf8(readFile(m.appPath("startup.log")));
    EXPECT_TRUE(log.contains(QRegularExpression(R"(\[scan\] cancel clicked at \d+/200, aborting\r\n)"))) << log.toStdString();
    EXPECT_TRUE(log.contains("[scan] finished, aborted=1 items=200\r\n"));
    EXPECT_FALSE(QFile::exists(listCachePath())) << "a cancelled scan is not cached";
}

TEST(ListLoading, CommandsCannotReachTheListDuringAScan) {
    AppFixture m;
    m.registry(unsearchedEntries(50));
    UninstallerWindow w;
    w.buildUi();
    w.show();
    bool checked = false;
    QTimer::singleShot(0, &w, [&] {
        EXPECT_TRUE(w.listLocked());
        EXPECT_FALSE(w.centralWidget()->isEnabled());
        EXPECT_EQ(w.softwareAtRow(0), nullptr);
        for (QShortcut* shortcut : w.findChildren<QShortcut*>())
            if (shortcut->key() == QKeySequence("F5")) emit shortcut->activated();
        checked = true;
    });
    builtList(w, false);
    ASSERT_TRUE(checked);
    EXPECT_FALSE(w.listLocked());
    EXPECT_TRUE(w.centralWidget()->isEnabled());
    EXPECT_EQ(QString::fromUtf8(readFile(m.appPath("startup.log"))).count("[scan] finished"), 1) << "F5 during the scan did nothing";
}
