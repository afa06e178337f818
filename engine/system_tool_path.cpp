/*
 * Joins the system directory and a program name.
 */
#include "engine/system_tool_path.h"

#include "platform/environment.h"

std::wstring systemToolPath(const wchar_t* programName) {
    constexpr size_t kMaxPath = 260;
    std::wstring dir = platform::systemDirectory();
    // When the directory is empty, or 260 characters or longer, the fixed path is used instead.
    if (dir.empty() || dir.size() > kMaxPath - 1) dir = L"C:\\Windows\\System32";
    if (!dir.empty() && dir.back() != L'\\') dir += L'\\';
    return dir + (programName ? programName : L"");
}
