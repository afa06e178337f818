/*
 * Splits a Windows parameter string into arguments by the rules the header states. It makes one
 * pass from left to right and tracks whether a quoted part is open.
 */
#include "platform/hosted/command_args.h"

namespace platform::hosted {

std::vector<std::wstring> splitWindowsArguments(const std::wstring& p) {
    std::vector<std::wstring> args;
    size_t i = 0;
    const size_t n = p.size();
    while (true) {
        while (i < n && (p[i] == L' ' || p[i] == L'\t')) ++i;
        // Trailing blanks give no empty argument, and an empty string gives no arguments.
        if (i >= n) break;
        std::wstring arg;
        bool quoted = false;
        while (i < n) {
            wchar_t c = p[i];
            if (c == L'\\') {
                size_t slashes = 0;
                while (i < n && p[i] == L'\\') ++slashes, ++i;
                if (i < n && p[i] == L'"') {
                    // Three backslashes before a quote give one backslash and a literal quote. Two
                    // give one backslash, and the quote then toggles quoting on the next round.
                    arg.append(slashes / 2, L'\\');
                    if (slashes % 2) {
                        arg.push_back(L'"');
                        ++i;
                    }
                } else {
                    arg.append(slashes, L'\\');
                }
            } else if (c == L'"') {
                // Inside a quoted part, "" gives one quote and the part stays open.
                if (quoted && i + 1 < n && p[i + 1] == L'"') {
                    arg.push_back(L'"');
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else if (!quoted && (c == L' ' || c == L'\t')) {
                break;
            } else {
                arg.push_back(c);
                ++i;
            }
        }
        // A lone "" still yields an empty argument, because an argument is pushed whenever a
        // non-blank started it.
        args.push_back(std::move(arg));
    }
    return args;
}

}  // namespace platform::hosted
