// Windows' own message box, for programs that have no window toolkit.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

inline constexpr std::uint32_t kMbOk = 0x0;                // MB_OK
inline constexpr std::uint32_t kMbIconInformation = 0x40;  // MB_ICONINFORMATION
inline constexpr int kIdOk = 1;                            // IDOK

// MessageBoxW(nullptr, text, caption, type): shows the box without an owner
// window and returns the button the user chose (kIdOk, ...), 0 on failure.
// The hosted machine has no desktop to show it on: the box is appended to the
// machine's message-boxes.log as "caption<TAB>text" (line breaks as \n), is
// written to standard error, and answers kIdOk at once.
int messageBox(const std::wstring& text, const std::wstring& caption, std::uint32_t type);

}  // namespace platform
