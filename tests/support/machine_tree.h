// What lies on a fixture machine's drives, for tests that check a command
// touched nothing but the paths it named.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/fixture_machine.h"

// Whether the host path lies in (or is) the folder, compared by path
// component: C:\Apps\Ghost holds C:\Apps\Ghost\a.txt but not C:\Apps\GhostX.
inline bool liesIn(const std::string& path, const std::string& folder) {
    return path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

// Every file, folder and link of the machine's drives, the Recycle Bins
// aside, that does not lie in one of the given Windows paths.
inline std::set<std::string> machineTreeOutside(const FixtureMachine& m, const std::vector<std::string>& windowsPaths) {
    std::vector<std::string> skip;
    for (const auto& p : windowsPaths) skip.push_back(m.host(p).string());
    std::set<std::string> all;
    for (auto it = std::filesystem::recursive_directory_iterator(m.root() / "drives");
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        const std::string path = it->path().string();
        if (path.find("$Recycle.Bin") != std::string::npos) continue;
        bool inside = false;
        for (const auto& s : skip) inside = inside || liesIn(path, s);
        if (!inside) all.insert(path);
    }
    return all;
}
