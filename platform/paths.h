// Path names and removal of files, folders and links, addressed by Windows paths.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// GetFileAttributesW(path), then GetLastError() when it fails: 0 with
// *attributes set, 2 or 3 when the path does not exist, another Win32 error
// when it cannot be read. A link or junction is described itself, not its target.
long queryFileAttributes(const std::wstring& path, std::uint32_t* attributes);

// GetLongPathNameW(path, ...): the path with 8.3 short names expanded (other
// components as written); fails with 2 or 3 when the path does not exist.
long getLongPathName(const std::wstring& path, std::wstring* longPath);

// The path as the disk resolves it: the deepest existing part opened with
// CreateFileW (FILE_FLAG_BACKUP_SEMANTICS, links followed) and named by
// GetFinalPathNameByHandleW(FILE_NAME_NORMALIZED | VOLUME_NAME_DOS), every
// link and junction on the way resolved, the rest appended as written, as a
// drive path or a network path (hosted: std::filesystem::weakly_canonical). A result that names no place
// on the machine's drives or network (on the hosted machine: a link that
// leaves the machine) is an error: 3.
long weaklyCanonicalPath(const std::wstring& path, std::wstring* resolved);

// RemoveDirectoryW on a junction or directory link, DeleteFileW on a file
// link: removes the link itself; its target is never touched.
long removeLink(const std::wstring& path);

// std::filesystem::remove_all: a folder with everything below it, or a single
// file. Links met inside are removed as links, never followed. Answers 0 or
// the first error; what could be removed is removed.
long removePermanently(const std::wstring& path);

// DeleteFileW(path): one file (not a folder); 2 when there is none.
long deleteFile(const std::wstring& path);

// Removes folder with everything below it once process processId has ended,
// and returns at once: 0 when the removal was started, else the Win32 error.
// Windows: ShellExecuteW(nullptr, "open", powerShell,
// deferred_removal::powerShellArguments(), <cmd's folder>, SW_HIDE), the
// folder, the process id and cmd passed in its environment (see
// platform/deferred_removal.h); cmd runs "rmdir /s /q" on the folder. The
// hosted machine has neither program: a detached host shell waits for the
// process and then removes the folder's host path, never following a link.
long removeFolderAfterProcessEnds(const std::wstring& folder, std::uint32_t processId,
                                  const std::wstring& powerShell, const std::wstring& cmd);

// CreateDirectoryW(path, nullptr): one folder; its parent must exist.
long createDirectory(const std::wstring& path);

// CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, ...) and WriteFile.
long writeFileBytes(const std::wstring& path, const std::string& bytes);

// CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
// OPEN_EXISTING, ...) and ReadFile: at most maxBytes bytes from the start of the file.
long readFileBytes(const std::wstring& path, std::uint64_t maxBytes, std::string* bytes);

// CreateSymbolicLinkW(link, target, SYMBOLIC_LINK_FLAG_DIRECTORY when directory
// | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE).
long createSymbolicLink(const std::wstring& link, const std::wstring& target, bool directory);

}  // namespace platform
