// The bytes below a program's install folder, for entries whose Uninstall key
// gives no size: a walk that stops after 60,000 files, 200,000 entries or about
// one second, and never enters links or junctions.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// 0 for an empty path, a network path, a folder on a drive other than a fixed
// one, a missing path or a file; else the total of the files the walk reached.
std::uint64_t folderSizeBounded(const std::string& folder);

struct FolderWalkLimits {
    std::uint64_t files = 60000;
    std::uint64_t entries = 200000;
    std::chrono::milliseconds time{1000};
};

// folderSizeBounded with other limits; the folders named in skipped (compared
// as comparableFolder reads them) are neither entered nor counted.
std::uint64_t folderSizeWithin(const std::string& folder, const FolderWalkLimits& limits,
                               const std::vector<std::string>& skipped = {});

// folderSizeBounded without the bytes of the folders named in skipped: the
// bytes of the folder's own files when other programs live in folders inside it.
std::uint64_t folderSizeWithout(const std::string& folder, const std::vector<std::string>& skipped);
