// UTF-8 / wide-character conversion at the level of the Windows calls.
#pragma once

#include <string>

namespace platform {

// MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, src, -1, dst, dstUnits):
// converts the NUL-terminated UTF-8 text src. With dstUnits 0 it answers the
// units needed including the terminating NUL; otherwise the units written.
// Invalid UTF-8 or a buffer that is too small answers 0.
int multiByteToWideChar(const char* src, wchar_t* dst, int dstUnits);

// WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, src, -1, dst, dstBytes,
// nullptr, nullptr): the reverse; an unpaired surrogate (or, where wchar_t is
// 32 bits, a value that is no Unicode scalar) answers 0.
int wideCharToMultiByte(const wchar_t* src, char* dst, int dstBytes);

inline constexpr int kCstrLessThan = 1;     // CSTR_LESS_THAN
inline constexpr int kCstrEqual = 2;        // CSTR_EQUAL
inline constexpr int kCstrGreaterThan = 3;  // CSTR_GREATER_THAN

// CompareStringOrdinal(a, -1, b, -1, ignoreCase): the texts unit by unit; with
// ignoreCase each unit by its upper-case form, as Windows compares file names.
int compareStringOrdinal(const std::wstring& a, const std::wstring& b, bool ignoreCase);

}  // namespace platform
