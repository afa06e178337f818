#include "platform/desktop.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cwchar>
#include <map>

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

// The title bars of the hosted machine's windows are the host window
// manager's: the common ones draw titles in a sans-serif up to a bold 11 pt
// (15 pixels at 96 DPI), with buttons that 36 by 22 pixels make room for.
const CaptionMetrics kHostTitleBars = {L"Sans", -15, 700, false, 36, 22};

constexpr wchar_t kWindowMetrics[] = L"Control Panel\\Desktop\\WindowMetrics";
constexpr std::uint32_t kLogFontBytes = 92;  // LOGFONTW with 16-bit characters
constexpr std::uint32_t kFaceOffset = 28, kFaceUnits = 32;

std::int32_t littleEndian32(const std::uint8_t* bytes) {
    return static_cast<std::int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                     static_cast<std::uint32_t>(bytes[3]) << 24);
}

// CaptionFont: a LOGFONTW of 92 bytes with a height and a face name.
bool readCaptionFont(RegHandle key, CaptionMetrics* metrics) {
    std::uint8_t font[kLogFontBytes] = {};
    std::uint32_t type = 0, bytes = sizeof(font);
    if (regQueryValue(key, L"CaptionFont", &type, font, &bytes) != 0 || type != kRegBinary || bytes != kLogFontBytes)
        return false;
    std::wstring face;
    for (std::uint32_t i = 0; i < kFaceUnits; ++i) {
        const wchar_t unit = static_cast<wchar_t>(font[kFaceOffset + 2 * i] | font[kFaceOffset + 2 * i + 1] << 8);
        if (unit == 0) break;
        face += unit;
    }
    const std::int32_t height = littleEndian32(font), weight = littleEndian32(font + 16);
    if (face.empty() || height == 0 || weight < 0 || weight > 1000) return false;
    metrics->fontFace = face;
    metrics->fontHeight = height;
    metrics->fontWeight = weight;
    metrics->italic = font[20] != 0;
    return true;
}

// CaptionWidth, CaptionHeight: a number as text, negative in twips (15 to a
// pixel at 96 DPI), else in pixels; 0 when missing or damaged.
int readCaptionSize(RegHandle key, const wchar_t* name) {
    wchar_t text[16] = {};
    std::uint32_t type = 0, bytes = sizeof(text) - sizeof(wchar_t);
    if (regQueryValue(key, name, &type, text, &bytes) != 0 || type != kRegSz) return 0;
    wchar_t* end = nullptr;
    const long value = std::wcstol(text, &end, 10);
    if (end == text || *end != L'\0' || value < -15000) return 0;
    const long pixels = value < 0 ? (-value + 7) / 15 : value;
    return pixels > 0 && pixels <= 1000 ? static_cast<int>(pixels) : 0;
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

bool captionMetrics(CaptionMetrics* metrics) {
    *metrics = kHostTitleBars;
    RegHandle key = 0;
    if (regOpenKey(kHkeyCurrentUser, kWindowMetrics, kKeyRead, &key) != 0) return true;
    readCaptionFont(key, metrics);
    if (const int width = readCaptionSize(key, L"CaptionWidth")) metrics->buttonWidth = width;
    if (const int height = readCaptionSize(key, L"CaptionHeight")) metrics->buttonHeight = height;
    regCloseKey(key);
    return true;
}

}  // namespace platform
