// The programs running on the machine, by the full path of their files: a
// folder that holds one is a live program's, whatever the registry says.
#pragma once

#include <string>
#include <vector>

// The full Windows path (UTF-8) of every running process's program whose path
// can be read, in snapshot order, each path once (compared without ASCII
// case); empty when no snapshot can be taken. This program's own process is
// kept: its folder is a live program's as well.
std::vector<std::string> runningProgramPaths();
