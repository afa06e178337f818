// Running an entry's uninstaller and waiting for it while the window lives.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/software_info.h"
#include "platform/process_handles.h"

enum UninstallResult : int {
    UninstallSuccess = 0,
    UninstallFailure = 1,
    UninstallCancelled = 2,
};

// Starts the entry's uninstall command through the shell ("runas" when it
// needs elevation) and returns an UninstallResult once it has ended, and with
// it every process it started that still runs (an NSIS uninstaller hands the
// work to a copy of itself in the temporary folder and exits at once). GUI
// thread only: Qt events keep being processed while it waits.
int runUninstallCommand(const SoftwareInfo& sw);

// The processes that descend from the process with that id, by the parent ids
// of a snapshot taken now; the id itself ended (a process that reuses it is
// not counted).
std::vector<std::uint32_t> runningDescendants(std::uint32_t processId);

// Waits for process in 100 ms slices, processing all pending Qt events after
// each slice and whenever input arrives; timeLimitMs -1 waits without limit.
// true when the process ended.
bool waitProcessPumping(platform::ProcessHandle process, int timeLimitMs);
