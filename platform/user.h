// The user this program runs as.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// GetUserNameW(buffer, &units) with a buffer of bufferUnits units (terminating
// NUL included): the name as the system spells it, or nullopt when it cannot
// be read or does not fit.
std::optional<std::wstring> getUserName(std::uint32_t bufferUnits);

}  // namespace platform
