// Host files seen as Windows files: their attributes, and whether a host path
// really lies on the hosted machine once its links are resolved.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace platform::hosted {

// The Windows attributes of a host file whose own (lstat) status is given: a
// link carries the reparse-point bit, and the folder bit when it points at a
// folder.
std::uint32_t attributesOf(const std::filesystem::path& host, const struct stat& own);

// The host path with every link resolved, when that still lies inside the
// machine's drives; nullopt for a path that leaves the machine or does not
// exist.
std::optional<std::filesystem::path> resolvedOnMachine(const std::filesystem::path& host);

}  // namespace platform::hosted
