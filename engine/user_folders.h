// The folders that hold the user's own files: what lies there is the user's,
// never a program's leftover.
#pragma once

#include <string>
#include <vector>

// The normal forms (normalisedPathForm) of the user's and all users' Desktop,
// Documents, Downloads, Pictures, Music and Videos folders, where the shell
// puts them now.
std::vector<std::wstring> usersOwnFolders();

// Whether path is one of those folders or lies in one (compared as written
// and where its links lead).
bool inUsersOwnFolders(const std::string& path, const std::vector<std::wstring>& ownFolders);
// The same for a path's forms, taken already (comparedForms).
bool inUsersOwnFolders(const std::vector<std::pair<std::string, std::wstring>>& forms,
                       const std::vector<std::wstring>& ownFolders);
