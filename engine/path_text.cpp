#include "engine/path_text.h"

#include "engine/text_conversion.h"
#include "platform/files.h"
#include "platform/types.h"
#include "platform/volumes.h"

namespace {

template <typename String>
bool beginsWithSeparatorPair(const String& path) {
    auto separator = [](auto c) { return c == '\\' || c == '/'; };
    return path.size() >= 2 && separator(path[0]) && separator(path[1]);
}

template <typename String>
typename String::size_type lastSeparator(const String& path) {
    for (auto i = path.size(); i > 0; --i)
        if (path[i - 1] == '\\' || path[i - 1] == '/') return i - 1;
    return String::npos;
}

}  // namespace

std::string parentFolder(const std::string& path) {
    auto sep = lastSeparator(path);
    return sep == std::string::npos ? std::string() : path.substr(0, sep);
}

std::wstring parentFolder(const std::wstring& path) {
    auto sep = lastSeparator(path);
    return sep == std::wstring::npos ? std::wstring() : path.substr(0, sep);
}

std::string lastComponent(const std::string& path) {
    auto sep = lastSeparator(path);
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::wstring lastComponent(const std::wstring& path) {
    auto sep = lastSeparator(path);
    return sep == std::wstring::npos ? path : path.substr(sep + 1);
}

std::wstring joinPath(const std::wstring& folder, const std::wstring& name) {
    if (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) return folder + name;
    return folder + L'\\' + name;
}

bool pathExists(const std::wstring& path) {
    return !path.empty() && platform::getFileAttributes(path) != platform::kInvalidFileAttributes;
}

bool pathExists(const std::string& path) { return pathExists(utf8ToWide(path)); }

bool isFolder(const std::wstring& path) {
    if (path.empty()) return false;
    const std::uint32_t attrs = platform::getFileAttributes(path);
    return attrs != platform::kInvalidFileAttributes && (attrs & platform::kFileAttributeDirectory);
}

bool isFile(const std::wstring& path) {
    if (path.empty()) return false;
    const std::uint32_t attrs = platform::getFileAttributes(path);
    return attrs != platform::kInvalidFileAttributes && !(attrs & platform::kFileAttributeDirectory);
}

bool isNetworkPath(const std::wstring& path) { return beginsWithSeparatorPair(path); }

bool isNetworkPath(const std::string& path) { return beginsWithSeparatorPair(path); }

bool onFixedDrive(const std::wstring& path) { return platform::getDriveType(path.substr(0, 3)) == platform::kDriveFixed; }
