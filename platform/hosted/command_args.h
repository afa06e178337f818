// A Windows command line's parameters as the started program's C runtime
// splits them into arguments.
#pragma once

#include <string>
#include <vector>

namespace platform::hosted {

// Spaces and tabs separate arguments outside double quotes; 2n backslashes
// before a quote give n backslashes and the quote opens or closes a quoted
// part, 2n+1 give n backslashes and a literal quote; "" inside a quoted part
// is a literal quote; other backslashes are literal.
std::vector<std::wstring> splitWindowsArguments(const std::wstring& parameters);

}  // namespace platform::hosted
