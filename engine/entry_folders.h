// The folders the machine's programs hold as their own, so that one entry's
// inferred install folder or leftovers are never another program's folder.
// Folders are compared both as written and as the disk resolves them (every
// link and junction on the way followed).
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/software_info.h"

// The folders an entry holds as its own: its install folder, its icon's
// folder and its uninstaller's folder (those it names, whether they exist or
// not), each also with its environment variables expanded when it holds any.
std::vector<std::string> ownFolders(const SoftwareInfo& info);

// The own folders of a set of entries, each with its entry's key path, in the
// normal form the protected-path rules compare paths in: once as the entry
// names it and once more where the disk resolves it, when that differs.
class EntryFolders {
public:
    struct Folder {
        std::string owner;  // the entry's orgPath
        std::string path;   // as the entry names it, or as the disk resolves that
        std::wstring form;  // normalisedPathForm(path)
        bool atDriveTop;    // the drive itself or a folder directly in it
    };

    EntryFolders() = default;
    // The folders of every entry of list whose orgPath is not in leftOut.
    explicit EntryFolders(const std::vector<SoftwareInfo>& list, const std::set<std::string>& leftOut = {});

    // Adds the folders of every entry of list whose orgPath is not in leftOut
    // (key paths compared without ASCII case, as the registry compares them).
    void add(const std::vector<SoftwareInfo>& list, const std::set<std::string>& leftOut);

    const std::vector<Folder>& folders() const { return folders_; }
    bool empty() const { return folders_.empty(); }

private:
    std::vector<Folder> folders_;
    std::set<std::pair<std::string, std::wstring>> known_;  // owner and form of each folder held
};

// The own folders of every entry of list as its own values show them: an
// install folder that is only a guess (installLocationInferred) is nobody's.
EntryFolders foldersHeldOnEvidence(const std::vector<SoftwareInfo>& list);

// A path's normal forms as written and as the disk resolves it (the final
// path of its deepest existing part, every link and junction on the way
// followed, the rest appended; a missing path only when resolveMissing), the
// second only when it differs; none for a path that names no fixed place.
std::vector<std::pair<std::string, std::wstring>> comparedForms(const std::string& path, bool resolveMissing = true);

// Whether folder is one of the entries' own folders, lies inside one or holds
// one; the entry whose orgPath is self (when not empty) is left out. A folder
// that holds many programs by nature is nobody's own: a protected folder at the
// top of a drive (Windows, Program Files, Users, ProgramData, the drive itself)
// makes nothing inside it another's, and another protected one (a profile,
// AppData, the Desktop) only what is protected inside it as well.
bool isAnotherEntrysFolder(const std::string& folder, const EntryFolders& entries, const std::string& self = {});

// Whether folder is one of the entries' own folders or holds one, as
// written or where the disk resolves it; the entry whose orgPath is self
// (when not empty) is left out.
bool holdsAnotherEntrysFolder(const std::string& folder, const EntryFolders& entries, const std::string& self = {});

// The forms of a path as written and as resolved (comparedForms).
using PathForms = std::vector<std::pair<std::string, std::wstring>>;
// The same for a folder's forms, taken already.
bool isAnotherEntrysFolder(const PathForms& forms, const EntryFolders& entries, const std::string& self = {});

// Key paths without ASCII case, as the registry compares them.
std::set<std::string> keysWithoutCase(const std::set<std::string>& keys);
