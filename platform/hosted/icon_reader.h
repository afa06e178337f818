// Reads icons out of files the way the shell's icon extraction does: from the
// icon resources of executables and libraries (PE32 and PE32+) and from .ico
// files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "platform/icons.h"

namespace platform::hosted {

// The icon `index` of the file (0, 1, ... the n-th icon group of an executable
// or the .ico file itself at 0; -n the icon group with resource id n), its
// entry nearest to size x size picked, decoded and scaled to size x size,
// premultiplied. A file without that icon, or damaged, gives a null image.
IconImage readFileIcon(const std::filesystem::path& file, int index, int size);

// One icon image as stored in an icon resource or .ico entry: a PNG picture, or
// a DIB (1, 4, 8, 24 or 32 bits per pixel) followed by its AND mask. Straight
// alpha; nullopt when damaged.
std::optional<IconImage> decodeIconEntry(const std::uint8_t* data, std::size_t size);

}  // namespace platform::hosted
