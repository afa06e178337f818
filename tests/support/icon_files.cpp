/*
 * Builds the bytes of icon formats in memory: PNG pictures, DIB icon images with colour and AND
 * masks, .ico containers, and PE images whose one section holds icon resources. Small writers
 * append little-endian integers, and big-endian ones for PNG, to a std::string. iconImage picks
 * PNG or DIB for each Image. icoFile and peFile both encode each image once and reuse
 * directoryEntry for the 12 bytes they share, then add a file offset or a resource id. peFile
 * works out every offset of the resource section before writing it, so that directory entries can
 * point forward.
 */
#include "tests/support/icon_files.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace icon_files {
namespace {

// Each writer keeps only the low byte, so a negative difference passed in wraps modulo 256.
void put8(std::string& s, unsigned v) { s.push_back(static_cast<char>(v & 0xFF)); }
void put16(std::string& s, unsigned v) { put8(s, v); put8(s, v >> 8); }
void put32(std::string& s, std::uint32_t v) { put16(s, v & 0xFFFF); put16(s, v >> 16); }
void put64(std::string& s, std::uint64_t v) { put32(s, static_cast<std::uint32_t>(v)); put32(s, static_cast<std::uint32_t>(v >> 32)); }
void putBe32(std::string& s, std::uint32_t v) { put8(s, v >> 24); put8(s, v >> 16); put8(s, v >> 8); put8(s, v); }
// This only grows the string; a string already longer than size is left unchanged.
void padTo(std::string& s, std::size_t size) { s.resize(std::max(s.size(), size), '\0'); }
// Rounds up to a multiple of a: alignUp(13, 8) is 16, and alignUp(16, 8) stays 16.
std::size_t alignUp(std::size_t v, std::size_t a) { return (v + a - 1) / a * a; }

std::uint32_t crc32(const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the constant
        // is XORed in only on those shifts, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

std::uint32_t adler32(const std::string& data) {
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : data) {
        // Both sums are reduced modulo 65521 after every byte; b holds the high half of the result
        // and a the low half.
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string zlibStored(const std::string& data) {
    // The fixed two-byte zlib header, followed by stored blocks only.
    std::string z = "\x78\x01";
    std::size_t pos = 0;
    // The do-while writes one block even for empty data, a final block of length 0 with complement
    // FFFF, so the stream is always complete.
    do {
        std::size_t n = std::min<std::size_t>(65535, data.size() - pos);
        // Only the block that reaches the end of the data gets the final bit. For example, 70000
        // bytes become a 65535-byte block and a final block of 4465 bytes.
        put8(z, pos + n == data.size() ? 1 : 0);
        put16(z, static_cast<unsigned>(n));
        // A stored block carries its length and then that length's one's complement, both
        // little-endian.
        put16(z, static_cast<unsigned>(~n & 0xFFFF));
        z.append(data, pos, n);
        pos += n;
    } while (pos < data.size());
    // The checksum covers the uncompressed data and is written big-endian, after all the blocks.
    putBe32(z, adler32(data));
    return z;
}

void pngChunk(std::string& out, const char* type, const std::string& body) {
    putBe32(out, static_cast<std::uint32_t>(body.size()));
    // The CRC covers the type and the body but not the length, which is why they are joined before
    // it is computed.
    std::string typed = std::string(type, 4) + body;
    out += typed;
    putBe32(out, crc32(typed));
}

int paeth(int a, int b, int c) {
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    // On ties the left value a wins, then the upper value b.
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

std::vector<std::uint32_t> paletteOf(const Picture& p, std::size_t limit) {
    std::vector<std::uint32_t> palette;
    for (auto px : p.argb) {
        // Fully transparent pixels count as black and alpha is dropped, so colours differing only
        // in alpha share one entry.
        std::uint32_t rgb = px >> 24 ? px & 0x00FFFFFFu : 0;
        if (std::find(palette.begin(), palette.end(), rgb) == palette.end()) palette.push_back(rgb);
    }
    // Entries are kept in order of first appearance. Too many distinct colours throws, and fewer
    // are padded with zeros to exactly limit entries, the count the header then gives.
    if (palette.size() > limit) throw std::invalid_argument("too many colours for the palette");
    palette.resize(limit, 0);
    return palette;
}

std::string dibImage(const Image& image) {
    const Picture& p = image.picture;
    int bits = 32;
    switch (image.encoding) {
    case Encoding::Dib24: bits = 24; break;
    case Encoding::Dib8: bits = 8; break;
    case Encoding::Dib4: bits = 4; break;
    case Encoding::Dib1: bits = 1; break;
    default: break;
    }
    const std::size_t w = static_cast<std::size_t>(p.width), h = static_cast<std::size_t>(p.height);
    // Rows are padded to four bytes. With width 16: 4 bits gives xorStride 8, 1 bit gives 4, and
    // the mask row is 4.
    const std::size_t xorStride = (w * bits + 31) / 32 * 4, andStride = (w + 31) / 32 * 4;
    std::vector<std::uint32_t> palette = bits <= 8 ? paletteOf(p, std::size_t(1) << bits) : std::vector<std::uint32_t>{};
    std::string out;
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(w));
    // The height is doubled because the image holds both the colour rows and the AND mask rows.
    put32(out, static_cast<std::uint32_t>(2 * h));
    put16(out, 1);
    put16(out, static_cast<unsigned>(bits));
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>((xorStride + andStride) * h));
    put32(out, 0);
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(palette.size()));
    put32(out, 0);
    // Palette entries go out as little-endian 0x00RRGGBB, which is the bytes blue, green, red, 0.
    for (auto c : palette) put32(out, c);
    for (std::size_t row = 0; row < h; ++row) {  // bottom-up
        std::size_t y = h - 1 - row;
        std::string line(xorStride, '\0');
        for (std::size_t x = 0; x < w; ++x) {
            std::uint32_t px = p.argb[y * w + x];
            std::uint32_t rgb = px >> 24 ? px & 0x00FFFFFFu : 0;
            if (bits == 32) {
                // Dib32 keeps the pixel with its alpha; Dib32NoAlpha stores the colour with a zero
                // alpha byte and relies on the mask alone.
                std::uint32_t stored = image.encoding == Encoding::Dib32 ? px : rgb;
                for (int i = 0; i < 4; ++i) line[4 * x + i] = static_cast<char>((stored >> (8 * i)) & 0xFF);
            } else if (bits == 24) {
                for (int i = 0; i < 3; ++i) line[3 * x + i] = static_cast<char>((rgb >> (8 * i)) & 0xFF);
            } else {
                // The lookup finds the first match, so the zero entries added as padding never
                // shadow a real black entry.
                auto index = static_cast<unsigned>(std::find(palette.begin(), palette.end(), rgb) - palette.begin());
                std::size_t bit = x * bits;
                // Indices are packed from the high bits. With 4 bits, x=1 lands in the low nibble
                // of byte 0; with 1 bit, x=3 sets 0x10.
                line[bit / 8] = static_cast<char>(line[bit / 8] | index << (8 - bits - bit % 8));
            }
        }
        out += line;
    }
    for (std::size_t row = 0; row < h; ++row) {
        std::size_t y = h - 1 - row;
        std::string line(andStride, '\0');
        for (std::size_t x = 0; x < w; ++x)
            if ((p.argb[y * w + x] >> 24) == 0) line[x / 8] = static_cast<char>(line[x / 8] | 0x80 >> (x % 8));
        out += line;
    }
    return out;
}

}  // namespace

Picture solid(int size, std::uint32_t argb) { return quadrants(size, argb, argb, argb, argb); }

Picture quadrants(int size, std::uint32_t topLeft, std::uint32_t topRight, std::uint32_t bottomLeft,
                  std::uint32_t bottomRight) {
    Picture p{size, size, {}};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            p.argb.push_back(y < size / 2 ? (x < size / 2 ? topLeft : topRight) : (x < size / 2 ? bottomLeft : bottomRight));
    return p;
}

std::string pngFile(const Picture& p) {
    std::string out = "\x89PNG\r\n\x1A\n";
    std::string header;
    putBe32(header, static_cast<std::uint32_t>(p.width));
    putBe32(header, static_cast<std::uint32_t>(p.height));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, not interlaced
    pngChunk(out, "IHDR", header);
    // Every filter type in turn, so that a reader must undo all of them.
    const std::size_t stride = static_cast<std::size_t>(p.width) * 4;
    std::string raw, previous(stride, '\0');
    for (int y = 0; y < p.height; ++y) {
        std::string line;
        for (int x = 0; x < p.width; ++x) {
            std::uint32_t px = p.argb[static_cast<std::size_t>(y) * p.width + x];
            // Pixels are reordered from ARGB to the R, G, B, A byte order PNG stores.
            for (int shift : {16, 8, 0, 24}) put8(line, px >> shift);
        }
        // Rows cycle through filters 0 to 4. a is the same channel four bytes to the left, b the
        // byte above, and c the byte above-left; the first row's above is zeros.
        const int filter = y % 5;
        put8(raw, static_cast<unsigned>(filter));
        for (std::size_t i = 0; i < stride; ++i) {
            int cur = static_cast<unsigned char>(line[i]);
            int a = i >= 4 ? static_cast<unsigned char>(line[i - 4]) : 0, b = static_cast<unsigned char>(previous[i]);
            int c = i >= 4 ? static_cast<unsigned char>(previous[i - 4]) : 0;
            int predicted = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? paeth(a, b, c) : 0;
            // The difference wraps through put8: cur 10 with predicted 20 is stored as F6.
            put8(raw, static_cast<unsigned>(cur - predicted));
        }
        previous = line;
    }
    pngChunk(out, "IDAT", zlibStored(raw));
    pngChunk(out, "IEND", "");
    return out;
}

std::string iconImage(const Image& image) {
    return image.encoding == Encoding::Png ? pngFile(image.picture) : dibImage(image);
}

namespace {

// The 12 bytes an .ico entry and an icon group entry share.
void directoryEntry(std::string& out, const Image& image, std::size_t bytes) {
    // Sizes of 256 and more are written as 0; the colour count and reserved bytes are always 0,
    // and planes is 1.
    put8(out, image.picture.width >= 256 ? 0 : static_cast<unsigned>(image.picture.width));
    put8(out, image.picture.height >= 256 ? 0 : static_cast<unsigned>(image.picture.height));
    put8(out, 0);
    put8(out, 0);
    put16(out, 1);
    // This must agree with the depth dibImage chooses: Png, Dib32 and Dib32NoAlpha all report 32.
    put16(out, image.encoding == Encoding::Dib24 ? 24 : image.encoding == Encoding::Dib8 ? 8
               : image.encoding == Encoding::Dib4 ? 4 : image.encoding == Encoding::Dib1 ? 1 : 32);
    put32(out, static_cast<std::uint32_t>(bytes));
}

}  // namespace

std::string icoFile(const std::vector<Image>& images) {
    std::string out;
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<unsigned>(images.size()));
    std::vector<std::string> data;
    for (const auto& image : images) data.push_back(iconImage(image));
    // Data starts after the 6-byte header and one 16-byte entry per image, the 12 shared bytes
    // plus a 4-byte offset. Two images put the first at 38.
    std::size_t offset = 6 + 16 * images.size();
    for (std::size_t i = 0; i < images.size(); ++i) {
        directoryEntry(out, images[i], data[i].size());
        put32(out, static_cast<std::uint32_t>(offset));
        offset += data[i].size();
    }
    for (const auto& d : data) out += d;
    return out;
}

std::string peFile(const std::vector<Group>& groups, bool pe32Plus) {
    constexpr std::uint32_t kSectionRva = 0x1000, kRawOffset = 0x200;
    // The resources: RT_ICON (3) images numbered from 1, RT_GROUP_ICON (14) groups.
    struct Resource {
        std::uint16_t id;
        std::string name;
        std::string data;
    };
    std::vector<Resource> icons, groupResources;
    for (const auto& g : groups) {
        std::string dir;
        put16(dir, 0);
        put16(dir, 1);
        put16(dir, static_cast<unsigned>(g.images.size()));
        for (const auto& image : g.images) {
            // Icon ids run from 1 across all groups, in order, so no two groups share an image id.
            auto id = static_cast<std::uint16_t>(icons.size() + 1);
            icons.push_back({id, {}, iconImage(image)});
            directoryEntry(dir, image, icons.back().data.size());
            // A group entry ends in a 2-byte id in place of the .ico file offset, making 14 bytes.
            put16(dir, id);
        }
        groupResources.push_back({g.id, g.name, dir});
    }
    const std::vector<std::pair<std::uint16_t, std::vector<Resource>*>> types = {{3, &icons}, {14, &groupResources}};

    // Layout: root, one directory per type, one language directory per
    // resource, the data entries, the names, then the data.
    std::size_t resourceCount = icons.size() + groupResources.size();
    // The root takes 16 bytes plus 8 per type. Each type directory takes 16 plus 8 per resource,
    // each language directory 24, and each data entry 16.
    std::size_t typeDirsAt = 16 + 8 * types.size();
    std::size_t langDirsAt = typeDirsAt;
    for (const auto& t : types) langDirsAt += 16 + 8 * t.second->size();
    std::size_t dataEntriesAt = langDirsAt + 24 * resourceCount;
    std::size_t namesAt = dataEntriesAt + 16 * resourceCount;
    std::string names;
    std::vector<std::size_t> nameOffsets;
    for (const auto& r : groupResources) {
        // nameOffsets runs parallel to groupResources: numbered groups get an offset too but add
        // no bytes, so the indices keep lining up.
        nameOffsets.push_back(namesAt + names.size());
        if (r.name.empty()) continue;
        put16(names, static_cast<unsigned>(r.name.size()));
        // A name is a 16-bit length followed by one 16-bit unit per byte of the name.
        for (char c : r.name) put16(names, static_cast<unsigned char>(c));
    }
    std::size_t dataAt = alignUp(namesAt + names.size(), 8);

    std::string rsrc;
    auto directoryHeader = [&](std::size_t named, std::size_t ids) {
        put32(rsrc, 0);
        put32(rsrc, 0);
        put32(rsrc, 0);
        put16(rsrc, static_cast<unsigned>(named));
        put16(rsrc, static_cast<unsigned>(ids));
    };
    directoryHeader(0, types.size());
    std::size_t next = typeDirsAt;
    for (const auto& t : types) {
        put32(rsrc, t.first);
        // The high bit marks an entry that points to a subdirectory, or in the id field to a name
        // string, rather than to a data entry.
        put32(rsrc, 0x80000000u | static_cast<std::uint32_t>(next));
        next += 16 + 8 * t.second->size();
    }
    std::size_t lang = langDirsAt;
    for (const auto& t : types) {
        // Named entries are counted apart from numbered ones, which is why groups must list the
        // named ones first.
        std::size_t named = std::count_if(t.second->begin(), t.second->end(), [](const Resource& r) { return !r.name.empty(); });
        directoryHeader(named, t.second->size() - named);
        for (std::size_t i = 0; i < t.second->size(); ++i) {
            const Resource& r = (*t.second)[i];
            // Only groups ever have names, so nameOffsets is indexed only with group indices.
            put32(rsrc, r.name.empty() ? r.id : 0x80000000u | static_cast<std::uint32_t>(nameOffsets[i]));
            put32(rsrc, 0x80000000u | static_cast<std::uint32_t>(lang));
            // Language directories are laid out in the same type-then-resource order as the data
            // entries below, so the i-th one points to the i-th data entry.
            lang += 24;
        }
    }
    for (std::size_t i = 0; i < resourceCount; ++i) {
        directoryHeader(0, 1);
        put32(rsrc, 0x0409);
        // Without the high bit this offset points to a data entry rather than to another
        // directory.
        put32(rsrc, static_cast<std::uint32_t>(dataEntriesAt + 16 * i));
    }
    std::size_t dataOffset = dataAt;
    std::string blobs;
    for (const auto& t : types) {
        for (const auto& r : *t.second) {
            // The data offset is an RVA: the section's load address plus the offset inside the
            // section.
            put32(rsrc, static_cast<std::uint32_t>(kSectionRva + dataOffset));
            put32(rsrc, static_cast<std::uint32_t>(r.data.size()));
            put32(rsrc, 0);
            put32(rsrc, 0);
            blobs += r.data;
            // Each blob is padded to 8 bytes, so every data entry starts aligned.
            padTo(blobs, alignUp(blobs.size(), 8));
            dataOffset = dataAt + blobs.size();
        }
    }
    rsrc += names;
    padTo(rsrc, dataAt);
    rsrc += blobs;

    // Headers: DOS stub header, PE signature, COFF header, optional header, one section.
    std::string out;
    out += "MZ";
    padTo(out, 0x3C);
    // The PE signature is placed right after this 4-byte field: "MZ" padded to 0x3C plus 4 bytes
    // ends exactly at 0x40.
    put32(out, 0x40);
    out += std::string("PE\0\0", 4);
    put16(out, pe32Plus ? 0x8664 : 0x14C);
    put16(out, 1);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    // The optional header size must match what the following code writes, which the check after
    // the data directories enforces.
    put16(out, pe32Plus ? 240 : 224);
    put16(out, pe32Plus ? 0x0022 : 0x0102);
    const std::size_t optionalAt = out.size();
    const std::size_t rawSize = alignUp(rsrc.size(), 0x200);
    put16(out, pe32Plus ? 0x20B : 0x10B);
    put8(out, 14);
    put8(out, 0);
    put32(out, 0);                                           // code
    put32(out, static_cast<std::uint32_t>(rawSize));         // initialised data
    put32(out, 0);                                           // uninitialised data
    put32(out, 0);                                           // entry point
    put32(out, kSectionRva);                                 // base of code
    if (pe32Plus) {
        put64(out, 0x140000000ull);
    } else {
        put32(out, kSectionRva);  // base of data
        put32(out, 0x400000);
    }
    put32(out, 0x1000);  // section alignment
    put32(out, 0x200);   // file alignment
    put16(out, 6);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put16(out, 6);
    put16(out, 0);
    put32(out, 0);
    // The image size is rounded to the section alignment and the raw size to the file alignment.
    put32(out, static_cast<std::uint32_t>(kSectionRva + alignUp(rsrc.size(), 0x1000)));  // image size
    put32(out, kRawOffset);  // headers size
    put32(out, 0);           // checksum
    put16(out, 2);           // GUI subsystem
    put16(out, 0);
    // Four sizes that are 8 bytes each in PE32+ and 4 in PE32, which makes up most of the 16-byte
    // difference between the two header sizes.
    for (std::uint64_t v : {0x100000ull, 0x1000ull, 0x100000ull, 0x1000ull}) pe32Plus ? put64(out, v) : put32(out, static_cast<std::uint32_t>(v));
    put32(out, 0);   // loader flags
    put32(out, 16);  // data directories
    for (int i = 0; i < 16; ++i) {
        // Only directory 2 is filled in, pointing at the whole resource section.
        put32(out, i == 2 ? kSectionRva : 0);
        put32(out, i == 2 ? static_cast<std::uint32_t>(rsrc.size()) : 0);
    }
    // PE32 reaches 224 bytes as 96 bytes of fields plus 16 eight-byte directories; PE32+ reaches
    // 240 as 112 plus 128.
    if (out.size() != optionalAt + (pe32Plus ? 240u : 224u)) throw std::logic_error("optional header size");
    out += std::string(".rsrc\0\0\0", 8);
    put32(out, static_cast<std::uint32_t>(rsrc.size()));
    put32(out, kSectionRva);
    put32(out, static_cast<std::uint32_t>(rawSize));
    put32(out, kRawOffset);
    put32(out, 0);
    put32(out, 0);
    put16(out, 0);
    put16(out, 0);
    put32(out, 0x40000040u);  // initialised data, readable
    // The headers, about 350 bytes, are padded to kRawOffset, where the section's raw data is
    // declared to begin.
    padTo(out, kRawOffset);
    out += rsrc;
    // The file ends at the section's raw size, a multiple of 0x200.
    padTo(out, kRawOffset + rawSize);
    return out;
}

}  // namespace icon_files
