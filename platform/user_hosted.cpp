/*
 * Reads the hosted machine's user name; an empty name, or one whose units plus NUL exceed
 * bufferUnits, answers nullopt.
 */
#include "platform/user.h"

#include "platform/hosted/machine.h"
#include "platform/hosted/utf.h"

namespace platform {

std::optional<std::wstring> getUserName(std::uint32_t bufferUnits) {
    std::wstring name = hosted::widen(hosted::userName());
    if (name.empty() || name.size() + 1 > bufferUnits) return std::nullopt;
    return name;
}

}  // namespace platform
