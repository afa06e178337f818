/*
 * Converts between UTF-8, wchar_t strings (joined or split surrogate pairs depending on whether
 * wchar_t has 16 or 32 bits) and UTF-16LE byte vectors. decodeUtf8 and encodeUtf8 reject malformed
 * input. Encoding runs through utf8Length and writeUtf8, which share one code-point walker, so the
 * exact size is known before any byte is written. widen and narrow turn failure into an empty
 * string, and the UTF-16LE pair keeps lone surrogates as plain units.
 */
#include "platform/hosted/utf.h"

#include <type_traits>

namespace platform::hosted {

std::optional<std::wstring> decodeUtf8(std::string_view s) {
    std::wstring out(s.size(), L'\0');
    size_t ascii = 0;
    // The ASCII prefix is copied in place into the presized buffer, and all-ASCII input returns at
    // once. No sequence yields more units than bytes, so the buffer is then cut to the prefix and
    // grown by push_back.
    while (ascii < s.size() && static_cast<unsigned char>(s[ascii]) < 0x80) {
        out[ascii] = static_cast<wchar_t>(s[ascii]);
        ++ascii;
    }
    if (ascii == s.size()) return out;
    out.resize(ascii);
    size_t i = ascii;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int extra;
        if (b < 0x80) {
            cp = b;
            extra = 0;
        } else if (b >= 0xC2 && b <= 0xDF) {
            cp = b & 0x1F;
            extra = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            cp = b & 0x0F;
            extra = 2;
        } else if (b >= 0xF0 && b <= 0xF4) {
            cp = b & 0x07;
            extra = 3;
        } else {
            return std::nullopt;
        }
        // All continuation bytes must lie inside s. E2 82 at the end (i = size - 2, extra = 2)
        // gives i + 2 >= size and fails.
        if (i + static_cast<size_t>(extra) >= s.size() && extra > 0) return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Rejects overlong three- and four-byte forms, and values past U+10FFFF. For example, E0
        // 80 80 decodes to 0, which is below 0x800.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return std::nullopt;
        // Surrogates encoded directly, such as ED A0 80 for U+D800, are rejected.
        if (cp >= 0xD800 && cp <= 0xDFFF) return std::nullopt;
        if constexpr (sizeof(wchar_t) == 2) {
            if (cp >= 0x10000) {
                // U+1F600: 0x1F600 - 0x10000 = 0xF600, so the high unit is D800 + 0x3D = D83D and
                // the low unit is DC00 + 0x200 = DE00.
                cp -= 0x10000;
                out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
                out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
            } else {
                out.push_back(static_cast<wchar_t>(cp));
            }
        } else {
            out.push_back(static_cast<wchar_t>(cp));
        }
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

namespace {

// Visits the code points of w (a surrogate pair joined where wchar_t has 16
// bits); false at a lone surrogate or a value past U+10FFFF.
template <typename Visit>
bool forEachCodePoint(std::wstring_view w, Visit visit) {
    for (size_t i = 0; i < w.size(); ++i) {
        // The cast goes through unsigned wchar_t so that a signed wchar_t above 0x7FFF is not
        // sign-extended.
        auto cp = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(w[i]));
        if constexpr (sizeof(wchar_t) == 2) {
            // A high surrogate not followed by a low one stays alone and fails the check below.
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < w.size()) {
                auto lo = static_cast<char32_t>(static_cast<unsigned short>(w[i + 1]));
                if (lo >= 0xDC00 && lo <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    ++i;
                }
            }
        }
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        visit(cp);
    }
    return true;
}

}  // namespace

long long utf8Length(std::wstring_view w) {
    long long bytes = 0;
    const bool valid =
        forEachCodePoint(w, [&](char32_t cp) { bytes += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; });
    return valid ? bytes : -1;
}

void writeUtf8(std::wstring_view w, char* out) {
    // The walker's result is ignored. encodeUtf8 calls this only after utf8Length accepted w, so
    // exactly that many bytes are written there.
    forEachCodePoint(w, [&](char32_t cp) {
        if (cp < 0x80) {
            *out++ = static_cast<char>(cp);
        } else if (cp < 0x800) {
            *out++ = static_cast<char>(0xC0 | (cp >> 6));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            *out++ = static_cast<char>(0xE0 | (cp >> 12));
            *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *out++ = static_cast<char>(0xF0 | (cp >> 18));
            *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        }
    });
}

std::optional<std::string> encodeUtf8(std::wstring_view w) {
    const long long length = utf8Length(w);
    if (length < 0) return std::nullopt;
    std::string out(static_cast<size_t>(length), '\0');
    writeUtf8(w, out.data());
    return out;
}

std::wstring widen(std::string_view s) { return decodeUtf8(s).value_or(std::wstring()); }

std::string narrow(std::wstring_view w) { return encodeUtf8(w).value_or(std::string()); }

std::vector<std::uint8_t> toUtf16Le(std::wstring_view w) {
    std::vector<std::uint8_t> out;
    out.reserve(w.size() * 2);
    auto put = [&out](char32_t u) {
        out.push_back(static_cast<std::uint8_t>(u & 0xFF));
        out.push_back(static_cast<std::uint8_t>((u >> 8) & 0xFF));
    };
    for (wchar_t c : w) {
        auto cp = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(c));
        // Only reachable where wchar_t has 32 bits: such code points are split into a surrogate
        // pair. With 16-bit units, existing pairs pass through unit by unit.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

std::wstring fromUtf16Le(const std::vector<std::uint8_t>& bytes) {
    std::wstring out;
    out.reserve(bytes.size() / 2 + 1);
    size_t units = bytes.size() / 2;
    for (size_t i = 0; i < units; ++i) {
        // The low byte comes first, so 41 00 gives U+0041.
        char32_t u = bytes[2 * i] | (bytes[2 * i + 1] << 8);
        if constexpr (sizeof(wchar_t) == 4) {
            // Pairs are joined only where wchar_t has 32 bits. Elsewhere both units are copied as
            // they are, and unpaired surrogates are kept in either case.
            if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
                char32_t lo = bytes[2 * i + 2] | (bytes[2 * i + 3] << 8);
                if (lo >= 0xDC00 && lo <= 0xDFFF) {
                    u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                    ++i;
                }
            }
        }
        out.push_back(static_cast<wchar_t>(u));
    }
    // An odd trailing byte becomes a unit of its own: 41 00 42 gives "A" followed by the unit
    // 0x42.
    if (bytes.size() % 2) out.push_back(static_cast<wchar_t>(bytes.back()));
    return out;
}

}  // namespace platform::hosted
