// The processes running when a scan starts, by image name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/processes.h"

// Every process's image file name without its extension, ASCII letters
// lower-cased ("wechat" for WeChat.exe), in snapshot order, duplicates kept;
// empty when no snapshot can be taken. This program's own process is left
// out: its name says nothing about the installed programs, and a short
// candidate such as "uninstall" (the folder of Firefox's helper.exe) would
// otherwise always find it running.
std::vector<std::wstring> runningProcessNames();

// The same names for a given snapshot, leaving out the process ownProcessId
// (by id: another process of the same name is kept).
std::vector<std::wstring> runningProcessNames(const std::vector<platform::ProcessEntry>& snapshot,
                                              std::uint32_t ownProcessId);
