/*
 * Extracts one icon picture from a file and returns it as a square, premultiplied ARGB image.
 * readFileIcon opens the file through FileBytes, which reads bounded ranges on demand, and tells
 * an executable (an MZ header) from a .ico file by the first bytes. For an executable, PeResources
 * walks the resource tree to the chosen icon group; for a .ico file, the header itself is the
 * directory. parseIconDirectory turns either source into DirEntry records, and nearestEntry picks
 * one of them by size. The chosen entry's bytes, fetched by resource id or by file offset, go to
 * decodeIconEntry (PNG or DIB), and drawnAt scales the result. Any failed read or check gives an
 * empty image.
 */
#include "platform/hosted/icon_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/hosted/png_decode.h"

namespace platform::hosted {
namespace {

namespace fs = std::filesystem;

// 16 << 20 is 16 MiB. FileBytes::read refuses any single range larger than this, so no size field
// taken from the file can cause a larger allocation.
constexpr std::size_t kMaxEntryBytes = 16u << 20;
// Largest DIB width accepted. The stored height is checked against twice this because it covers
// both the colour rows and the mask rows.
constexpr int kMaxDibSide = 1024;
// Upper bound on the square size asked of readFileIcon; it also bounds the output buffer that
// drawnAt allocates.
constexpr int kMaxIconSize = 1024;
// Resource type ids for a single icon image (3) and for an icon group directory (14).
constexpr std::uint32_t kResourceIcon = 3;
constexpr std::uint32_t kResourceGroupIcon = 14;

// Little-endian reads; the caller must make sure 2 or 4 bytes are available at p. For example,
// bytes 0x34, 0x12 give 0x1234.
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Reads ranges of a file on demand, so that a large executable is never read
// whole; every read outside the file fails.
class FileBytes {
public:
    // size_ stays 0 unless the path opens and is a regular file, so any non-empty read of a
    // directory, a device or a missing file fails.
    explicit FileBytes(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat st {};
        if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) size_ = static_cast<std::uint64_t>(st.st_size);
    }
    ~FileBytes() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    std::optional<std::vector<std::uint8_t>> read(std::uint64_t offset, std::size_t count) const {
        // offset is tested before size_ - offset is computed, so the subtraction cannot wrap. For
        // example, with size 100, offset 90 and count 20, the check 20 > 10 rejects the read.
        if (fd_ < 0 || offset > size_ || count > size_ - offset || count > kMaxEntryBytes) return std::nullopt;
        std::vector<std::uint8_t> out(count);
        std::size_t done = 0;
        while (done < count) {
            // pread leaves the shared file offset alone, which lets this const method read any
            // range. A short read continues the loop; 0 (the file shrank) or an error fails
            // instead of looping forever.
            ssize_t n = ::pread(fd_, out.data() + done, count - done, static_cast<off_t>(offset + done));
            if (n <= 0) return std::nullopt;
            done += static_cast<std::size_t>(n);
        }
        return out;
    }

private:
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// One image of an icon as an icon directory describes it: in a .ico file
// `where` is its file offset, in an executable its RT_ICON resource id.
struct DirEntry {
    // In the directory a width or height byte of 0 stands for 256.
    int width = 0;
    int height = 0;
    int bitCount = 0;
    // Byte size of the image data. Only the .ico path uses it; for resources, the size comes from
    // the resource data entry.
    std::uint32_t bytes = 0;
    std::uint32_t where = 0;
};

// The entries of an icon directory (.ico header or RT_GROUP_ICON data):
// 6 bytes of header, then `entrySize` bytes per image.
std::vector<DirEntry> parseIconDirectory(const std::vector<std::uint8_t>& d, std::size_t entrySize) {
    std::vector<DirEntry> entries;
    // A valid directory needs a reserved word of 0 and a type of 1 (icon); any other data gives an
    // empty list.
    if (d.size() < 6 || le16(&d[0]) != 0 || le16(&d[2]) != 1) return entries;
    std::size_t count = le16(&d[4]);
    // Dividing instead of multiplying avoids overflow. For example, 38 bytes with 16-byte entries
    // allow at most (38 - 6) / 16 = 2 entries, so a count of 3 rejects the whole directory.
    if (count > (d.size() - 6) / entrySize) return entries;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* e = &d[6 + i * entrySize];
        DirEntry entry;
        entry.width = e[0] ? e[0] : 256;
        entry.height = e[1] ? e[1] : 256;
        entry.bitCount = le16(e + 6);
        entry.bytes = le32(e + 8);
        // .ico entries are 16 bytes, with a 32-bit file offset at byte 12. Group-icon entries are
        // 14 bytes, with a 16-bit resource id at byte 12.
        entry.where = entrySize == 16 ? le32(e + 12) : le16(e + 12);
        entries.push_back(entry);
    }
    return entries;
}

// The image nearest to the asked size; between two as near, the larger one,
// then the one with more colours.
const DirEntry* nearestEntry(const std::vector<DirEntry>& entries, int size) {
    const DirEntry* best = nullptr;
    // Distance is the sum of the width and height differences. Asking for 32, a 48x48 entry and a
    // 16x16 entry both score 32; the tie goes to 48x48 because it is larger.
    auto distance = [size](const DirEntry& e) { return std::abs(e.width - size) + std::abs(e.height - size); };
    for (const auto& e : entries) {
        if (!best || distance(e) < distance(*best) ||
            (distance(e) == distance(*best) &&
             (e.width > best->width || (e.width == best->width && e.bitCount > best->bitCount))))
            best = &e;
    }
    // Null only when entries is empty.
    return best;
}

// The resource section of a PE32 or PE32+ file, read through its section table.
class PeResources {
public:
    // Any failed check returns early, leaving sections_ empty. Then every later read finds no
    // section, and every lookup yields nullopt.
    explicit PeResources(const FileBytes& file) : file_(file) {
        auto dos = file.read(0, 64);
        if (!dos || (*dos)[0] != 'M' || (*dos)[1] != 'Z') return;
        // The 32-bit value at 0x3C is the file offset of the "PE\0\0" signature, which is followed
        // by the 20-byte COFF header.
        std::uint32_t pe = le32(&(*dos)[0x3C]);
        auto coff = file.read(pe, 24);
        if (!coff || std::memcmp(coff->data(), "PE\0\0", 4) != 0) return;
        // From the COFF header: the section count at signature + 6, and the optional header's size
        // at signature + 20.
        std::size_t sections = le16(&(*coff)[6]);
        std::size_t optionalSize = le16(&(*coff)[20]);
        auto optional = file.read(std::uint64_t(pe) + 24, optionalSize);
        // optionalSize < 2 would leave no room for the magic word. The section count is capped at
        // 96, which also bounds the table read below.
        if (!optional || optionalSize < 2 || sections > 96) return;
        std::uint16_t magic = le16(optional->data());
        // Magic 0x10B (PE32) or 0x20B (PE32+) places the data-directory count at 92 or 108. The
        // 8-byte directories follow it, and the resource directory is the third (index 2). That is
        // why the count must be at least 3, and its RVA is read at countAt + 4 + 16.
        std::size_t countAt = magic == 0x10B ? 92 : magic == 0x20B ? 108 : 0;
        if (!countAt || optionalSize < countAt + 4 + 3 * 8 || le32(&(*optional)[countAt]) < 3) return;
        rva_ = le32(&(*optional)[countAt + 4 + 16]);
        // The section table follows the optional header, with 40 bytes per section; a table
        // running past the end of the file fails the read.
        auto table = file.read(std::uint64_t(pe) + 24 + optionalSize, sections * 40);
        if (!table || rva_ == 0) return;
        for (std::size_t i = 0; i < sections; ++i) {
            const std::uint8_t* s = &(*table)[i * 40];
            // Section header fields: VirtualAddress at 12, SizeOfRawData at 16, PointerToRawData
            // at 20.
            sections_.push_back({le32(s + 12), le32(s + 16), le32(s + 20)});
        }
    }

    // The data of resource `type`: the n-th resource of that type (n >= 0) or the
    // one with id -n (n < 0), its first language.
    std::optional<std::vector<std::uint8_t>> byIndex(std::uint32_t type, int index) const {
        auto names = namesOf(type);
        if (!names) return std::nullopt;
        // For a negative index, 0u minus the unsigned value gives its magnitude without signed
        // overflow, so -5 looks up resource id 5.
        if (index < 0) return dataOf(byId(*names, 0u - static_cast<std::uint32_t>(index)));
        auto n = static_cast<std::size_t>(index);
        // An index past the end passes null, which dataOf turns into nullopt.
        return dataOf(n < names->size() ? &(*names)[n] : nullptr);
    }

    // Looks up a resource by numeric id; readFileIcon passes the id taken from a group directory
    // entry.
    std::optional<std::vector<std::uint8_t>> byResourceId(std::uint32_t type, std::uint32_t id) const {
        auto names = namesOf(type);
        if (!names) return std::nullopt;
        return dataOf(byId(*names, id));
    }

private:
    struct Section {
        // The three section header fields that read() needs to map an RVA to a file offset.
        std::uint32_t virtualAddress, rawSize, rawOffset;
    };
    struct Entry {
        // named marks an entry identified by a string; byId skips such entries, and only the low
        // 16 bits of a numeric id are kept.
        bool named;
        std::uint32_t id;
        bool isDirectory;
        std::uint32_t target;  // offset from the start of the resource section
    };

    // Bytes at an address of the loaded image, when they lie in one section's file data.
    std::optional<std::vector<std::uint8_t>> read(std::uint32_t rva, std::uint32_t count) const {
        // Uses the first section whose file data holds the whole range; bytes beyond rawSize are
        // not found. For example, a section at VA 0x3000 with raw size 0x200 at file offset 0x1000
        // maps RVA 0x3010 (16 bytes) to file offset 0x1010.
        for (const auto& s : sections_) {
            if (rva < s.virtualAddress) continue;
            std::uint32_t into = rva - s.virtualAddress;
            // Testing into >= rawSize first keeps rawSize - into from wrapping.
            if (into >= s.rawSize || count > s.rawSize - into) continue;
            return file_.read(std::uint64_t(s.rawOffset) + into, count);
        }
        return std::nullopt;
    }

    std::optional<std::vector<Entry>> directory(std::uint32_t offset) const {
        auto header = read(rva_ + offset, 16);
        if (!header) return std::nullopt;
        // The named and id entry counts sit at header bytes 12 and 14, with the 8-byte entries
        // right after the 16-byte header. The sum is at most 131070, so count * 8 cannot overflow.
        std::uint32_t count = std::uint32_t(le16(&(*header)[12])) + le16(&(*header)[14]);
        auto raw = read(rva_ + offset + 16, count * 8);
        if (!raw) return std::nullopt;
        std::vector<Entry> entries;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t name = le32(&(*raw)[i * 8]), target = le32(&(*raw)[i * 8 + 4]);
            // The high bit of the name word marks a string name. The high bit of the target marks
            // a subdirectory, and the low 31 bits are an offset from the start of the resource
            // section.
            entries.push_back({(name & 0x80000000u) != 0, name & 0xFFFFu, (target & 0x80000000u) != 0,
                               target & 0x7FFFFFFFu});
        }
        return entries;
    }

    // Returns the first unnamed entry with that id; a duplicate later in the list is never
    // reached.
    static const Entry* byId(const std::vector<Entry>& entries, std::uint32_t id) {
        for (const auto& e : entries)
            if (!e.named && e.id == id) return &e;
        return nullptr;
    }

    // The first level of the tree is indexed by type; its entry must point to a second-level
    // directory of names or ids.
    std::optional<std::vector<Entry>> namesOf(std::uint32_t type) const {
        auto types = directory(0);
        if (!types) return std::nullopt;
        const Entry* typeEntry = byId(*types, type);
        if (!typeEntry || !typeEntry->isDirectory) return std::nullopt;
        return directory(typeEntry->target);
    }

    // The resource tree has a fixed depth (type, name, language), so a
    // directory that points back at itself is only read once more, never looped.
    std::optional<std::vector<std::uint8_t>> dataOf(const Entry* name) const {
        if (!name || !name->isDirectory) return std::nullopt;
        auto languages = directory(name->target);
        // Only the first language entry is used, and it must be a data entry, not a further
        // directory.
        if (!languages || languages->empty() || languages->front().isDirectory) return std::nullopt;
        auto leaf = read(rva_ + languages->front().target, 16);
        if (!leaf) return std::nullopt;
        // A data entry holds an RVA and a size at bytes 0 and 4. That RVA is image-relative, so it
        // goes straight to read() without adding rva_.
        return read(le32(leaf->data()), le32(leaf->data() + 4));
    }

    const FileBytes& file_;
    std::uint32_t rva_ = 0;
    std::vector<Section> sections_;
};

// Decodes a DIB as stored in icons: a header of at least 40 bytes, an optional palette, bottom-up
// colour rows and then a 1-bit AND mask. The header's height counts both colour and mask rows, so
// the picture is half as tall.
std::optional<IconImage> decodeDib(const std::uint8_t* d, std::size_t n) {
    if (n < 40) return std::nullopt;
    std::uint32_t headerSize = le32(d);
    auto width = static_cast<std::int32_t>(le32(d + 4));
    auto doubleHeight = static_cast<std::int32_t>(le32(d + 8));
    std::uint16_t bits = le16(d + 14);
    std::uint32_t compression = le32(d + 16), used = le32(d + 32);
    // Compression must be 0, meaning uncompressed rows.
    if (headerSize < 40 || headerSize > n || compression != 0) return std::nullopt;
    // doubleHeight of at least 2 keeps h at 1 or more.
    if (width <= 0 || width > kMaxDibSide || doubleHeight < 2 || doubleHeight > 2 * kMaxDibSide) return std::nullopt;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
    const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(doubleHeight / 2);
    // The palette has used entries, or 2^bits when used is 0; for 4 bits that means 16 entries, or
    // 64 bytes.
    const std::size_t colours = bits <= 8 ? (used ? used : 1u << bits) : 0;
    if (colours > 256) return std::nullopt;
    const std::size_t xorAt = headerSize + 4 * colours;
    // Rows are padded to 4 bytes. For width 20 at 4 bits, the colour stride is (80 + 31) / 32 * 4
    // = 12 bytes and the mask stride is (20 + 31) / 32 * 4 = 4 bytes.
    const std::size_t xorStride = (w * bits + 31) / 32 * 4, andStride = (w + 31) / 32 * 4;
    // Written as subtractions from n so that no sum can wrap; the side limits keep every product
    // small.
    if (xorAt > n || xorStride * h > n - xorAt) return std::nullopt;
    const std::size_t andAt = xorAt + xorStride * h;
    const bool hasMask = andStride * h <= n - andAt;  // a missing mask leaves every pixel opaque

    IconImage image;
    image.width = width;
    image.height = static_cast<int>(h);
    image.argb.resize(w * h);
    std::vector<bool> clear(w * h, false);
    bool ownAlpha = false;
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* row = d + xorAt + (h - 1 - y) * xorStride;  // rows are stored bottom-up
        const std::uint8_t* maskRow = d + andAt + (h - 1 - y) * andStride;
        for (std::size_t x = 0; x < w; ++x) {
            std::uint32_t px = 0;
            if (bits == 32) {
                px = le32(row + 4 * x);
                // Any non-zero alpha byte means the 32-bit data carries its own alpha, and the
                // mask is then ignored below.
                ownAlpha = ownAlpha || (px >> 24) != 0;
            } else if (bits == 24) {
                px = std::uint32_t(row[3 * x]) | std::uint32_t(row[3 * x + 1]) << 8 | std::uint32_t(row[3 * x + 2]) << 16;
            } else {
                std::size_t bit = x * bits;
                // Indices are packed from the high bits. With 4 bits at x = 3, bit is 12, so byte
                // 1 is shifted by 8 - 4 - 4 = 0, giving the low nibble.
                std::size_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index beyond the palette leaves the pixel black; palette entries have their
                // fourth byte masked off.
                if (index < colours) px = le32(d + headerSize + 4 * index) & 0x00FFFFFFu;
            }
            image.argb[y * w + x] = px;
            // A set mask bit marks a transparent pixel.
            clear[y * w + x] = hasMask && ((maskRow[x / 8] >> (7 - x % 8)) & 1);
        }
    }
    // Without its own alpha, each pixel becomes fully transparent black where the mask is set, and
    // opaque elsewhere.
    if (!ownAlpha)
        for (std::size_t i = 0; i < image.argb.size(); ++i)
            image.argb[i] = clear[i] ? 0 : (image.argb[i] | 0xFF000000u);
    return image;
}

// Nearest-neighbour scaling to size x size, with the colours premultiplied.
IconImage drawnAt(const IconImage& src, int size) {
    IconImage out;
    out.width = out.height = size;
    out.argb.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Source coordinates are floored. Scaling 48 down to 32, output x = 31 reads source
            // column 31 * 48 / 32 = 46.
            std::uint32_t px = src.pixel(x * src.width / size, y * src.height / size);
            std::uint32_t a = px >> 24;
            // Rounded c * a / 255. For example, c = 200 and a = 128 give (25600 + 127) / 255 =
            // 100.
            auto scaled = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            out.argb[static_cast<std::size_t>(y) * size + x] =
                a << 24 | scaled((px >> 16) & 0xFF) << 16 | scaled((px >> 8) & 0xFF) << 8 | scaled(px & 0xFF);
        }
    }
    return out;
}

}  // namespace

std::optional<IconImage> decodeIconEntry(const std::uint8_t* data, std::size_t size) {
    // The first four signature bytes choose PNG; decodePng checks the full 8-byte signature
    // itself.
    if (size >= 8 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') return decodePng(data, size);
    return decodeDib(data, size);
}

IconImage readFileIcon(const fs::path& path, int index, int size) {
    // Sizes outside 1..kMaxIconSize give a null image before the file is touched.
    if (size <= 0 || size > kMaxIconSize) return {};
    FileBytes file(path);
    // These 6 bytes serve both the MZ test and the .ico header; a shorter file gives a null image.
    auto head = file.read(0, 6);
    if (!head) return {};

    std::optional<std::vector<std::uint8_t>> entryData;
    if ((*head)[0] == 'M' && (*head)[1] == 'Z') {
        PeResources resources(file);
        auto group = resources.byIndex(kResourceGroupIcon, index);
        if (!group) return {};
        // Group-icon directories use 14-byte entries whose last field is an icon resource id.
        auto entries = parseIconDirectory(*group, 14);
        if (const DirEntry* best = nearestEntry(entries, size))
            entryData = resources.byResourceId(kResourceIcon, best->where);
    } else if (le16(head->data()) == 0 && le16(head->data() + 2) == 1 && index == 0) {
        // A .ico file holds only icon 0. The entry count is at most 65535, so this read stays
        // under about 1 MiB.
        auto directory = file.read(0, 6 + std::size_t(le16(head->data() + 4)) * 16);
        if (!directory) return {};
        auto entries = parseIconDirectory(*directory, 16);
        // The offset and size come from the file, and FileBytes::read bounds-checks both.
        if (const DirEntry* best = nearestEntry(entries, size)) entryData = file.read(best->where, best->bytes);
    }
    if (!entryData) return {};
    auto decoded = decodeIconEntry(entryData->data(), entryData->size());
    if (!decoded || decoded->isNull()) return {};
    return drawnAt(*decoded, size);
}

}  // namespace platform::hosted
