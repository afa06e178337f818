// Builds icon files for tests: .ico files, PNG pictures and small PE
// executables (PE32 or PE32+) whose only section holds icon resources.
// Plain bytes, no platform calls, so every backend's tests can use them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace icon_files {

// A picture in straight 0xAARRGGBB pixels, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

// A picture cut into four quadrants: top-left, top-right, bottom-left, bottom-right.
Picture quadrants(int size, std::uint32_t topLeft, std::uint32_t topRight, std::uint32_t bottomLeft,
                  std::uint32_t bottomRight);
Picture solid(int size, std::uint32_t argb);

// How an icon image is stored. The DIB forms with a palette need a picture of
// at most 2, 16 or 256 colours; every DIB form but Dib32 takes its AND mask
// from the picture (alpha 0 is clear, anything else opaque). Dib32NoAlpha
// writes zero alpha bytes and leaves the mask alone to say what is clear.
enum class Encoding { Png, Dib32, Dib32NoAlpha, Dib24, Dib8, Dib4, Dib1 };

struct Image {
    Picture picture;
    Encoding encoding = Encoding::Dib32;
};

// An icon group of an executable: a resource id, or a name (then the id is unused).
struct Group {
    std::uint16_t id = 0;
    std::string name;
    std::vector<Image> images;
};

std::string pngFile(const Picture& picture);
std::string iconImage(const Image& image);
std::string icoFile(const std::vector<Image>& images);
// The groups in the given order; named groups must come before numbered ones
// and each kind sorted, as a resource compiler writes them.
std::string peFile(const std::vector<Group>& groups, bool pe32Plus = true);

}  // namespace icon_files
