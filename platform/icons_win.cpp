#include "platform/icons.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>

namespace platform {
namespace {

// Draws the icon with DrawIconEx(flags) at (0, 0) into a width x height,
// 32-bit top-down DIB section whose pixels start as `background`, and copies
// the pixels out. False when a GDI call fails or nothing was drawn.
bool drawIcon(HICON icon, int width, int height, UINT flags, std::uint32_t background,
              std::vector<std::uint32_t>& pixels) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (!dc) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib || !bits) {
        if (dib) DeleteObject(dib);
        DeleteDC(dc);
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    auto* first = static_cast<std::uint32_t*>(bits);
    std::fill(first, first + count, background);
    HGDIOBJ old = SelectObject(dc, dib);
    BOOL drawn = DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, flags);
    GdiFlush();
    SelectObject(dc, old);
    if (drawn) pixels.assign(first, first + count);
    DeleteObject(dib);
    DeleteDC(dc);
    return drawn != FALSE;
}

// The icon drawn at its own size; the handle stays the caller's.
IconImage iconToImage(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return {};
    int width = 0, height = 0;
    BITMAP bitmap{};
    if (info.hbmColor && GetObjectW(info.hbmColor, sizeof bitmap, &bitmap)) {
        width = bitmap.bmWidth;
        height = bitmap.bmHeight;
    }
    if ((width <= 0 || height <= 0) && info.hbmMask && GetObjectW(info.hbmMask, sizeof bitmap, &bitmap)) {
        width = bitmap.bmWidth;
        height = bitmap.bmHeight / 2;  // a monochrome icon's mask holds the AND and XOR halves
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    if (width <= 0 || height <= 0) {
        width = GetSystemMetrics(SM_CXICON);
        height = GetSystemMetrics(SM_CYICON);
    }

    IconImage image;
    if (!drawIcon(icon, width, height, DI_NORMAL, 0, image.argb)) return {};
    image.width = width;
    image.height = height;
    // An icon without alpha of its own leaves every alpha byte 0; its AND mask,
    // drawn onto white, tells the opaque pixels (black) from the clear ones.
    bool ownAlpha = std::any_of(image.argb.begin(), image.argb.end(), [](std::uint32_t p) { return (p >> 24) != 0; });
    std::vector<std::uint32_t> mask;
    if (!ownAlpha && drawIcon(icon, width, height, DI_MASK, 0x00FFFFFFu, mask)) {
        for (std::size_t i = 0; i < image.argb.size(); ++i)
            image.argb[i] = (mask[i] & 0x00FFFFFFu) ? 0 : (image.argb[i] | 0xFF000000u);
    }
    return image;
}

// Converts and destroys an extracted handle.
IconImage takeIcon(HICON icon) {
    if (!icon) return {};
    IconImage image = iconToImage(icon);
    DestroyIcon(icon);
    return image;
}

}  // namespace

IconImage shellDefExtractIcon(const std::wstring& path, int index, int size) {
    HICON large = nullptr;
    HRESULT result = SHDefExtractIconW(path.c_str(), index, 0, &large, nullptr, static_cast<UINT>(size));
    if (result < 0) return {};
    return takeIcon(large);
}

IconImage extractIconEx(const std::wstring& path, int index, IconSize which) {
    HICON icon = nullptr;
    if (which == IconSize::Large)
        ExtractIconExW(path.c_str(), index, &icon, nullptr, 1);
    else
        ExtractIconExW(path.c_str(), index, nullptr, &icon, 1);
    return takeIcon(icon);
}

}  // namespace platform
