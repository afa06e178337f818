// Running an entry's uninstaller and waiting for it while the window lives.
#pragma once

#include <cstdint>

#include "engine/software_info.h"
#include "platform/process_handles.h"

enum UninstallResult : int {
    UninstallSuccess = 0,
    UninstallFailure = 1,
    UninstallCancelled = 2,
};

// Starts the entry's uninstall command through the shell ("runas" when it
// needs elevation) and returns an UninstallResult once it has ended, and
// with it every process it started (an uninstaller that hands over to a copy
// of itself). GUI thread only: Qt events keep being processed while it waits.
int runUninstallCommand(const SoftwareInfo& sw);

// Waits, processing all Qt events, until every process that the process
// rootId (created at rootCreated, 0 when unknown) started, and everything
// those started, has ended; the snapshot is looked at every 100 ms.
void waitForDescendantsPumping(std::uint32_t rootId, std::uint64_t rootCreated);

// Waits for process in 100 ms slices, processing all pending Qt events after
// each slice and whenever input arrives; timeLimitMs -1 waits without limit.
// true when the process ended.
bool waitProcessPumping(platform::ProcessHandle process, int timeLimitMs);
