// Windows path and command rules compare ASCII letters without case and
// leave every other character as it is.
#pragma once

#include <string>

std::string asciiLower(std::string s);
std::wstring asciiLower(std::wstring s);
