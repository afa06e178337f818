// What the machine holds besides the programs whose leftovers go: the other
// Uninstall entries with their names and folders, Windows Installer's records
// of installed products, the running programs, and the user's own folders.
// Read afresh once for each leftover plan and again when its deletion runs.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/entry_folders.h"
#include "engine/name_comparison.h"
#include "engine/software_info.h"

struct OtherPrograms {
    // Every other entry's display name (before the version the list adds),
    // key name (a product code aside) and publisher, and the display name and
    // publisher of every product Windows Installer records as installed (the
    // leaving entries' own products aside): a folder found by a name one of
    // them bears may be theirs.
    std::vector<std::string> names;
    // Their own folders.
    EntryFolders folders;
    // Normal forms of the folders where Windows Installer records the files of
    // a product still installed (the leaving entries' own products aside).
    std::vector<std::wstring> installerFolders{};
    // Normal forms of the running programs' paths.
    std::vector<std::wstring> runningPrograms{};
    // The display names (before the version) and key names of the entries
    // judged together, whose leftovers go at once: a vendor's folder holding
    // only what ties to them is theirs.
    std::vector<std::string> leavingNames{};
    // Normal forms of the user's own folders (usersOwnFolders): nothing there
    // is a program's leftover.
    std::vector<std::wstring> userFolders{};
    // The shell folders by CSIDL number (shellFolderPath), those the leftover
    // search looks in; empty until read.
    std::map<int, std::string> shellFolders{};
    // names, each taken apart once (empty until made: names are then compared one by one).
    NameBearers bearers{};
};

// What the machine holds now, read afresh: every entry the Uninstall keys hold
// (named or nameless, listed or dropped as a twin, installed since list was
// made) and every entry of list (with the install folder the detail reader
// settled on), other than those whose orgPath is in leftOut (the entries whose
// leftovers are being looked for, together); Windows Installer's records of
// the products still installed, read once, other than the products that the
// entries left out are (an entry whose key name is a product code is that
// product); the running programs; and the user's own folders.
OtherPrograms otherPrograms(const std::vector<SoftwareInfo>& list, const std::set<std::string>& leftOut);

// Whether another program bears name (nameBorneBy against every name in others.names).
bool borneByAnother(const std::string& name, const OtherPrograms& others);

// Whether deleting path would take what is evidently another's: it is, holds
// or lies inside another entry's folder (isAnotherEntrysFolder), or it is or
// holds a folder of a product Windows Installer records as installed, or a
// running program. Compared as written and where the disk resolves it.
bool holdsAnothers(const std::string& path, const OtherPrograms& others);
// The same for a path's forms, taken already (comparedForms).
bool holdsAnothers(const PathForms& forms, const OtherPrograms& others);
