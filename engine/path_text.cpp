#include "engine/path_text.h"

#include <algorithm>

#include "engine/text_conversion.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/types.h"
#include "platform/volumes.h"

namespace {

template <typename Char>
bool separator(Char c) {
    return c == '\\' || c == '/';
}

template <typename String>
bool beginsWithSeparatorPair(const String& path) {
    return path.size() >= 2 && separator(path[0]) && separator(path[1]);
}

// The characters of path that name its root: "C:\" (3), "C:" (2), the "\\"
// that begins a network path (2), a leading "\" (1); 0 for a relative path.
template <typename String>
typename String::size_type rootLength(const String& path) {
    if (path.size() >= 2 && path[1] == ':') return path.size() >= 3 && separator(path[2]) ? 3 : 2;
    if (beginsWithSeparatorPair(path)) return 2;
    return !path.empty() && separator(path[0]) ? 1 : 0;
}

template <typename String>
String trimmed(const String& path) {
    auto end = path.size();
    const auto root = rootLength(path);
    while (end > root && (separator(path[end - 1]) || path[end - 1] == ' ' || path[end - 1] == '\t')) --end;
    return path.substr(0, end);
}

template <typename String>
typename String::size_type lastSeparator(const String& path) {
    for (auto i = path.size(); i > 0; --i)
        if (separator(path[i - 1])) return i - 1;
    return String::npos;
}

template <typename String>
String parentOf(const String& path) {
    const String folder = trimmed(path);
    const auto sep = lastSeparator(folder);
    return sep == String::npos ? String() : folder.substr(0, sep);
}

template <typename String>
String lastComponentOf(const String& path) {
    const String folder = trimmed(path);
    const auto sep = lastSeparator(folder);
    return sep == String::npos ? folder : folder.substr(sep + 1);
}

// The path without the blanks and dots that end its last component, as
// Windows drops them; a path that ends in a separator keeps them.
std::string withoutDroppedEnding(const std::string& path) {
    auto end = path.size();
    const auto root = rootLength(path);
    while (end > root && (path[end - 1] == ' ' || path[end - 1] == '.')) --end;
    return path.substr(0, end);
}

template <typename String>
String comparable(const String& folder) {
    String key = asciiLower(trimmed(folder));
    for (auto& c : key)
        if (c == '/') c = '\\';
    return key;
}

template <typename String>
bool within(const String& inner, const String& outer) {
    if (outer.empty() || inner.size() < outer.size() || inner.compare(0, outer.size(), outer) != 0) return false;
    return inner.size() == outer.size() || outer.back() == '\\' || inner[outer.size()] == '\\';
}

}  // namespace

std::string withoutTrailingSeparators(const std::string& path) { return trimmed(path); }

std::wstring withoutTrailingSeparators(const std::wstring& path) { return trimmed(path); }

std::string comparableFolder(const std::string& folder) { return comparable(folder); }

std::wstring comparableFolder(const std::wstring& folder) { return comparable(folder); }

bool folderWithin(const std::string& inner, const std::string& outer) { return within(inner, outer); }

bool folderWithin(const std::wstring& inner, const std::wstring& outer) { return within(inner, outer); }

std::string parentFolder(const std::string& path) { return parentOf(path); }

std::wstring parentFolder(const std::wstring& path) { return parentOf(path); }

std::string folderWindowsNames(const std::string& path) {
    const std::string opened = withoutDroppedEnding(path);
    auto end = opened.size();
    const auto root = rootLength(opened);
    if (end > root && separator(opened[end - 1])) {
        while (end > root && separator(opened[end - 1])) --end;
    } else {
        const auto sep = lastSeparator(opened);
        if (sep == std::string::npos) return {};
        end = std::max(sep, rootLength(opened.substr(0, sep + 1)));
    }
    return opened.substr(0, end);
}

std::string lastComponent(const std::string& path) { return lastComponentOf(path); }

std::wstring lastComponent(const std::wstring& path) { return lastComponentOf(path); }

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

std::string expandedPath(const std::string& path) {
    if (path.find('%') == std::string::npos) return path;
    const auto expanded = platform::expandEnvironmentStrings(utf8ToWide(path));
    return expanded ? wideToUtf8(*expanded) : path;
}
