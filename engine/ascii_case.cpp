/*
 * One template lowers A to Z in narrow and wide strings, working on the moved-in copy.
 */
#include "engine/ascii_case.h"

namespace {

template <typename Text>
Text lowered(Text s) {
    // Adding 32 maps only 'A'..'Z' to 'a'..'z', so UTF-8 bytes and other wide characters stay as
    // they are.
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<typename Text::value_type>(c + 32);
    return s;
}

}  // namespace

std::string asciiLower(std::string s) { return lowered(std::move(s)); }
std::wstring asciiLower(std::wstring s) { return lowered(std::move(s)); }
