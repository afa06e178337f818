#include "engine/registry_read.h"

#include <cwchar>
#include <vector>

#include "engine/text_conversion.h"
#include "platform/environment.h"
#include "platform/registry.h"

RegistryKey::RegistryKey(platform::RegHandle parent, const std::wstring& subKey) {
    open_ = platform::regOpenKey(parent, subKey, platform::kKeyRead, &key_) == platform::kErrorSuccess;
}

RegistryKey::RegistryKey(platform::RegHandle parent, const std::string& subKey)
    : RegistryKey(parent, utf8ToWide(subKey)) {}

RegistryKey::~RegistryKey() {
    if (open_) platform::regCloseKey(key_);
}

std::string stripEnclosingQuotes(const std::string& s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"' && s.find('"', 1) == s.size() - 1)
        return s.substr(1, s.size() - 2);
    return s;
}

std::string readRegString(const RegistryKey& key, const wchar_t* valueName) {
    if (!key.isOpen()) return {};
    // Most values fit the buffer on the stack and take one query; a longer one
    // is asked again with room for the size the first query answered. That
    // size need not be whole units (installers store odd byte counts), so the
    // room offered is rounded up to whole units. One unit beyond the data
    // always stays free, so that a value stored without its terminating NUL
    // is still terminated. The buffers start zeroed: an odd last byte is the
    // low byte of one more character, whose other bytes stay zero, as Windows
    // itself reads such a value ("...-EN" and a lone "D" give "...-END").
    wchar_t small[256] = {};
    std::vector<wchar_t> large;
    wchar_t* buffer = small;
    std::uint32_t type = 0;
    std::uint32_t bytes = (std::size(small) - 1) * sizeof(wchar_t);
    long result = platform::regQueryValue(key.handle(), valueName, &type, buffer, &bytes);
    for (int attempt = 0; result == platform::kErrorMoreData && attempt < 4; ++attempt) {
        if (type != platform::kRegSz && type != platform::kRegExpandSz) return {};
        const size_t dataUnits = (static_cast<size_t>(bytes) + sizeof(wchar_t) - 1) / sizeof(wchar_t);
        large.assign(dataUnits + 1, L'\0');
        buffer = large.data();
        bytes = static_cast<std::uint32_t>(dataUnits * sizeof(wchar_t));
        result = platform::regQueryValue(key.handle(), valueName, &type, buffer, &bytes);
    }
    if (result != platform::kErrorSuccess) return {};
    if (type != platform::kRegSz && type != platform::kRegExpandSz) return {};
    const size_t units = (static_cast<size_t>(bytes) + sizeof(wchar_t) - 1) / sizeof(wchar_t);
    buffer[units] = L'\0';
    std::wstring text(buffer, std::wcslen(buffer));
    if (type == platform::kRegExpandSz) {
        if (auto expanded = platform::expandEnvironmentStrings(text)) text = *expanded;
    }
    return stripEnclosingQuotes(wideToUtf8(text));
}

std::string readRegString(platform::RegHandle hive, const std::string& subKey, const std::string& valueName) {
    const RegistryKey key(hive, subKey);
    return key.isOpen() ? readRegString(key, utf8ToWide(valueName).c_str()) : std::string();
}

std::uint32_t readRegDword(const RegistryKey& key, const wchar_t* valueName) {
    if (!key.isOpen()) return 0;
    std::uint32_t type = 0, value = 0, bytes = sizeof value;
    long result = platform::regQueryValue(key.handle(), valueName, &type, &value, &bytes);
    return (result == platform::kErrorSuccess && type == platform::kRegDword) ? value : 0;
}

std::uint32_t readRegDword(platform::RegHandle hive, const std::string& subKey, const std::string& valueName) {
    const RegistryKey key(hive, subKey);
    return key.isOpen() ? readRegDword(key, utf8ToWide(valueName).c_str()) : 0;
}
