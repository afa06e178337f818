#include "engine/path_text.h"

#include <algorithm>
#include <string_view>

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

// Where a path's names begin: past its drive ("C:", "\\?\C:", "\\.\C:"),
// whose colon names no stream.
template <typename String>
typename String::size_type namesStart(const String& path) {
    typename String::size_type start = 0;
    if (path.size() >= 4 && separator(path[0]) && separator(path[1]) && (path[2] == '?' || path[2] == '.') &&
        separator(path[3]))
        start = 4;
    return path.size() >= start + 2 && path[start + 1] == ':' ? start + 2 : start;
}

// The length of the suffix that opens a folder's own index when text[begin,
// end) ends in one ("::$INDEX_ALLOCATION", ":$I30:$INDEX_ALLOCATION", any
// case), else 0.
template <typename String>
typename String::size_type folderStreamSuffix(const String& text, typename String::size_type begin,
                                              typename String::size_type end) {
    for (const std::string_view suffix : {std::string_view("::$index_allocation"),
                                          std::string_view(":$i30:$index_allocation")}) {
        if (end - begin < suffix.size()) continue;
        bool same = true;
        for (size_t i = 0; same && i < suffix.size(); ++i) {
            auto c = text[end - suffix.size() + i];
            if (c >= 'A' && c <= 'Z') c = static_cast<decltype(c)>(c - 'A' + 'a');
            same = c == static_cast<decltype(c)>(suffix[i]);
        }
        if (same) return suffix.size();
    }
    return 0;
}

// A path with its stream suffixes read as Windows reads them.
template <typename String>
struct StreamsRead {
    String path;               // every folder's index stream read as that folder
    bool otherStream = false;  // a colon after the drive names something else
    bool endsInFolder = false;  // the last component named a folder's index stream
};

// Windows opens "Name::$INDEX_ALLOCATION" and "Name:$I30:$INDEX_ALLOCATION",
// in any component, as the folder Name itself; the path's last component
// loses the blanks and dots that end it before its stream is read. Any other
// colon names a file's stream ("::$DATA", "notes.txt:tag") or nothing.
template <typename String>
StreamsRead<String> readStreams(const String& path) {
    const auto start = namesStart(path);
    if (path.find(':', start) == String::npos) return {path};
    StreamsRead<String> out{path.substr(0, start)};
    for (auto begin = start; begin <= path.size();) {
        auto end = begin;
        while (end < path.size() && !separator(path[end])) ++end;
        auto nameEnd = end;
        if (end == path.size())
            while (nameEnd > begin && (path[nameEnd - 1] == ' ' || path[nameEnd - 1] == '.')) --nameEnd;
        const auto colon = path.find(':', begin);
        if (colon < end) {
            const auto suffix = folderStreamSuffix(path, begin, nameEnd);
            const auto name = nameEnd - suffix;
            if (suffix && name > begin && colon == name) {
                out.path.append(path, begin, name - begin);
                out.endsInFolder = end == path.size();
            } else {
                out.path.append(path, begin, end - begin);
                out.otherStream = true;
            }
        } else {
            out.path.append(path, begin, end - begin);
            out.endsInFolder = false;
        }
        if (end < path.size()) out.path += path[end];
        begin = end + 1;
    }
    return out;
}

template <typename String>
String comparable(const String& folder) {
    String key = trimmed(folder);
    if (key.find(':', namesStart(key)) != String::npos) key = trimmed(readStreams(key).path);
    key = asciiLower(std::move(key));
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

std::string folderStreamsRead(const std::string& path) {
    StreamsRead<std::string> read = readStreams(path);
    return read.otherStream ? std::string() : std::move(read.path);
}

std::string folderWindowsNames(const std::string& path) {
    const StreamsRead<std::string> read = readStreams(withoutDroppedEnding(path));
    if (read.otherStream) return {};
    // A last component that names a folder's index stream names that folder.
    const std::string opened = read.endsInFolder ? read.path + '\\' : read.path;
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
