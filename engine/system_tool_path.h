// The full path of a program in the Windows system directory. Qt-free, so
// that the self-removal program can compile it in.
#pragma once

#include <string>

// The system directory, one backslash, programName; "C:\Windows\System32"
// stands in for a system directory that cannot be read.
std::wstring systemToolPath(const wchar_t* programName);
