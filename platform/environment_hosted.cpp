/*
 * Answers the environment questions on the hosted machine from its Windows environment, with names
 * looked up without case. expandEnvironmentStrings walks the text from one percent sign to the
 * next. The folders fall back to a standard machine's paths when their variable is absent.
 */
#include "platform/environment.h"

#include "platform/hosted/case_fold.h"
#include "platform/hosted/machine.h"

namespace platform {

std::optional<std::wstring> expandEnvironmentStrings(const std::wstring& src) {
    const auto env = hosted::windowsEnvironment();
    std::wstring out;
    size_t i = 0;
    while (i < src.size()) {
        size_t open = src.find(L'%', i);
        if (open == std::wstring::npos) {
            out.append(src, i, std::wstring::npos);
            break;
        }
        out.append(src, i, open - i);
        // Percent signs pair from the left: in "%A%B%" with A defined, A is replaced and "B%"
        // follows as an unclosed rest.
        size_t close = src.find(L'%', open + 1);
        if (close == std::wstring::npos) {
            out.append(src, open, std::wstring::npos);
            break;
        }
        std::wstring name = src.substr(open + 1, close - open - 1);
        const std::wstring* value = nullptr;
        // Every entry is checked, so the last match wins; "%%" has an empty name, never matches
        // and stays "%%".
        for (const auto& entry : env)
            if (!name.empty() && hosted::equalsNoCase(entry.first, name)) value = &entry.second;
        if (value) {
            out += *value;
        } else {
            // An undefined reference stays as written, both percent signs with it.
            out.append(src, open, close - open + 1);
        }
        // Scanning resumes after the closing sign, so a value's own percent signs are never
        // expanded again.
        i = close + 1;
    }
    return out;
}

std::wstring systemDirectory() {
    auto root = windowsDirectory();
    // Only a SystemRoot set to an empty value makes this empty, because windowsDirectory otherwise
    // falls back to "C:\Windows".
    return root.empty() ? root : root + L"\\system32";
}

std::wstring windowsDirectory() {
    for (const auto& [name, value] : hosted::windowsEnvironment())
        if (hosted::equalsNoCase(name, L"SystemRoot")) return value;
    return L"C:\\Windows";
}

std::wstring commonAppDataFolder() {
    for (const auto& [name, value] : hosted::windowsEnvironment())
        if (hosted::equalsNoCase(name, L"ProgramData")) return value;
    return L"C:\\ProgramData";
}

}  // namespace platform
