/*
 * Writes small shell scripts into a hosted machine's folder tree, each of which starts a host
 * binary with the machine root and the script's own path in its environment. installSystemTool
 * only picks the System32 place and hands off to installProgram, which makes the folders, writes
 * the script and then sets its permission bits.
 */
#include "platform/hosted/system_tools.h"

#include <fstream>

namespace platform::hosted {
namespace {

// Wraps s in single quotes and turns each embedded quote into '\'' (close, escaped quote, reopen),
// so it's becomes 'it'\''s' and paths with spaces or quotes pass through sh unchanged.
std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

bool installSystemTool(const std::filesystem::path& root, const std::string& exeName,
                       const std::filesystem::path& binary) {
    return installProgram(root, root / "drives" / "C" / "Windows" / "System32" / exeName, binary);
}

bool installProgram(const std::filesystem::path& root, const std::filesystem::path& script,
                    const std::filesystem::path& binary) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(script.parent_path(), ec);
    {
        // exec keeps the process id, which tells the program that it is the
        // process the script named itself to.
        std::ofstream out(script, std::ios::binary | std::ios::trunc);
        out << "#!/bin/sh\n"
            << "TALVORAN_MACHINE=" << shellQuoted(root.string())
            << " TALVORAN_MODULE=\"$0\" TALVORAN_MODULE_PID=$$ exec " << shellQuoted(binary.string()) << " \"$@\"\n";
        if (!out) return false;
    }
    // 0755 (rwxr-xr-x): the script must be executable; ec reports only this call's result.
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec,
                    ec);
    return !ec;
}

}  // namespace platform::hosted
