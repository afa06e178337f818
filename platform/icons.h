// Icons of files: the shell's icon extraction, drawn into a 32-bit image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// An icon drawn at (0, 0) into a 32-bit top-down DIB section, as DrawIconEx
// leaves it: one 0xAARRGGBB value per pixel (in memory B, G, R, A, like
// QImage::Format_ARGB32), rows top to bottom, colours premultiplied by alpha
// (a fully transparent pixel is 0). An icon without alpha of its own gets
// alpha 255 where its mask is opaque and 0 elsewhere.
struct IconImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;

    bool isNull() const { return width <= 0 || height <= 0; }
    std::uint32_t pixel(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

// Index convention of both calls, as the shell's: 0 and positive numbers count
// the icons of the file (an .ico file has the single index 0), a negative
// number -n names the icon resource with id n. Files that hold no icon there
// (pictures, damaged files, missing files) give a null image.

// SHDefExtractIconW(path, index, 0, &large, nullptr, size), the large icon
// drawn at size x size (GetIconInfo, CreateDIBSection, DrawIconEx), DestroyIcon.
IconImage shellDefExtractIcon(const std::wstring& path, int index, int size);

enum class IconSize { Large, Small };

// ExtractIconExW(path, index, &large, nullptr, 1) for IconSize::Large, or
// (path, index, nullptr, &small, 1) for IconSize::Small (the system's icon
// sizes, SM_CXICON and SM_CXSMICON: 32 and 16 at 100 %), drawn and destroyed
// like shellDefExtractIcon's.
IconImage extractIconEx(const std::wstring& path, int index, IconSize which);

}  // namespace platform
