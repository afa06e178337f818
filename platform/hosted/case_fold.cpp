/*
 * Folds characters to upper case for comparing names without case. It covers ASCII, Latin-1, Latin
 * Extended-A, Greek, Cyrillic and full-width Latin, and returns other characters unchanged.
 * equalsNoCase compares two strings one unit at a time through the same folding.
 */
#include "platform/hosted/case_fold.h"

namespace platform::hosted {

wchar_t foldCase(wchar_t c) {
    if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - 32);
    // Every other character below 0xE0 is returned as is, upper-case Latin-1 letters included.
    if (c < 0xE0) return c;
    // 0xF7 (the division sign) and 0xFF are excluded; 0xE9 folds to 0xC9.
    if (c <= 0xFE && c != 0xF7) return static_cast<wchar_t>(c - 32);  // Latin-1
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149) {
        // Latin Extended-A pairs: upper case first, except the run 0x139..0x148 and 0x179..0x17E.
        bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // 0x101 is odd in a normal run and folds to 0x100; 0x13A is even in an odd-upper run and
        // folds to 0x139.
        bool isLower = oddUpper ? (c % 2 == 0) : (c % 2 == 1);
        return isLower ? static_cast<wchar_t>(c - 1) : c;
    }
    // Final sigma 0x3C2 is left alone.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<wchar_t>(c - 32);  // Greek
    if (c >= 0x430 && c <= 0x44F) return static_cast<wchar_t>(c - 32);                // Cyrillic
    // This range maps down to 0x400..0x40F.
    if (c >= 0x450 && c <= 0x45F) return static_cast<wchar_t>(c - 80);
    if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<wchar_t>(c - 32);              // full-width Latin
    return c;
}

std::wstring foldCase(const std::wstring& s) {
    std::wstring out(s);
    for (auto& c : out) c = foldCase(c);
    return out;
}

bool equalsNoCase(const std::wstring& a, const std::wstring& b) {
    // Strings of different lengths never match, whatever their letters.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldCase(a[i]) != foldCase(b[i])) return false;
    return true;
}

}  // namespace platform::hosted
