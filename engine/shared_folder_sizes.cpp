#include "engine/shared_folder_sizes.h"

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>

#include "engine/folder_size.h"
#include "engine/path_text.h"
#include "engine/protected_paths.h"
#include "engine/registry_read.h"

namespace {

struct Counted {
    SoftwareInfo* entry;
    size_t position;     // in list order
    std::string folder;  // comparableFolder
    bool sharedRoot = false;
    std::vector<const Counted*> nested{};  // the other records whose folders lie inside this one's
    std::optional<bool> stated{};          // reports an EstimatedSize, read when first asked

    bool statesItsSize() {
        if (!stated) stated = readRegDword(entry->hive, entry->regPath, "EstimatedSize") != 0;
        return *stated;
    }
};

}  // namespace

void zeroSharedFolderSizes(std::vector<SoftwareInfo>& list) {
    std::vector<Counted> folders;
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i].installLocation.empty())
            folders.push_back({&list[i], i, comparableFolder(list[i].installLocation)});
    if (folders.empty()) return;
    const SharedRoots roots;
    for (Counted& c : folders) c.sharedRoot = roots.isSharedRoot(c.entry->installLocation);
    // Sorted, the records of one folder stand together and the folders that
    // begin with a folder's text follow it.
    std::sort(folders.begin(), folders.end(), [](const Counted& a, const Counted& b) {
        return std::tie(a.folder, a.position) < std::tie(b.folder, b.position);
    });

    for (size_t i = 0; i < folders.size(); ++i) {
        Counted& outer = folders[i];
        if (outer.sharedRoot) {
            if (!outer.statesItsSize()) outer.entry->size = 0.0L;
            continue;
        }
        for (size_t j = i + 1; j < folders.size() && folders[j].folder.rfind(outer.folder, 0) == 0; ++j)
            if (folders[j].folder != outer.folder && folderWithin(folders[j].folder, outer.folder))
                outer.nested.push_back(&folders[j]);
    }

    for (size_t first = 0; first < folders.size();) {
        size_t end = first + 1;
        while (end < folders.size() && folders[end].folder == folders[first].folder) ++end;
        // A folder alone and holding nobody's folder keeps what was measured.
        if (folders[first].sharedRoot || (end - first == 1 && folders[first].nested.empty())) {
            first = end;
            continue;
        }
        // Of the records naming this folder, the one that counts its bytes: a
        // live one before a leftover, then the first in list order.
        Counted* keeper = nullptr;
        for (size_t k = first; k < end; ++k) {
            Counted& c = folders[k];
            if (c.statesItsSize()) continue;
            if (!keeper || std::make_tuple(c.entry->isOrphaned, c.position) <
                               std::make_tuple(keeper->entry->isOrphaned, keeper->position))
                keeper = &c;
        }
        for (size_t k = first; k < end; ++k)
            if (&folders[k] != keeper && !folders[k].statesItsSize()) folders[k].entry->size = 0.0L;
        if (keeper && !keeper->nested.empty()) {
            std::vector<std::string> others;
            for (const Counted* n : keeper->nested) others.push_back(n->entry->installLocation);
            keeper->entry->size = static_cast<long double>(folderSizeWithout(keeper->entry->installLocation, others));
        }
        first = end;
    }
}
