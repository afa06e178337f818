// On the real machine: an installed program in the user's Programs folder,
// and stale entries that name a missing Uninstall.exe or unins000.exe, an icon
// named like its executable, or its folder itself. No stale entry gets its
// folder, and a forced leftover search and deletion never touch it.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <filesystem>
#include <utility>

#include "engine/engine.h"
#include "tests/windows/windows_machine.h"

using winmachine::UninstallEntries;

namespace {

// A folder made for one test and removed afterwards, whatever it holds.
struct MadeFolder {
    std::wstring path;
    explicit MadeFolder(const std::wstring& p) : path(p) {}
    MadeFolder(const MadeFolder&) = delete;
    MadeFolder(MadeFolder&& other) noexcept : path(std::exchange(other.path, {})) {}
    ~MadeFolder() {
        if (path.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(path), ec);
    }
};

const SoftwareInfo* byName(const std::vector<SoftwareInfo>& list, const std::wstring& name) {
    for (const SoftwareInfo& info : list)
        if (info.displayName == wideToUtf8(name)) return &info;
    return nullptr;
}

bool within(const std::string& path, const std::string& folder) {
    auto p = normalisedPathForm(path), f = normalisedPathForm(folder);
    return p && f && (pathFormWithin(*p, *f) || pathFormWithin(*f, *p));
}

}  // namespace

TEST(WindowsEntryFolders, StaleEntriesNeverGetOrDeleteAnotherProgramsFolder) {
    const std::wstring pid = std::to_wstring(GetCurrentProcessId());
    const std::wstring programs = winmachine::shellFolder(CSIDL_LOCAL_APPDATA) + L"\\Programs\\";
    const std::wstring roaming = winmachine::shellFolder(CSIDL_APPDATA);
    ASSERT_FALSE(programs.size() < 12 || roaming.empty());
    // Named for this process: the search's answers are kept per executable name.
    const std::wstring otherName = L"Talvoran Other App " + pid;
    const std::wstring otherExe = L"TalvoranOther" + pid + L".exe";
    MadeFolder other{programs + otherName};
    winmachine::createFile(other.path + L"\\" + otherExe, std::string(3000, 'x'));
    winmachine::createFile(other.path + L"\\Uninstall.exe", "x");
    winmachine::createFile(other.path + L"\\data.db", std::string(6000, 'x'));

    UninstallEntries entries;
    auto add = [&](const std::wstring& name, std::initializer_list<std::pair<const wchar_t*, std::wstring>> values) {
        const std::wstring key = entries.add(HKEY_CURRENT_USER, name);
        ASSERT_TRUE(winmachine::setString(HKEY_CURRENT_USER, key, L"DisplayName", name));
        for (const auto& [value, data] : values) ASSERT_TRUE(winmachine::setString(HKEY_CURRENT_USER, key, value, data));
    };
    add(otherName, {{L"DisplayIcon", L"\"" + other.path + L"\\" + otherExe + L"\",0"},
                    {L"UninstallString", L"\"" + other.path + L"\\Uninstall.exe\""}});
    const std::wstring staleTool = L"Talvoran Stale Tool " + pid, nsis = L"Talvoran Gone Nsis " + pid,
                       oldBuild = L"Talvoran Old Build " + pid, recorded = L"Talvoran Stale Recorded " + pid;
    add(staleTool, {{L"DisplayIcon", programs + staleTool + L"\\Uninstall.exe"},
                    {L"UninstallString", L"\"" + programs + staleTool + L"\\Uninstall.exe\""}});
    add(nsis, {{L"DisplayIcon", programs + nsis + L"\\unins000.exe"},
               {L"UninstallString", L"\"" + programs + nsis + L"\\unins000.exe\" /S"}});
    add(oldBuild, {{L"DisplayIcon", programs + oldBuild + L"\\" + otherExe + L",0"},
                   {L"UninstallString", L"\"" + programs + oldBuild + L"\\remove.exe\""}});
    add(recorded, {{L"InstallLocation", other.path}});
    std::vector<MadeFolder> own;
    for (const std::wstring& name : {staleTool, nsis, oldBuild, recorded}) {
        own.emplace_back(roaming + L"\\" + name);
        winmachine::createFile(own.back().path + L"\\settings.ini", "x");
    }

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
        EXPECT_EQ(stale->installLocation, "") << wideToUtf8(name);
        EXPECT_TRUE(stale->isOrphaned) << wideToUtf8(name);
    }

    for (size_t i = 0; i < own.size(); ++i) {
        const SoftwareInfo stale = *byName(list, i == 0 ? staleTool : i == 1 ? nsis : i == 2 ? oldBuild : recorded);
        const std::vector<std::string> paths = residualCandidates(stale, true, otherEntries(list, {stale.orgPath}));
        EXPECT_EQ(paths, std::vector<std::string>{wideToUtf8(own[i].path)}) << stale.displayName;
        for (const std::string& path : paths) EXPECT_FALSE(within(path, otherFolder)) << path;
        EXPECT_TRUE(deletePathsToRecycleBin(paths));
        EXPECT_FALSE(winmachine::exists(own[i].path));
    }
    for (const wchar_t* file : {L"\\Uninstall.exe", L"\\data.db"})
        EXPECT_TRUE(winmachine::exists(other.path + file)) << wideToUtf8(file);
    EXPECT_TRUE(winmachine::exists(other.path + L"\\" + otherExe));
}
