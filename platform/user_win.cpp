/*
 * Calls GetUserNameW with a buffer of bufferUnits units; a zero size or a failing call, as for a
 * name too long, answers nullopt.
 */
#include "platform/user.h"

#include <windows.h>

#include <vector>

namespace platform {

std::optional<std::wstring> getUserName(std::uint32_t bufferUnits) {
    if (bufferUnits == 0) return std::nullopt;
    std::vector<wchar_t> buffer(bufferUnits, L'\0');
    DWORD units = bufferUnits;
    if (!::GetUserNameW(buffer.data(), &units)) return std::nullopt;
    return std::wstring(buffer.data());
}

}  // namespace platform
