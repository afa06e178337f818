// The Windows resources of the main program (resources/talvoran.rc), linked
// into this test program through talvoran_windows_executable(WITH_RESOURCES)
// and read back as Windows reads them from uninstaller.exe.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "tests/support/wine.h"

#ifndef TALVORAN_VERSION
#error "TALVORAN_VERSION (the project version, e.g. \"0.1.0\") must be defined"
#endif

namespace {

// The lookup is in this executable's own resources; an empty view means the resource was not found
// or could not be loaded, and the bytes stay valid while the module is loaded.
std::string_view resourceBytes(const wchar_t* name, const wchar_t* type) {
    HRSRC info = FindResourceW(nullptr, name, type);
    if (!info) return {};
    HGLOBAL loaded = LoadResource(nullptr, info);
    if (!loaded) return {};
    return {static_cast<const char*>(LockResource(loaded)), SizeofResource(nullptr, info)};
}

bool runningOnWine() { return wine::running(); }

#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
struct GroupIconHeader {
    WORD reserved, type, count;
};
#pragma pack(pop)

// Strings are read from the 040904B0 block, which is U.S. English in the Unicode code page; any
// failure returns "?", so a comparison fails showing a readable value instead of crashing.
std::wstring versionString(const std::wstring& exe, const wchar_t* name) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    std::string data(size, '\0');
    if (!size || !GetFileVersionInfoW(exe.c_str(), 0, size, data.data())) return L"?";
    void* value = nullptr;
    UINT units = 0;
    std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(data.data(), query.c_str(), &value, &units) || !units) return L"?";
    return std::wstring(static_cast<const wchar_t*>(value));
}

// n is the number of characters copied, so the string is built without relying on a terminator.
std::wstring ownPath() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::wstring(path, n);
}

}  // namespace

TEST(WindowsResources, IconGroupHoldsSixteenTo256Pixels) {
    std::string_view group = resourceBytes(L"IDI_APP_ICON", RT_GROUP_ICON);
    ASSERT_GE(group.size(), sizeof(GroupIconHeader));
    const auto* header = reinterpret_cast<const GroupIconHeader*>(group.data());
    ASSERT_EQ(header->type, 1);
    // The group must be exactly the header plus count entries; extra or missing bytes mean the
    // layout above is wrong.
    ASSERT_EQ(group.size(), sizeof(GroupIconHeader) + header->count * sizeof(GroupIconEntry));
    const auto* entries = reinterpret_cast<const GroupIconEntry*>(group.data() + sizeof(GroupIconHeader));
    std::set<int> sizes;
    for (int i = 0; i < header->count; ++i) {
        // A width byte of 0 stands for 256 pixels in the icon format.
        sizes.insert(entries[i].width ? entries[i].width : 256);
        EXPECT_EQ(entries[i].bitCount, 32);
        // Each entry's id must name an RT_ICON resource that is actually present.
        EXPECT_FALSE(resourceBytes(MAKEINTRESOURCEW(entries[i].id), RT_ICON).empty());
    }
    for (int size : {16, 24, 32, 48, 256}) EXPECT_TRUE(sizes.count(size)) << size << " pixels";

    // Loading at 32 × 32 shows that Windows itself accepts the group, not just the byte checks
    // above.
    HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"IDI_APP_ICON", IMAGE_ICON, 32, 32, 0));
    EXPECT_NE(icon, nullptr);
    if (icon) DestroyIcon(icon);
}

TEST(WindowsResources, VersionInformationIsTheProjectVersion) {
    const std::string projectVersion = TALVORAN_VERSION;
    // The wide string is made by copying each char, which is enough for an ASCII version string.
    const std::wstring expected(projectVersion.begin(), projectVersion.end());
    const std::wstring exe = ownPath();
    EXPECT_EQ(versionString(exe, L"FileVersion"), expected);
    EXPECT_EQ(versionString(exe, L"ProductVersion"), expected);
    EXPECT_EQ(versionString(exe, L"ProductName"), L"Talvoran");
    EXPECT_EQ(versionString(exe, L"OriginalFilename"), L"uninstaller.exe");

    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
    std::string data(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, data.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT bytes = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &bytes));
    unsigned major = 0, minor = 0, patch = 0;
    // The version must have exactly three numbers, for example "0.1.0" gives major 0, minor 1 and
    // patch 0. MAKELONG(low, high) then gives dwFileVersionMS 0x00000001 and dwFileVersionLS
    // 0x00000000, with a build number of 0.
    ASSERT_EQ(std::sscanf(projectVersion.c_str(), "%u.%u.%u", &major, &minor, &patch), 3);
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(minor, major));
    EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, patch));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(minor, major));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST(WindowsResources, ManifestAsksForInvokerAndPerMonitorDpi) {
    // Resource id 1 is the manifest that Windows applies when it starts a process.
    const std::string manifest(resourceBytes(MAKEINTRESOURCEW(1), RT_MANIFEST));
    ASSERT_FALSE(manifest.empty());
    for (const char* part : {"level=\"asInvoker\"", "uiAccess=\"false\"", ">true/pm</dpiAware>",
                             ">PerMonitorV2,PerMonitor</dpiAwareness>",
                             "{e2011457-1546-43c5-a5fe-008deee3d3f0}",    // Windows Vista
                             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}) {  // Windows 10 and 11
        // These are plain substring checks on the manifest text, so changes to whitespace or
        // attribute order elsewhere do not matter.
        EXPECT_NE(manifest.find(part), std::string::npos) << part;
    }
}

TEST(WindowsResources, ManifestMakesTheProcessPerMonitorDpiAware) {
    // GetThreadDpiAwarenessContext and GetAwarenessFromDpiAwarenessContext
    // (Windows 10 1607) looked up at run time: the program also starts on
    // older Windows, where the manifest's dpiAware value applies instead.
    using GetContext = HANDLE(WINAPI*)();
    using GetAwareness = int(WINAPI*)(HANDLE);
    HMODULE user32 = LoadLibraryW(L"user32.dll");
    ASSERT_NE(user32, nullptr);
    auto getContext = reinterpret_cast<GetContext>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
    auto getAwareness = reinterpret_cast<GetAwareness>(
        reinterpret_cast<void (*)()>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    // GTEST_SKIP returns from the test, so the null pointers are never called.
    if (!getContext || !getAwareness) GTEST_SKIP() << "this Windows predates per-monitor DPI awareness";
    // 2 is the value of DPI_AWARENESS_PER_MONITOR_AWARE, which the failure message names.
    EXPECT_EQ(getAwareness(getContext()), 2) << "DPI_AWARENESS_PER_MONITOR_AWARE"
                                             << (runningOnWine() ? " (under Wine)" : "");
}
