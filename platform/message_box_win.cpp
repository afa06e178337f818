/*
 * Windows side: all three arguments go unchanged to MessageBoxW, with no owner window.
 */
#include "platform/message_box.h"

#include <windows.h>

namespace platform {

int messageBox(const std::wstring& text, const std::wstring& caption, std::uint32_t type) {
    return MessageBoxW(nullptr, text.c_str(), caption.c_str(), type);
}

}  // namespace platform
