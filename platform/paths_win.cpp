/*
 * Windows side of the path layer: most calls go straight to the Win32 function the header names
 * and answer its GetLastError code or ERROR_SUCCESS. weaklyCanonicalPath walks up from the full
 * path until a prefix opens, takes that prefix's final name and rewrites it through
 * toDriveOrNetworkPath. removePermanently walks folders by hand and never enters a reparse point.
 * removeFolderAfterProcessEnds passes its inputs to PowerShell through this process's environment,
 * which it sets just before the launch and clears just after.
 */
#include "platform/paths.h"

#include <algorithm>

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/deferred_removal.h"

namespace platform {
namespace {

// A resolved path as the program's rules read it: "\\?\C:\x" is C:\x and
// "\\?\UNC\server\share" is \\server\share; any other form (a volume GUID
// path, a device) names no place the rules can judge.
bool toDriveOrNetworkPath(std::wstring* path) {
    std::wstring& p = *path;
    if (p.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        p = L"\\\\" + p.substr(8);
        return true;
    }
    if (p.rfind(L"\\\\?\\", 0) == 0) p = p.substr(4);
    // A drive path needs a letter, a colon and a separator: "C:\x" passes, but a bare "C:" or a
    // drive-relative "C:x" does not.
    if (p.size() >= 3 && p[1] == L':' && (p[2] == L'\\' || p[2] == L'/') &&
        ((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z')))
        return true;
    // What is left passes only as "\\server..."; a "\\.\" device path fails here, and a stripped
    // volume GUID path fails because it starts with neither a drive letter nor two backslashes.
    return p.size() > 2 && p[0] == L'\\' && p[1] == L'\\' && p[2] != L'?' && p[2] != L'.';
}

}  // namespace

long queryFileAttributes(const std::wstring& path, std::uint32_t* attributes) {
    DWORD attrs = GetFileAttributesW(path.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) return static_cast<long>(GetLastError());
    if (attributes) *attributes = attrs;
    return ERROR_SUCCESS;
}

long getLongPathName(const std::wstring& path, std::wstring* longPath) {
    // 520 characters covers most paths in one call; a longer result is fetched once more at the
    // size Windows reports.
    std::vector<wchar_t> buffer(520);
    DWORD n = GetLongPathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return static_cast<long>(GetLastError());
    // A too-small buffer makes GetLongPathNameW return the size it needs including the null, while
    // success returns the length without it, so n >= buffer.size() marks the retry case.
    if (n >= buffer.size()) {
        buffer.resize(n + 1);
        n = GetLongPathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        // If the second call still does not fit, or fails with no error set, ERROR_MORE_DATA is
        // answered instead.
        if (n == 0 || n >= buffer.size()) return static_cast<long>(GetLastError() ? GetLastError() : ERROR_MORE_DATA);
    }
    if (longPath) longPath->assign(buffer.data(), n);
    return ERROR_SUCCESS;
}

long weaklyCanonicalPath(const std::wstring& path, std::wstring* resolved) {
    // Resolved through the file system itself (the standard library of some
    // toolchains does not see junctions): the longest existing prefix is
    // opened, following every link, and named by its final path; the rest is
    // appended as written.
    DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    // GetFullPathNameW makes the path absolute against the current directory; with no buffer it
    // returns the length needed including the null.
    if (n == 0) return static_cast<long>(GetLastError());
    std::vector<wchar_t> full(n + 1);
    n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0 || n >= full.size()) return ERROR_PATH_NOT_FOUND;
    std::wstring existing(full.data(), n), rest;
    std::wstring finalPath;
    while (true) {
        // Access 0 with FILE_FLAG_BACKUP_SEMANTICS opens folders as well as files, and all share
        // modes avoid clashing with other users; any failure to open moves the search one
        // component up.
        HANDLE h = CreateFileW(existing.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            std::vector<wchar_t> buffer(1024);
            DWORD len = GetFinalPathNameByHandleW(h, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
            // A too-small buffer makes GetFinalPathNameByHandleW return the size it needs
            // including the null; the call is repeated once at that size.
            if (len >= buffer.size()) {
                buffer.resize(len + 1);
                len = GetFinalPathNameByHandleW(h, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
            }
            CloseHandle(h);
            if (len == 0 || len >= buffer.size()) return ERROR_PATH_NOT_FOUND;
            finalPath.assign(buffer.data(), len);
            break;
        }
        while (existing.size() > 3 && (existing.back() == L'\\' || existing.back() == L'/')) existing.pop_back();
        size_t cut = existing.find_last_of(L"\\/");
        if (cut == std::wstring::npos || cut + 1 >= existing.size()) return ERROR_PATH_NOT_FOUND;  // a root
        std::wstring name = existing.substr(cut + 1);
        // Trace "C:\a\b\c" where only C:\a exists: the first failure moves "c" into rest, the
        // second gives rest "b\c", then "C:\a" opens.
        rest = rest.empty() ? name : name + L"\\" + rest;
        existing.resize(cut);
        // Cutting "C:\a" leaves "C:", which names drive C's current folder; the backslash is
        // restored so the root itself is tried.
        if (existing.size() == 2 && existing[1] == L':') existing += L'\\';
        // Never shorten a network path into "\\" or "\", which would name the current drive.
        else if (existing.size() < 3) return ERROR_PATH_NOT_FOUND;
    }
    // Continuing the trace, the final name "\\?\C:\a" becomes "\\?\C:\a\b\c", and
    // toDriveOrNetworkPath turns it into "C:\a\b\c".
    if (!rest.empty()) {
        if (finalPath.back() != L'\\') finalPath += L'\\';
        finalPath += rest;
    }
    if (!toDriveOrNetworkPath(&finalPath)) return ERROR_PATH_NOT_FOUND;
    if (resolved) *resolved = finalPath;
    return ERROR_SUCCESS;
}

long removeLink(const std::wstring& path) {
    DWORD attrs = GetFileAttributesW(path.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) return static_cast<long>(GetLastError());
    // An item with no reparse point is refused, so an ordinary file or folder passed here stays
    // untouched.
    if (!(attrs & FILE_ATTRIBUTE_REPARSE_POINT)) return ERROR_INVALID_PARAMETER;
    // RemoveDirectoryW on a junction or directory link deletes only the reparse point, not what it
    // leads to.
    BOOL ok = (attrs & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str());
    return ok ? ERROR_SUCCESS : static_cast<long>(GetLastError());
}

long removePermanently(const std::wstring& path) {
    // Walked by hand so that a link or junction met inside is removed as a
    // link and never followed into its target.
    DWORD attrs = GetFileAttributesW(path.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) return static_cast<long>(GetLastError());
    // A read-only mark would make DeleteFileW or RemoveDirectoryW fail; a failure to clear it is
    // not checked and shows up as that deletion's error.
    if (attrs & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), attrs & ~FILE_ATTRIBUTE_READONLY);
    if (!(attrs & FILE_ATTRIBUTE_DIRECTORY))
        return DeleteFileW(path.c_str()) ? ERROR_SUCCESS : static_cast<long>(GetLastError());
    long first = ERROR_SUCCESS;
    // A folder that is itself a junction or link is not listed, only removed below; listing it
    // would reach into its target.
    if (!(attrs & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                std::wstring name = data.cFileName;
                if (name == L"." || name == L"..") continue;
                long r = removePermanently(path + L"\\" + name);
                // Removal goes on after a failure and keeps only the first error code, so one
                // locked file does not stop its siblings going.
                if (r && !first) first = r;
            } while (FindNextFileW(find, &data));
            FindClose(find);
        }
    }
    // A folder still holding a failed item stays; its own error counts only when nothing below it
    // failed.
    if (!RemoveDirectoryW(path.c_str()) && !first) first = static_cast<long>(GetLastError());
    return first;
}

long deleteFile(const std::wstring& path) {
    return DeleteFileW(path.c_str()) ? ERROR_SUCCESS : static_cast<long>(GetLastError());
}

long removeFolderAfterProcessEnds(const std::wstring& folder, std::uint32_t processId,
                                  const std::wstring& powerShell, const std::wstring& cmd) {
    using namespace deferred_removal;
    // PowerShell inherits these, and cmd.exe from it; no command line holds them.
    SetEnvironmentVariableW(kFolderVariable, folder.c_str());
    SetEnvironmentVariableW(kProcessIdVariable, std::to_wstring(processId).c_str());
    SetEnvironmentVariableW(kCmdVariable, cmd.c_str());
    // A neutral working directory, never one inside the folder: the system directory.
    const size_t cut = cmd.find_last_of(L"\\/");
    // A cmd path with no separator leaves the directory empty and passes null, so ShellExecuteW
    // uses this process's current directory.
    const std::wstring directory = cut == std::wstring::npos ? std::wstring() : cmd.substr(0, cut);
    const std::wstring parameters = powerShellArguments();
    HINSTANCE started = ShellExecuteW(nullptr, L"open", powerShell.c_str(), parameters.c_str(),
                                      directory.empty() ? nullptr : directory.c_str(), SW_HIDE);
    const auto code = reinterpret_cast<INT_PTR>(started);
    // ShellExecuteW signals success with a value above 32; otherwise GetLastError is preferred,
    // and the return code itself is answered when that is zero.
    const long error = code > 32 ? ERROR_SUCCESS : static_cast<long>(GetLastError() ? GetLastError() : code);
    // Removed once the launch is done, so later children of this process do not inherit them.
    for (const wchar_t* name : {kFolderVariable, kProcessIdVariable, kCmdVariable}) SetEnvironmentVariableW(name, nullptr);
    return error;
}

long createDirectory(const std::wstring& path) {
    return CreateDirectoryW(path.c_str(), nullptr) ? ERROR_SUCCESS : static_cast<long>(GetLastError());
}

long writeFileBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return static_cast<long>(GetLastError());
    DWORD written = 0;
    // An empty input skips WriteFile and leaves an empty, truncated file.
    BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    long error = ok ? ERROR_SUCCESS : static_cast<long>(GetLastError());
    CloseHandle(file);
    return error;
}

long readFileBytes(const std::wstring& path, std::uint64_t maxBytes, std::string* bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return static_cast<long>(GetLastError());
    // Cleared only after the open succeeded, so a failed open leaves *bytes as it was.
    bytes->clear();
    char buffer[65536];
    long error = ERROR_SUCCESS;
    // Example: maxBytes 100000 on a larger file reads 65536 and then 34464 bytes; maxBytes 0 reads
    // nothing but still needs the file to open.
    while (bytes->size() < maxBytes) {
        const DWORD want = static_cast<DWORD>(std::min<std::uint64_t>(sizeof buffer, maxBytes - bytes->size()));
        DWORD got = 0;
        if (!ReadFile(file, buffer, want, &got, nullptr)) {
            error = static_cast<long>(GetLastError());
            break;
        }
        // A successful read of zero bytes is the end of the file, which ends a file shorter than
        // maxBytes.
        if (got == 0) break;
        bytes->append(buffer, got);
    }
    CloseHandle(file);
    return error;
}

long createSymbolicLink(const std::wstring& link, const std::wstring& target, bool directory) {
    DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE | (directory ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
    return CreateSymbolicLinkW(link.c_str(), target.c_str(), flags) ? ERROR_SUCCESS
                                                                    : static_cast<long>(GetLastError());
}

}  // namespace platform
