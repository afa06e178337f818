// Whether an installed program is running: the names its process may have,
// matched against the processes running when the scan started.
#pragma once

#include <string>
#include <vector>

#include "engine/software_info.h"

// The icon's file name, the executable's folder name, the brand's process
// names and the words of the display name, each trimmed, distinct and longer
// than one character, in that order.
std::vector<std::string> candidateProcessNames(const SoftwareInfo& info, const std::string& displayIcon,
                                               const std::string& exePath);
void addCandidateName(std::vector<std::string>& candidates, const std::string& text);

// A candidate of at least four characters that begins, without case, the name
// of some running process. A generic word (isGenericWord) never matches, and
// a process every Windows runs (isEverywhereProcess) is never matched.
bool isCandidateRunning(const std::wstring& candidate, const std::vector<std::wstring>& runningNames);

// Whether any candidate of the program (with exePath as its executable) is running.
bool anyCandidateRunning(const SoftwareInfo& info, const std::string& exePath,
                         const std::vector<std::wstring>& runningNames);

// Sets isRunningTime from the uninstaller's path and the running processes.
void applyRunningTest(SoftwareInfo& info, const std::vector<std::wstring>& runningNames);
