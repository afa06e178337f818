// Reading one registry value of an entry. Every registry value the engine
// reads goes through these two functions.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

// A REG_SZ value, or a REG_EXPAND_SZ value expanded, as UTF-8, without one
// pair of enclosing double quotes; "" for any other type or any failure.
std::string readRegString(platform::RegHandle hive, const std::string& subKey, const std::string& valueName);

// A REG_DWORD value; 0 when it is missing or of another type.
std::uint32_t readRegDword(platform::RegHandle hive, const std::string& subKey, const std::string& valueName);

// s without its first and last character when both are double quotes and no
// other double quote stands between them; otherwise s unchanged.
std::string stripEnclosingQuotes(const std::string& s);
