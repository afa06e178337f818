// Reading one registry value of an entry. Every registry value the engine
// reads goes through these functions: by key path (the key opened and closed
// around the read), or through a key that is already open, so that the reads
// of one entry share one open key.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

// A key opened for reading (KEY_READ); closed when it goes out of scope.
class RegistryKey {
public:
    RegistryKey(platform::RegHandle parent, const std::wstring& subKey);
    RegistryKey(platform::RegHandle parent, const std::string& subKey);  // UTF-8
    ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    bool isOpen() const { return open_; }
    platform::RegHandle handle() const { return key_; }

private:
    platform::RegHandle key_ = 0;
    bool open_ = false;
};

// A REG_SZ value, or a REG_EXPAND_SZ value expanded, as UTF-8, without one
// pair of enclosing double quotes; "" for any other type or any failure.
std::string readRegString(platform::RegHandle hive, const std::string& subKey, const std::string& valueName);
// The same through an open key (a key that is not open reads as "").
std::string readRegString(const RegistryKey& key, const wchar_t* valueName);

// A REG_DWORD value; 0 when it is missing or of another type.
std::uint32_t readRegDword(platform::RegHandle hive, const std::string& subKey, const std::string& valueName);
// The same through an open key (a key that is not open reads as 0).
std::uint32_t readRegDword(const RegistryKey& key, const wchar_t* valueName);

// s without its first and last character when both are double quotes and no
// other double quote stands between them; otherwise s unchanged.
std::string stripEnclosingQuotes(const std::string& s);
