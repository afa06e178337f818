/*
 * Windows side: both calls run in turn, their results unchecked.
 */
#include "platform/process_hardening.h"

#include <windows.h>

namespace platform {

void hardenDllSearchPath() {
    SetDllDirectoryW(L"");
    SetSearchPathMode(BASE_SEARCH_PATH_ENABLE_SAFE_SEARCHMODE);
}

}  // namespace platform
