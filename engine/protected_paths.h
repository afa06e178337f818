// Paths the program never deletes, whatever an Uninstall entry says.
#pragma once

#include <string>

// true when the path must never be deleted: an empty or relative path, a
// drive root, the Windows and Program Files folders and everything below
// them, the Users and ProgramData folders, every profile folder, and the
// well-known shell folders (Desktop, Documents, Downloads, AppData, the user's
// Programs, the Start menus, ... of the user and of all users) with the folders that hold them.
bool isProtectedPath(const std::string& path);
