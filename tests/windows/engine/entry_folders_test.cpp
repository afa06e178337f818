// On the real machine: an installed program in the user's Programs folder,
// and stale entries that name a missing Uninstall.exe or unins000.exe, an icon
// named like its executable, or its folder itself. No stale entry gets its
// folder, and a forced leftover search and deletion never touch it.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "engine/engine.h"
#include "tests/engine/removal_step.h"
#include "tests/windows/windows_machine.h"

using winmachine::UninstallEntries;

namespace {

// A folder made for one test and removed afterwards, whatever it holds.
struct MadeFolder {
    // The folder the destructor removes with everything in it; an empty path means this object
    // owns nothing, as after a move.
    std::wstring path;
    explicit MadeFolder(const std::wstring& p) : path(p) {}
    MadeFolder(const MadeFolder&) = delete;
    // Takes the path and leaves the source empty, so only one object ever removes the folder.
    // Copying is deleted, and the noexcept move lets std::vector<MadeFolder> relocate its elements
    // on emplace_back without a second removal.
    MadeFolder(MadeFolder&& other) noexcept : path(std::exchange(other.path, {})) {}
    ~MadeFolder() {
        if (path.empty()) return;
        // remove_all with an error_code does not throw from the destructor; a folder that cannot
        // be removed stays where it is.
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(path), ec);
    }
};

// Returns the first entry whose UTF-8 display name equals the wide name, or null. The pointer
// points into list and holds only while list is unchanged.
const SoftwareInfo* byName(const std::vector<SoftwareInfo>& list, const std::wstring& name) {
    for (const SoftwareInfo& info : list)
        if (info.displayName == wideToUtf8(name)) return &info;
    return nullptr;
}

// True when either path lies within the other once both are normalised, and false when either
// cannot be normalised. A candidate above the other program's folder counts as well as one below
// it.
bool within(const std::string& path, const std::string& folder) {
    auto p = normalisedPathForm(path), f = normalisedPathForm(folder);
    return p && f && (pathFormWithin(*p, *f) || pathFormWithin(*f, *p));
}

}  // namespace

TEST(WindowsEntryFolders, StaleEntriesNeverGetOrDeleteAnotherProgramsFolder) {
    const std::wstring pid = std::to_wstring(GetCurrentProcessId());
    // With the trailing backslash, programs + name is a folder directly under Programs.
    const std::wstring programs = winmachine::shellFolder(CSIDL_LOCAL_APPDATA) + L"\\Programs\\";
    const std::wstring roaming = winmachine::shellFolder(CSIDL_APPDATA);
    // "\\Programs\\" alone is 10 characters, so a failed local app data lookup gives a size of 10,
    // below 12, and stops the test.
    ASSERT_FALSE(programs.size() < 12 || roaming.empty());
    // Named for this process: the search's answers are kept per executable name.
    const std::wstring otherName = L"Talvoran Other App " + pid;
    const std::wstring otherExe = L"TalvoranOther" + pid + L".exe";
    MadeFolder other{programs + otherName};
    // The sizes 3000 + 1 (Uninstall.exe) + 6000 add up to the 9001 checked below as the installed
    // size.
    winmachine::createFile(other.path + L"\\" + otherExe, std::string(3000, 'x'));
    winmachine::createFile(other.path + L"\\Uninstall.exe", "x");
    winmachine::createFile(other.path + L"\\data.db", std::string(6000, 'x'));

    UninstallEntries entries;
    // Adds a current-user Uninstall entry whose DisplayName is its key name, then writes each
    // listed value. An ASSERT inside this lambda returns only from the lambda, so the test goes on
    // after a failed write.
    auto add = [&](const std::wstring& name, std::initializer_list<std::pair<const wchar_t*, std::wstring>> values) {
        const std::wstring key = entries.add(HKEY_CURRENT_USER, name);
        ASSERT_TRUE(winmachine::setString(HKEY_CURRENT_USER, key, L"DisplayName", name));
        for (const auto& [value, data] : values) ASSERT_TRUE(winmachine::setString(HKEY_CURRENT_USER, key, value, data));
    };
    // The real program: a quoted icon path with an icon index of 0, and a quoted uninstaller that
    // exists.
    add(otherName, {{L"DisplayIcon", L"\"" + other.path + L"\\" + otherExe + L"\",0"},
                    {L"UninstallString", L"\"" + other.path + L"\\Uninstall.exe\""}});
    const std::wstring staleTool = L"Talvoran Stale Tool " + pid, nsis = L"Talvoran Gone Nsis " + pid,
                       oldBuild = L"Talvoran Old Build " + pid, recorded = L"Talvoran Stale Recorded " + pid;
    // Each stale entry points into Programs under its own name, where no folder was made. The old
    // build's icon shares the real program's executable name, and the recorded entry's
    // InstallLocation is the real program's folder itself.
    add(staleTool, {{L"DisplayIcon", programs + staleTool + L"\\Uninstall.exe"},
                    {L"UninstallString", L"\"" + programs + staleTool + L"\\Uninstall.exe\""}});
    add(nsis, {{L"DisplayIcon", programs + nsis + L"\\unins000.exe"},
               {L"UninstallString", L"\"" + programs + nsis + L"\\unins000.exe\" /S"}});
    add(oldBuild, {{L"DisplayIcon", programs + oldBuild + L"\\" + otherExe + L",0"},
                   {L"UninstallString", L"\"" + programs + oldBuild + L"\\remove.exe\""}});
    add(recorded, {{L"InstallLocation", other.path}});
    // A roaming app data folder named like each stale entry, in the same order as the names below.
    // It is the one leftover a forced search should offer for that entry.
    std::vector<MadeFolder> own;
    for (const std::wstring& name : {staleTool, nsis, oldBuild, recorded}) {
        own.emplace_back(roaming + L"\\" + name);
        winmachine::createFile(own.back().path + L"\\settings.ini", "x");
    }

    // The stale entries are checked only after all four steps have run over the whole list.
    std::vector<SoftwareInfo> list = scanInstalledSoftware();
    for (SoftwareInfo& info : list) loadDetails(info, {});
    dropInferredFoldersOfOthers(list, {});
    zeroSharedFolderSizes(list);

    const std::string otherFolder = wideToUtf8(other.path);
    const SoftwareInfo* installed = byName(list, otherName);
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed->installLocation, otherFolder);
    EXPECT_EQ(installed->size.value, 9001);
    for (const std::wstring& name : {staleTool, nsis, oldBuild}) {
        const SoftwareInfo* stale = byName(list, name);
        ASSERT_NE(stale, nullptr);
        // No stale entry keeps a folder, and each is marked orphaned.
        EXPECT_EQ(stale->installLocation, "") << wideToUtf8(name);
        EXPECT_TRUE(stale->isOrphaned) << wideToUtf8(name);
    }

    for (size_t i = 0; i < own.size(); ++i) {
        // Index 0 to 3 picks the name in the order own was filled: staleTool, nsis, oldBuild,
        // recorded.
        const SoftwareInfo stale = *byName(list, i == 0 ? staleTool : i == 1 ? nsis : i == 2 ? oldBuild : recorded);
        // The entry's own key path is left out of the other programs, so only folders that other
        // entries hold count against it.
        const std::vector<std::string> paths = residualCandidates(stale, true, otherPrograms(list, {stale.orgPath}));
        EXPECT_EQ(paths, std::vector<std::string>{wideToUtf8(own[i].path)}) << stale.displayName;
        for (const std::string& path : paths) EXPECT_FALSE(within(path, otherFolder)) << path;
        // A Forced plan for this entry alone must finish every step, and its roaming folder must
        // be gone afterwards.
        EXPECT_TRUE(deleteLeftovers(planLeftovers({stale}, list, LeftoverBasis::Forced), list).allDone());
        EXPECT_FALSE(winmachine::exists(own[i].path));
    }
    // After all four deletions, every file of the real program is still in place.
    for (const wchar_t* file : {L"\\Uninstall.exe", L"\\data.db"})
        EXPECT_TRUE(winmachine::exists(other.path + file)) << wideToUtf8(file);
    EXPECT_TRUE(winmachine::exists(other.path + L"\\" + otherExe));
}

// The guard reads every Uninstall root afresh: an entry of the machine's
// 32-bit view that shares its key name with a 64-bit one is dropped from the
// list, yet holds its folder; each is left out by its own key path.
TEST(WindowsEntryFolders, FreshReadHoldsBothViewsEachByItsOwnKeyPath) {
    const std::wstring base = winmachine::scratchFolder() + L"\\views";
    // Two folders, one for each registry view, each holding a tool.exe.
    const std::wstring folder64 = base + L"\\Tool64", folder32 = base + L"\\Tool32";
    winmachine::createFile(folder64 + L"\\tool.exe", "x");
    winmachine::createFile(folder32 + L"\\tool.exe", "x");
    UninstallEntries entries;
    const std::wstring name = L"Talvoran Views " + std::to_wstring(GetCurrentProcessId());
    const std::wstring key64 = entries.add(HKEY_LOCAL_MACHINE, name);
    if (!winmachine::setString(HKEY_LOCAL_MACHINE, key64, L"InstallLocation", folder64))
        GTEST_SKIP() << "the machine's Uninstall key cannot be written without elevation";
    // The same key name under the 32-bit view's Uninstall root.
    const std::wstring key32 =
        entries.add(HKEY_LOCAL_MACHINE, name, L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    ASSERT_TRUE(winmachine::setString(HKEY_LOCAL_MACHINE, key32, L"InstallLocation", folder32));
    ASSERT_TRUE(winmachine::setString(HKEY_LOCAL_MACHINE, key32, L"Publisher", L"Talvoran 32-bit Vendor"));

    // An entry's orgPath is the root's name, a backslash and the key path, so these strings
    // identify each view's entry.
    const std::string path64 = "HKEY_LOCAL_MACHINE\\" + wideToUtf8(key64);
    const std::string path32 = "HKEY_LOCAL_MACHINE\\" + wideToUtf8(key32);
    // A 64-bit read adds 1 and a 32-bit read adds 2. One read of each gives 1 + 2 = 3, and a
    // missing view leaves the total at 1 or 2.
    int seen = 0;
    for (const SoftwareInfo& entry : readRecordedEntries()) {
        if (entry.orgPath == path64) {
            seen += 1;
            EXPECT_EQ(entry.installLocation, wideToUtf8(folder64));
        }
        if (entry.orgPath == path32) {
            seen += 2;
            EXPECT_EQ(entry.installLocation, wideToUtf8(folder32));
        }
    }
    EXPECT_EQ(seen, 3) << "both views read";
    const std::vector<SoftwareInfo> list = scanInstalledSoftware();
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [&](const SoftwareInfo& info) { return info.orgPath == path32; }),
              0)
        << "the list keeps the 64-bit entry only";

    // With path32 left out, folder32 is held by nothing and folder64 is still held. With path64
    // left out, the 32-bit entry holds folder32 and adds its publisher to the names, even though
    // the list dropped it.
    const OtherPrograms without32 = otherPrograms(list, {path32});
    EXPECT_FALSE(isAnotherEntrysFolder(wideToUtf8(folder32), without32.folders));
    EXPECT_TRUE(isAnotherEntrysFolder(wideToUtf8(folder64), without32.folders));
    const OtherPrograms without64 = otherPrograms(list, {path64});
    EXPECT_TRUE(isAnotherEntrysFolder(wideToUtf8(folder32), without64.folders));
    EXPECT_NE(std::find(without64.names.begin(), without64.names.end(), "Talvoran 32-bit Vendor"),
              without64.names.end());
}

// A folder reached through a junction in a parent is the folder it leads to:
// held by its long path, it is another's when named through the junction, and
// the other way round; deletion refuses it either way.
TEST(WindowsEntryFolders, AJunctionInAParentLeadsToTheSameFolder) {
    // Long holds three folders. Short, made next, is a junction that leads to Long.
    const std::wstring base = winmachine::scratchFolder() + L"\\linked";
    winmachine::createFile(base + L"\\Long\\Tool\\tool.exe", "x");
    winmachine::createFile(base + L"\\Long\\Other\\other.exe", "x");
    winmachine::createFile(base + L"\\Long\\Stale\\old.dat", "x");
    // There is nothing to test without the junction. FAIL is reached only where SKIP_ON_WINE lets
    // execution go on.
    if (!winmachine::createJunction(base + L"\\Short", base + L"\\Long")) {
        SKIP_ON_WINE("this Wine makes no junctions (FSCTL_SET_REPARSE_POINT)");
        FAIL() << "no junction could be made";
    }
    const std::string longPath = wideToUtf8(base + L"\\Long"), shortPath = wideToUtf8(base + L"\\Short");
    // Two hand-made entries: Tool recorded by its long path and Other through the junction.
    std::vector<SoftwareInfo> list(2);
    list[0].orgPath = "HKEY_CURRENT_USER\\Tool";
    list[0].installLocation = longPath + "\\Tool";
    list[1].orgPath = "HKEY_CURRENT_USER\\Other";
    list[1].installLocation = shortPath + "\\Other";
    // Only the folders part is filled, built from both entries.
    const OtherPrograms held{{}, EntryFolders(list), {}, {}};
    // Each held folder is found when named by the other spelling. Stale is held by neither entry.
    EXPECT_TRUE(isAnotherEntrysFolder(shortPath + "\\Tool", held.folders));
    EXPECT_TRUE(isAnotherEntrysFolder(longPath + "\\Other", held.folders));
    EXPECT_FALSE(isAnotherEntrysFolder(shortPath + "\\Stale", held.folders));

    // One outcome per path, in order: both are refused and their files stay.
    const PathDeletionReport report = leftover_removal::removeEach({shortPath + "\\Tool", longPath + "\\Other"}, held);
    EXPECT_EQ(report.outcomes, std::vector<PathOutcome>(2, PathOutcome::Refused));
    EXPECT_TRUE(winmachine::exists(base + L"\\Long\\Tool\\tool.exe"));
    EXPECT_TRUE(winmachine::exists(base + L"\\Long\\Other\\other.exe"));
    // Stale is held by no entry, so removing it through the junction empties the target under
    // Long.
    EXPECT_TRUE(leftover_removal::removeEach({shortPath + "\\Stale"}, held).allDone());
    EXPECT_FALSE(winmachine::exists(base + L"\\Long\\Stale"));
    // RemoveDirectoryW on a junction removes the link, not the folder it leads to.
    RemoveDirectoryW((base + L"\\Short").c_str());
}
