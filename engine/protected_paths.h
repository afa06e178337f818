// Paths the program never deletes, whatever an Uninstall entry says.
#pragma once

#include <optional>
#include <string>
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
