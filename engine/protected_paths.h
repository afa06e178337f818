// Paths the program never deletes, whatever an Uninstall entry says.
#pragma once

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

// true when the path must never be deleted. The path is judged as Windows
// opens it (trailing dots and blanks dropped, "." and ".." resolved, 8.3 names
// expanded, any mix of separators). Protected: an empty or relative path, a
// drive root, the Windows and Program Files folders, the Recycle Bin and
// System Volume Information with everything below them, the Users and
// ProgramData folders, every profile folder with its direct subfolders, its
// AppData\Local, LocalLow and Roaming and Local's Microsoft, Packages, Programs
// and Temp, the user's Temp folder, the well-known shell folders of the user
// and of all users with the folders that hold them (among them Startup,
// SendTo, Templates, Recent, Favorites, Links, the Start menus and their
// Programs folders, the user's own Programs folder, Local's Packages and
// VirtualStore, ProgramData's Package Cache), a server or share itself
// ("\\server", "\\server\share", as a drive root is), and every network
// path on an administrative share (C$, ADMIN$) or on this computer itself.
bool isProtectedPath(const std::string& path);

// While one lives, isProtectedPath on this thread judges by the well-known
// shell folders as they were when it was made, read once instead of at every
// call: for one pass over many paths (a leftover plan, its deletion), whose
// folders do not move meanwhile. Nested ones use the outermost's reading.
class ShellFoldersRead {
public:
    ShellFoldersRead();
    ~ShellFoldersRead();
    ShellFoldersRead(const ShellFoldersRead&) = delete;
    ShellFoldersRead& operator=(const ShellFoldersRead&) = delete;

private:
    const std::vector<std::wstring>* outer_;
    std::vector<std::wstring> folders_;
};

// The folders that hold many programs' files by nature and are no program's
// own folder: a drive, the Windows folder with System32 and SysWOW64, Program
// Files with its Common Files (both, on any drive, and wherever the machine's
// environment puts them), Users, ProgramData, a profile with its AppData,
// Local, LocalLow and Roaming and Local's Microsoft, Packages, Programs and
// Temp, the shell folders and the folders that hold them, the Recycle Bin and
// System Volume Information with everything below them, a server or share
// itself. The machine's profiles, shell folders and environment are read
// once, when made.
class SharedRoots {
public:
    SharedRoots();
    // The folder as written (no short names read long), its folder streams
    // read (folderStreamsRead); a path that names no fixed place, or no
    // folder, counts as one.
    bool isSharedRoot(const std::string& folder) const;
    // Whether the folder lies in the Windows folder or in a Common Files
    // folder (as the environment's SystemRoot, CommonProgramFiles,
    // CommonProgramFiles(x86) and CommonProgramW6432 name them, and by their
    // usual names on any drive), where programs keep the files they share.
    bool inSystemFolders(const std::string& folder) const;

private:
    std::vector<std::wstring> profiles_;
    std::vector<std::wstring> shellFolders_;
    // Normal forms, where the machine's environment puts them: the Windows
    // and Common Files folders, and the Program Files folders with the
    // Windows folder's System32 and SysWOW64.
    std::vector<std::wstring> systemFolders_;
    std::vector<std::wstring> machineRoots_;
    // The normal forms of the profiles' and shell folders' shared roots that
    // are written in ASCII alone: a folder so written is looked up here.
    std::unordered_set<std::string> asciiRoots_;
};

// For comparing folders the way these rules see them: the path's normal form
// (long form, '/' separators, trailing dots and blanks dropped as Windows drops
// them, no "." or ".." components, ASCII letters lower-cased), or nullopt for
// a path that names no fixed place (relative, a device).
std::optional<std::wstring> normalisedPathForm(const std::string& path);
// The path as Windows opens it, its case kept: "\" separators, no "." or
// ".." components, the trailing dots and blanks Windows drops left out, a
// "\\?\" prefix read away: "D:\Games\Old Racer\.." is "D:\Games", "C:" is
// "C:\". "" for a path that names no fixed place (relative, a device).
std::string namedPath(const std::string& path);
// Whether the normal form p is folder's or lies below it, component by
// component; letters beyond ASCII compare without case, as Windows compares names.
bool pathFormWithin(const std::wstring& p, const std::wstring& folder);
