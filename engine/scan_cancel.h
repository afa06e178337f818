// The live scan's cancel flag: the list loader raises it when the user cancels
// the scan; only the executable search stops for it, so every entry still gets
// its details.
#pragma once

#include <atomic>

extern std::atomic<bool> scanCancelRequested;

void clearScanCancel();
void requestScanCancel();
