// The commands of the deferred folder removal on Windows
// (removeFolderAfterProcessEnds): a hidden Windows PowerShell waits for the
// process, then the system's cmd.exe removes the folder with its subtree.
//
// The folder never appears in a command line: both commands are fixed texts,
// and the folder, the process id and cmd.exe's path reach them through the
// environment that the started PowerShell inherits. cmd.exe reads the folder
// with delayed expansion (!VAR!), which happens after the command line has
// been parsed, so no character of the folder is read as syntax.
#pragma once

#include <string>

namespace platform::deferred_removal {

inline constexpr wchar_t kFolderVariable[] = L"TALVORAN_REMOVE_FOLDER";
inline constexpr wchar_t kProcessIdVariable[] = L"TALVORAN_REMOVE_AFTER_PID";
inline constexpr wchar_t kCmdVariable[] = L"TALVORAN_REMOVE_CMD";

// cmd.exe's arguments: no AutoRun, delayed expansion, and one command that
// removes the folder named by kFolderVariable with its subtree, quietly.
std::wstring cmdArguments();

// The PowerShell script: waits until the process that kProcessIdVariable
// names has ended, then runs the cmd.exe that kCmdVariable names with
// cmdArguments(), without a window, in the system directory.
std::wstring powerShellScript();

// powershell.exe's arguments: no profile, not interactive, hidden window, and
// powerShellScript() as -EncodedCommand (Base64 of its UTF-16LE text).
std::wstring powerShellArguments();

}  // namespace platform::deferred_removal
