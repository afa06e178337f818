// The desktop's top-level windows and the programs that own them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct TopLevelWindow {
    bool visible = false;    // IsWindowVisible
    std::wstring title;      // GetWindowTextW into 256 units (at most 255 of them)
    std::uint32_t processId = 0;  // GetWindowThreadProcessId
};

// EnumWindows: every top-level window, in the order Windows enumerates them
// (top of the Z order first), with IsWindowVisible, GetWindowTextW and
// GetWindowThreadProcessId of each.
std::vector<TopLevelWindow> topLevelWindows();

// OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ) + QueryFullProcessImageNameW
// (flags 0, 260 units) + CloseHandle: the full image path of the process;
// nullopt when the process cannot be opened or queried.
std::optional<std::wstring> processImagePath(std::uint32_t processId);

// SystemParametersInfoW(SPI_GETDESKWALLPAPER, 260, buffer, 0): the desktop
// wallpaper's file path, empty for a plain-colour desktop; false when the
// call fails. The hosted machine keeps it where Windows does, as the value
// Wallpaper of HKEY_CURRENT_USER\Control Panel\Desktop.
bool desktopWallpaperPath(std::wstring* path);

// The title bars of top-level windows: the font of their titles and the size
// of their buttons, in pixels of the system's DPI.
struct CaptionMetrics {
    std::wstring fontFace;  // lfCaptionFont.lfFaceName
    int fontHeight = 0;     // lfCaptionFont.lfHeight: below 0 the characters' height, above 0 the cell's
    int fontWeight = 0;     // lfCaptionFont.lfWeight: 400 normal, 700 bold, 0 the font's own
    bool italic = false;    // lfCaptionFont.lfItalic
    int buttonWidth = 0;    // iCaptionWidth: a title-bar button's width
    int buttonHeight = 0;   // iCaptionHeight: its height
};

// SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(NONCLIENTMETRICSW),
// &metrics, 0): the caption font and button size of title bars; false when the
// call fails. The hosted machine keeps them where Windows does, under
// HKEY_CURRENT_USER\Control Panel\Desktop\WindowMetrics (CaptionFont, a
// LOGFONTW; CaptionWidth and CaptionHeight, negative in twips); where those
// are missing or damaged it answers the title bars the host's window manager
// draws its windows with (platform/README.md).
bool captionMetrics(CaptionMetrics* metrics);

}  // namespace platform
