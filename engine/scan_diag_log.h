// uninstaller_diag.log: one line per entry with the evidence behind its
// leftover decision, written only when UNINST_DBG is set (to anything, even
// nothing). The first line of a run starts the file afresh.
#pragma once

#include <QString>
#include <string>

#include "engine/byte_size.h"
#include "engine/software_info.h"

void writeDiagLine(const SoftwareInfo& info, const std::string& uninstallString, bool exeMissing, bool dirGone,
                   bool iconAlive, bool unDirGone, bool orphaned, const ByteSize& size);

// The application's local data folder (else the temporary folder), created
// when missing, + "/uninstaller_diag.log"; "" when neither folder is known.
QString diagLogPath();
