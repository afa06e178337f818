// Windows compares registry and file names without case. The hosted machine
// folds the scripts that names on a Windows machine are usually written in.
#pragma once

#include <string>

namespace platform::hosted {

wchar_t foldCase(wchar_t c);
std::wstring foldCase(const std::wstring& s);
bool equalsNoCase(const std::wstring& a, const std::wstring& b);

}  // namespace platform::hosted
