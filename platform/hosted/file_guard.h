// Rules every destructive file operation of the hosted machine obeys.
#pragma once

#include <filesystem>

namespace platform::hosted {

// Whether host lies on one of the machine's drives once the links of its
// parent folders are resolved (the last component itself may be a link). A
// hosted operation never changes anything outside the machine.
bool insideMachineDrives(const std::filesystem::path& host);

// Whether host's parent folders, from its drive down, are real folders and
// no links: removal walks the path it is given and never follows a link on
// the way to the item (the item itself may be a link).
bool reachedWithoutLinks(const std::filesystem::path& host);

// Whether host, or anything below it, is a path that machine.ini
// ([faults] in-use=...) says is in use and refuses deletion.
bool holdsPathInUse(const std::filesystem::path& host);
bool isPathInUse(const std::filesystem::path& host);

}  // namespace platform::hosted
