/*
 * Answers the desktop queries with direct Win32 calls. topLevelWindows passes a pointer to its own
 * vector as EnumWindows' context, and collectWindow appends one entry for each window. The other
 * functions each make one system call and copy its answer into the caller's types, giving false or
 * nullopt when the call fails.
 */
#include "platform/desktop.h"

#include <windows.h>

#include <cwchar>
#include <utility>

namespace platform {
namespace {

BOOL CALLBACK collectWindow(HWND window, LPARAM context) {
    auto* windows = reinterpret_cast<std::vector<TopLevelWindow>*>(context);
    TopLevelWindow entry;
    entry.visible = IsWindowVisible(window) != FALSE;
    // Titles are read only for visible windows, so a hidden one keeps an empty title.
    if (entry.visible) {
        wchar_t title[256] = {};
        int units = GetWindowTextW(window, title, 256);
        if (units > 0) entry.title.assign(title, static_cast<std::size_t>(units));
    }
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    entry.processId = processId;
    windows->push_back(std::move(entry));
    // Returning TRUE keeps the enumeration going through every window.
    return TRUE;
}

}  // namespace

std::vector<TopLevelWindow> topLevelWindows() {
    std::vector<TopLevelWindow> windows;
    EnumWindows(collectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::optional<std::wstring> processImagePath(std::uint32_t processId) {
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    if (!process) return std::nullopt;
    wchar_t path[260] = {};
    DWORD units = 260;
    BOOL ok = QueryFullProcessImageNameW(process, 0, path, &units);
    CloseHandle(process);
    if (!ok) return std::nullopt;
    // units now holds the length written, without the terminating null, so exactly the path is
    // copied.
    return std::wstring(path, units);
}

bool desktopWallpaperPath(std::wstring* path) {
    wchar_t buffer[260] = {};
    if (!SystemParametersInfoW(SPI_GETDESKWALLPAPER, 260, buffer, 0)) return false;
    // The last unit is set to null so that the copy below stops inside the buffer even if the call
    // filled it.
    buffer[259] = L'\0';
    *path = buffer;
    return true;
}

bool captionMetrics(CaptionMetrics* metrics) {
    NONCLIENTMETRICSW all = {};
    all.cbSize = sizeof(all);
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, all.cbSize, &all, 0)) return false;
    const LOGFONTW& font = all.lfCaptionFont;
    metrics->fontFace.assign(font.lfFaceName, wcsnlen(font.lfFaceName, LF_FACESIZE));
    metrics->fontHeight = font.lfHeight;
    metrics->fontWeight = font.lfWeight;
    metrics->italic = font.lfItalic != 0;
    metrics->buttonWidth = all.iCaptionWidth;
    metrics->buttonHeight = all.iCaptionHeight;
    return true;
}

}  // namespace platform
