/*
 * Decodes a non-interlaced PNG into a straight-alpha ARGB IconImage. decodePng walks the chunks,
 * collecting the header, palette, transparency and concatenated IDAT data. It then inflates
 * exactly height rows of one filter byte plus stride bytes, reverses the row filters in place, and
 * converts each pixel by colour type. A malformed chunk, an unsupported header field, a short
 * stream or an out-of-range palette index gives nullopt.
 */
#include "platform/hosted/png_decode.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform::hosted {
namespace {

// This cap on each side, together with the 64 MiB cap on compressed data, bounds the memory a
// picture can demand.
constexpr std::uint32_t kMaxSide = 4096;

std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

std::uint32_t argb(unsigned a, unsigned r, unsigned g, unsigned b) {
    return std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
}

// Samples per pixel; palette pictures store one index, and an unknown type gives 0.
int channelsOf(int colourType) {
    switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
    }
}

// The bit depths each colour type allows.
bool validDepth(int colourType, int depth) {
    switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2: case 4: case 6: return depth == 8 || depth == 16;
    default: return false;
    }
}

// Inflates a zlib stream into exactly `expected` bytes; false when it holds fewer.
bool inflateExactly(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out, std::size_t expected) {
    // out is sized up front, and inflate stops once it is full.
    out.assign(expected, 0);
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(expected);
    int r = Z_OK;
    while (r == Z_OK && zs.avail_out > 0) r = inflate(&zs, Z_NO_FLUSH);
    bool ok = zs.avail_out == 0 && (r == Z_OK || r == Z_STREAM_END || r == Z_BUF_ERROR);
    inflateEnd(&zs);
    return ok;
}

// Picks the neighbour nearest a + b - c, with ties going to a, then b. For a = 10, b = 20, c = 15:
// p = 15, distances 5, 5 and 0, so c wins.
int paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Rows are stored as a filter byte plus stride bytes, and the first row uses a zero row as its
// predecessor. Work runs in place, left to right, so a and the previous row already hold
// reconstructed bytes. A filter type above 4 fails.
bool unfilter(std::vector<std::uint8_t>& raw, std::size_t height, std::size_t stride, std::size_t bpp) {
    std::vector<std::uint8_t> zero(stride, 0);
    for (std::size_t y = 0; y < height; ++y) {
        std::uint8_t* line = &raw[y * (stride + 1)];
        std::uint8_t filter = line[0];
        std::uint8_t* cur = line + 1;
        const std::uint8_t* prev = y ? &raw[(y - 1) * (stride + 1) + 1] : zero.data();
        for (std::size_t i = 0; i < stride; ++i) {
            int a = i >= bpp ? cur[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
            switch (filter) {
            case 0: break;
            case 1: cur[i] = static_cast<std::uint8_t>(cur[i] + a); break;
            case 2: cur[i] = static_cast<std::uint8_t>(cur[i] + b); break;
            // The average is floored by integer division.
            case 3: cur[i] = static_cast<std::uint8_t>(cur[i] + (a + b) / 2); break;
            case 4: cur[i] = static_cast<std::uint8_t>(cur[i] + paeth(a, b, c)); break;
            default: return false;
            }
        }
    }
    return true;
}

}  // namespace

std::optional<IconImage> decodePng(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!data || size < 8 || std::memcmp(data, signature, 8) != 0) return std::nullopt;

    std::uint32_t width = 0, height = 0;
    int depth = 0, colourType = -1;
    bool header = false;
    std::vector<std::uint8_t> compressed;
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> paletteAlpha;
    std::vector<unsigned> transparent;  // the tRNS colour of grey and RGB pictures, as raw samples

    std::size_t pos = 8;
    // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC; the CRC is skipped,
    // not checked.
    while (size - pos >= 12) {
        std::uint32_t len = be32(data + pos);
        // Compared against the remaining bytes without adding to len, so the test cannot overflow.
        if (len > size - pos - 12) return std::nullopt;
        const std::uint8_t* type = data + pos + 4;
        const std::uint8_t* body = data + pos + 8;
        pos += 12 + std::size_t(len);
        if (!std::memcmp(type, "IHDR", 4)) {
            // A second IHDR is rejected.
            if (len < 13 || header) return std::nullopt;
            width = be32(body);
            height = be32(body + 4);
            depth = body[8];
            colourType = body[9];
            if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
            // Compression and filter method must both be 0.
            if (!validDepth(colourType, depth) || body[10] != 0 || body[11] != 0) return std::nullopt;
            if (body[12] != 0) return std::nullopt;  // Adam7 interlacing is not read
            header = true;
        } else if (!std::memcmp(type, "PLTE", 4)) {
            // At most 256 RGB entries; a later PLTE replaces an earlier one.
            if (len % 3 || len > 768) return std::nullopt;
            palette.clear();
            for (std::uint32_t i = 0; i < len; i += 3) palette.push_back(argb(255, body[i], body[i + 1], body[i + 2]));
        } else if (!std::memcmp(type, "tRNS", 4)) {
            // A tRNS before IHDR sees colourType -1 and is ignored.
            if (colourType == 3) {
                // One alpha byte per palette index; indices beyond it stay opaque.
                paletteAlpha.assign(body, body + std::min<std::uint32_t>(len, 256));
            } else if (colourType == 0 || colourType == 2) {
                transparent.clear();
                // Grey pictures give one 16-bit sample and RGB pictures give three; the pixel
                // tests below require exactly those counts.
                for (std::uint32_t i = 0; i + 1 < len; i += 2) transparent.push_back(unsigned(body[i]) << 8 | body[i + 1]);
            }
        } else if (!std::memcmp(type, "IDAT", 4)) {
            if (compressed.size() + len > 64u << 20) return std::nullopt;
            compressed.insert(compressed.end(), body, body + len);
        } else if (!std::memcmp(type, "IEND", 4)) {
            break;
        }
    }
    if (!header || compressed.empty()) return std::nullopt;
    if (colourType == 3 && palette.empty()) return std::nullopt;

    const std::size_t channels = static_cast<std::size_t>(channelsOf(colourType));
    const std::size_t bitsPerPixel = channels * static_cast<std::size_t>(depth);
    // Bytes per row. For example, width 10 in RGBA at 8 bits gives 40 bytes, and 1-bit grey gives
    // 2 bytes.
    const std::size_t stride = (width * bitsPerPixel + 7) / 8;
    // The filter distance is at least 1 byte even for depths below 8.
    const std::size_t bpp = std::max<std::size_t>(1, bitsPerPixel / 8);
    std::vector<std::uint8_t> raw;
    if (!inflateExactly(compressed, raw, height * (stride + 1))) return std::nullopt;
    if (!unfilter(raw, height, stride, bpp)) return std::nullopt;

    // 1, 3, 15, 255 or 65535, depending on depth.
    const unsigned maxSample = (1u << depth) - 1;
    auto sample = [&](const std::uint8_t* row, std::size_t i) -> unsigned {
        if (depth == 16) return unsigned(row[2 * i]) << 8 | row[2 * i + 1];
        if (depth == 8) return row[i];
        std::size_t bit = i * static_cast<std::size_t>(depth);
        // Sub-byte samples are packed from the high bits, as in the DIB decoder.
        return (row[bit / 8] >> (8 - depth - bit % 8)) & maxSample;
    };
    // At depth 2, sample 2 becomes 2 * 255 / 3 = 170; at depth 16, only the high byte is kept.
    auto to8 = [&](unsigned v) -> unsigned { return depth == 16 ? v >> 8 : depth == 8 ? v : v * 255 / maxSample; };

    IconImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.argb.resize(std::size_t(width) * height);
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* row = &raw[y * (stride + 1) + 1];
        for (std::size_t x = 0; x < width; ++x) {
            std::size_t i = x * channels;
            std::uint32_t px = 0;
            switch (colourType) {
            case 0: {
                unsigned g = sample(row, i);
                // The transparent colour is compared against raw samples, before scaling to 8
                // bits.
                unsigned a = (transparent.size() == 1 && transparent[0] == g) ? 0 : 255;
                px = argb(a, to8(g), to8(g), to8(g));
                break;
            }
            case 2: {
                unsigned r = sample(row, i), g = sample(row, i + 1), b = sample(row, i + 2);
                bool clear = transparent.size() == 3 && transparent[0] == r && transparent[1] == g && transparent[2] == b;
                px = argb(clear ? 0 : 255, to8(r), to8(g), to8(b));
                break;
            }
            case 3: {
                unsigned index = sample(row, i);
                // One out-of-range index fails the whole picture.
                if (index >= palette.size()) return std::nullopt;
                unsigned a = index < paletteAlpha.size() ? paletteAlpha[index] : 255;
                px = (palette[index] & 0x00FFFFFFu) | std::uint32_t(a) << 24;
                break;
            }
            case 4: {
                unsigned g = to8(sample(row, i));
                px = argb(to8(sample(row, i + 1)), g, g, g);
                break;
            }
            // Colour type 6 (RGBA) is the only valid type left here.
            default:
                px = argb(to8(sample(row, i + 3)), to8(sample(row, i)), to8(sample(row, i + 1)), to8(sample(row, i + 2)));
            }
            image.argb[y * width + x] = px;
        }
    }
    return image;
}

}  // namespace platform::hosted
