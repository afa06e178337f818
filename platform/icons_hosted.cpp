/*
 * Provides the hosted forms of the two icon calls. Both map the Windows path to a host path and
 * read the icon from the file there, and extractIconEx only turns IconSize into a fixed pixel
 * size.
 */
#include "platform/icons.h"

#include "platform/hosted/icon_reader.h"
#include "platform/hosted/machine.h"

namespace platform {
namespace {

// The system's icon sizes of the hosted machine (SM_CXICON, SM_CXSMICON at 100 %).
constexpr int kLargeIconSize = 32;
constexpr int kSmallIconSize = 16;

IconImage iconAt(const std::wstring& path, int index, int size) {
    auto host = hosted::hostPath(path);
    // A path with no host location gives a null image.
    if (!host) return {};
    return hosted::readFileIcon(*host, index, size);
}

}  // namespace

IconImage shellDefExtractIcon(const std::wstring& path, int index, int size) { return iconAt(path, index, size); }

IconImage extractIconEx(const std::wstring& path, int index, IconSize which) {
    return iconAt(path, index, which == IconSize::Large ? kLargeIconSize : kSmallIconSize);
}

}  // namespace platform
