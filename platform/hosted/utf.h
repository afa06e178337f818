// Strict UTF-8, UTF-16LE and wchar_t (UTF-32 on Linux) conversions of the hosted backend.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::hosted {

// nullopt on any invalid sequence (overlong forms, surrogates, values past U+10FFFF).
std::optional<std::wstring> decodeUtf8(std::string_view s);
std::optional<std::string> encodeUtf8(std::wstring_view w);
// encodeUtf8 in two steps, without a string of its own: the length of w in
// UTF-8 (-1 where encodeUtf8 fails), then the bytes written at out, which has
// room for that length.
long long utf8Length(std::wstring_view w);
void writeUtf8(std::wstring_view w, char* out);

// Lenient forms for names of the hosted machine's own files: invalid input gives "".
std::wstring widen(std::string_view s);
std::string narrow(std::wstring_view w);

// Registry string data is stored as on Windows, UTF-16LE bytes. Decoding keeps
// unpaired surrogates as single units so that no byte is lost; an odd last
// byte becomes a unit of its own.
std::vector<std::uint8_t> toUtf16Le(std::wstring_view w);
std::wstring fromUtf16Le(const std::vector<std::uint8_t>& bytes);

}  // namespace platform::hosted
