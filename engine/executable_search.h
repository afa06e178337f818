// Finding a program's executable on the machine's fixed drives when nothing
// in its Uninstall entry points to it: a search bounded by depth, time and the
// scan's cancel flag, remembered for the life of the process.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "engine/software_info.h"

// The executable's stem to look for ("WeChat" for WeChat.exe), or "".
std::string primaryExeName(const SoftwareInfo& info);

// The folder holding <primaryExeName>.exe on the likely roots or any fixed
// drive, or "". Every answer, an empty one included, is kept for the stem, so
// a stem is searched at most once per process.
std::string findExeOnDisk(const SoftwareInfo& info);

// Depth-first walk of root down to maxDepth folder levels below it, never
// into links or junctions, nor into folders that skip (when given) names.
// True as soon as match accepts an entry's path; false when nothing matched,
// or when the cancel flag or the deadline stopped it (both are looked at after
// every 64th entry).
bool boundedDirSearch(const std::wstring& root, int maxDepth, const std::function<bool(const std::wstring&)>& match,
                      std::chrono::steady_clock::time_point deadline,
                      const std::function<bool(const std::wstring&)>& skip);

// System, recycle-bin, vendor-driver, temporary and development folders.
bool isSkippedFolder(const std::wstring& name);
