#include "platform/hosted/system_tools.h"

#include <fstream>

namespace platform::hosted {
namespace {

std::string shellQuoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

bool installSystemTool(const std::filesystem::path& root, const std::string& exeName,
                       const std::filesystem::path& binary) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path dir = root / "drives" / "C" / "Windows" / "System32";
    fs::create_directories(dir, ec);
    fs::path script = dir / exeName;
    {
        std::ofstream out(script, std::ios::binary | std::ios::trunc);
        out << "#!/bin/sh\n"
            << "TALVORAN_MACHINE=" << shellQuoted(root.string()) << " exec " << shellQuoted(binary.string())
            << " \"$@\"\n";
        if (!out) return false;
    }
    fs::permissions(script, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec,
                    ec);
    return !ec;
}

}  // namespace platform::hosted
