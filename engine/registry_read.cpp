#include "engine/registry_read.h"

#include <vector>

#include "engine/text_conversion.h"
#include "platform/environment.h"
#include "platform/registry.h"

namespace {

// Opens subKey for reading; closes it when it goes out of scope.
class ReadKey {
public:
    ReadKey(platform::RegHandle hive, const std::string& subKey) {
        open_ = platform::regOpenKey(hive, utf8ToWide(subKey), platform::kKeyRead, &key_) == platform::kErrorSuccess;
    }
    ~ReadKey() {
        if (open_) platform::regCloseKey(key_);
    }
    ReadKey(const ReadKey&) = delete;
    ReadKey& operator=(const ReadKey&) = delete;
    bool isOpen() const { return open_; }
    platform::RegHandle handle() const { return key_; }

private:
    platform::RegHandle key_ = 0;
    bool open_ = false;
};

}  // namespace

std::string stripEnclosingQuotes(const std::string& s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"' && s.find('"', 1) == s.size() - 1)
        return s.substr(1, s.size() - 2);
    return s;
}

std::string readRegString(platform::RegHandle hive, const std::string& subKey, const std::string& valueName) {
    ReadKey key(hive, subKey);
    if (!key.isOpen()) return {};
    const std::wstring name = utf8ToWide(valueName);
    std::uint32_t type = 0, bytes = 0;
    if (platform::regQueryValue(key.handle(), name, &type, nullptr, &bytes) != platform::kErrorSuccess) return {};
    if (type != platform::kRegSz && type != platform::kRegExpandSz) return {};
    // One extra unit terminates a value stored without its NUL.
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    std::uint32_t capacity = static_cast<std::uint32_t>(buffer.size() * sizeof(wchar_t));
    if (platform::regQueryValue(key.handle(), name, &type, buffer.data(), &capacity) != platform::kErrorSuccess)
        return {};
    buffer.back() = L'\0';
    std::wstring text(buffer.data());
    if (type == platform::kRegExpandSz) {
        if (auto expanded = platform::expandEnvironmentStrings(text)) text = *expanded;
    }
    return stripEnclosingQuotes(wideToUtf8(text));
}

std::uint32_t readRegDword(platform::RegHandle hive, const std::string& subKey, const std::string& valueName) {
    ReadKey key(hive, subKey);
    if (!key.isOpen()) return 0;
    std::uint32_t type = 0, value = 0, bytes = sizeof value;
    long result = platform::regQueryValue(key.handle(), utf8ToWide(valueName), &type, &value, &bytes);
    return (result == platform::kErrorSuccess && type == platform::kRegDword) ? value : 0;
}
