/*
 * Builds the fixed command texts of the deferred folder removal. powerShellArguments encodes
 * powerShellScript, which quotes cmdArguments inside it. None of them holds path text, only the
 * names of environment variables.
 */
#include "platform/deferred_removal.h"

#include <cstdint>

namespace platform::deferred_removal {
namespace {

std::wstring base64OfUtf16Le(const std::wstring& text) {
    std::string bytes;
    for (wchar_t c : text) {
        // Each wchar_t is taken as one UTF-16 unit and written low byte first, the UTF-16LE order
        // that -EncodedCommand expects.
        const auto unit = static_cast<std::uint16_t>(c);
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::wstring out;
    // Three bytes become four digits, and a last group of one or two bytes is padded with two or
    // one '='. For example, 4 bytes give 8 characters ending in "==".
    for (size_t i = 0; i < bytes.size(); i += 3) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
        out += static_cast<wchar_t>(digits[(v >> 18) & 63]);
        out += static_cast<wchar_t>(digits[(v >> 12) & 63]);
        out += i + 1 < bytes.size() ? static_cast<wchar_t>(digits[(v >> 6) & 63]) : L'=';
        out += i + 2 < bytes.size() ? static_cast<wchar_t>(digits[v & 63]) : L'=';
    }
    return out;
}

}  // namespace

std::wstring cmdArguments() {
    // /s: the outer pair of quotes after /c goes, the rest stays as written.
    return std::wstring(L"/d /s /v:on /c \"rmdir /s /q \"!") + kFolderVariable + L"!\"\"";
}

// If the process-id variable does not parse as an integer, the wait is skipped and the folder is
// removed at once. SilentlyContinue keeps errors from stopping the script.
std::wstring powerShellScript() {
    // cmdArguments() holds no single quote, so it stands as a literal here.
    return std::wstring(L"$ErrorActionPreference = 'SilentlyContinue'\n"
                        L"$id = 0\n"
                        L"if ([int]::TryParse($env:") +
           kProcessIdVariable +
           L", [ref]$id)) { Wait-Process -Id $id }\n"
           L"$start = New-Object System.Diagnostics.ProcessStartInfo\n"
           L"$start.FileName = $env:" +
           kCmdVariable +
           L"\n"
           L"$start.Arguments = '" +
           cmdArguments() +
           L"'\n"
           L"$start.UseShellExecute = $false\n"
           L"$start.CreateNoWindow = $true\n"
           L"$start.WorkingDirectory = [Environment]::SystemDirectory\n"
           L"[System.Diagnostics.Process]::Start($start).WaitForExit()\n";
}

std::wstring powerShellArguments() {
    return L"-NoProfile -NonInteractive -WindowStyle Hidden -EncodedCommand " + base64OfUtf16Le(powerShellScript());
}

}  // namespace platform::deferred_removal
