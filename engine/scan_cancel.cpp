/*
 * Stores are relaxed: other threads see only the flag, with no ordering of other memory.
 */
#include "engine/scan_cancel.h"

std::atomic<bool> scanCancelRequested{false};

void clearScanCancel() { scanCancelRequested.store(false, std::memory_order_relaxed); }

void requestScanCancel() { scanCancelRequested.store(true, std::memory_order_relaxed); }
