#include "platform/desktop.h"

#include <algorithm>
#include <cctype>
#include <map>

#include <cwchar>

#include "platform/hosted/ini.h"
#include "platform/registry.h"
#include "platform/hosted/machine.h"
#include "platform/hosted/utf.h"

namespace platform {
namespace {

// Windows of the hosted machine belong to made-up processes whose ids lie
// above every host process id, so they never name a real process.
constexpr std::uint32_t kFirstWindowProcessId = 0x7F000000u;

struct ListedWindow {
    TopLevelWindow window;
    std::wstring imagePath;  // empty: the process cannot be opened
    bool listed = false;     // false: only a .visible line named it
};

// [windows] of machine.ini: window<N>=<image path>|<title>, in the order of N;
// window<N>.visible=false hides window N.
std::vector<ListedWindow> listedWindows() {
    const auto section = hosted::machineConfig()->section("windows");
    std::map<unsigned long, ListedWindow> byNumber;
    for (const auto& [key, value] : section) {
        if (key.size() < 7 || !std::equal(key.begin(), key.begin() + 6, "window",
                                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
            continue;
        std::size_t digitsEnd = 6;
        while (digitsEnd < key.size() && std::isdigit(static_cast<unsigned char>(key[digitsEnd]))) ++digitsEnd;
        if (digitsEnd == 6 || digitsEnd - 6 > 6) continue;
        unsigned long number = std::stoul(key.substr(6, digitsEnd - 6));
        std::string rest = key.substr(digitsEnd);
        std::transform(rest.begin(), rest.end(), rest.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        auto [it, added] = byNumber.try_emplace(number);
        ListedWindow& listed = it->second;
        if (added) listed.window.visible = true;
        if (rest.empty()) {
            std::size_t bar = value.find('|');
            listed.imagePath = hosted::widen(value.substr(0, bar));
            listed.window.title = bar == std::string::npos ? std::wstring() : hosted::widen(value.substr(bar + 1));
            if (listed.window.title.size() > 255) listed.window.title.resize(255);
            listed.listed = true;
        } else if (rest == ".visible") {
            listed.window.visible = !(value == "false" || value == "0" || value == "no");
        }
    }
    std::vector<ListedWindow> windows;
    std::uint32_t n = 0;
    for (auto& [number, listed] : byNumber) {
        if (!listed.listed) continue;
        listed.window.processId = kFirstWindowProcessId + 4 * ++n;
        windows.push_back(std::move(listed));
    }
    return windows;
}

}  // namespace

std::vector<TopLevelWindow> topLevelWindows() {
    std::vector<TopLevelWindow> windows;
    for (const auto& listed : listedWindows()) windows.push_back(listed.window);
    return windows;
}

std::optional<std::wstring> processImagePath(std::uint32_t processId) {
    for (const auto& listed : listedWindows())
        if (listed.window.processId == processId && !listed.imagePath.empty()) return listed.imagePath;
    return std::nullopt;
}

bool desktopWallpaperPath(std::wstring* path) {
    path->clear();
    RegHandle key = 0;
    if (regOpenKey(kHkeyCurrentUser, L"Control Panel\\Desktop", kKeyRead, &key) != 0) return true;
    std::uint32_t type = 0;
    wchar_t buffer[260] = {};
    std::uint32_t bytes = sizeof(buffer) - sizeof(wchar_t);
    const long status = regQueryValue(key, L"Wallpaper", &type, buffer, &bytes);
    regCloseKey(key);
    // Windows keeps at most 259 units; anything else there is no wallpaper.
    if (status == 0 && (type == kRegSz || type == kRegExpandSz)) path->assign(buffer, std::wcslen(buffer));
    return true;
}

}  // namespace platform
