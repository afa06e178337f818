// The engine keeps text as UTF-8 and converts at every Windows call.
#pragma once

#include <string>

// The text up to its first NUL, converted; invalid UTF-8 gives "".
std::wstring utf8ToWide(const std::string& s);
// The text up to its first NUL, converted; an unpaired surrogate gives "".
std::string wideToUtf8(const std::wstring& w);
