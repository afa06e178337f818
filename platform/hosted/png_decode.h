// A small PNG reader for the icons of the hosted machine (icon entries are
// often stored as PNG).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/icons.h"

namespace platform::hosted {

// The picture with straight (not premultiplied) alpha. Reads every colour type
// and bit depth of non-interlaced pictures; interlaced, damaged or truncated
// data and pictures larger than 4096 x 4096 give nullopt.
std::optional<IconImage> decodePng(const std::uint8_t* data, std::size_t size);

}  // namespace platform::hosted
