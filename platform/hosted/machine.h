// The hosted machine: one folder that holds a simulated Windows computer
// (see platform/README.md for its layout and machine.ini).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/hosted/ini.h"

namespace platform::hosted {

namespace fs = std::filesystem;

// The machine folder: $TALVORAN_MACHINE, else $XDG_DATA_HOME/talvoran/machine
// (~/.local/share/talvoran/machine). A folder without machine.ini gets the
// standard skeleton on first use.
fs::path machineRoot();

// <root>/drives, and its canonical form (links resolved; null when it cannot
// be resolved). Both are computed once per machine and thread, so the path
// mapping that every file call makes takes no lock.
const fs::path& drivesFolder();
const fs::path* canonicalDrivesFolder();

// Switches this process to another machine folder and forgets every cached
// hive and setting. For tests and tools; the program uses machineRoot().
void useMachine(const fs::path& root);

// Counts machine switches, so that caches can tell a stale entry.
std::uint64_t machineGeneration();

// Creates machine.ini, the two empty hives and the standard folders of a
// fresh machine where they are missing. Nothing that exists is changed.
void createSkeleton(const fs::path& root, const std::string& userName = "User");

// machine.ini as it is now (re-read when the file changes).
std::shared_ptr<const IniFile> machineConfig();

std::string userName();

// Whether this process runs elevated: started through "runas" (the hosted
// shell sets TALVORAN_ELEVATED=1 in the child) or [machine] elevated=true.
bool processElevated();

// "X:\a\b" or "X:/a/b" -> <root>/drives/X/a/b, each component matched without
// case when it does not exist as written. A path that exists as written costs
// one lstat; only one that does not is walked component by component. nullopt for paths that are not on a
// drive (relative, network "\\server\share").
std::optional<fs::path> hostPath(const std::wstring& windowsPath);

// The reverse: a host path inside <root>/drives/X gives "X:\..."; any other
// host path (outside the machine) gives nullopt.
std::optional<std::wstring> windowsPath(const fs::path& host);

// The machine's Windows environment: the standard variables for its user,
// then [environment] of machine.ini, which may add or replace variables.
std::vector<std::pair<std::wstring, std::wstring>> windowsEnvironment();

}  // namespace platform::hosted
