// Start-up hardening of the process.
#pragma once

namespace platform {

// SetDllDirectoryW(L"") then SetSearchPathMode(BASE_SEARCH_PATH_ENABLE_SAFE_SEARCHMODE):
// the current directory leaves the DLL search path. Results are ignored.
// Nothing to do on the hosted machine, whose programs load no Windows DLLs.
void hardenDllSearchPath();

}  // namespace platform
