// Programs of ours on the hosted machine: system programs (reg.exe) and the
// product's own programs, each a wrapper script at its Windows place.
#pragma once

#include <filesystem>
#include <string>

namespace platform::hosted {

// Writes Windows\System32\<exeName> into the machine at root: a script that
// runs binary on that machine with the arguments it was given. false when it
// cannot be written.
bool installSystemTool(const std::filesystem::path& root, const std::string& exeName,
                       const std::filesystem::path& binary);

// Writes script (a host path inside the machine at root, folders made as
// needed): it runs binary on that machine with the arguments it was given,
// and names itself to it (TALVORAN_MODULE, TALVORAN_MODULE_PID), so that the
// program's own module path is the script's Windows path. false when it
// cannot be written.
bool installProgram(const std::filesystem::path& root, const std::filesystem::path& script,
                    const std::filesystem::path& binary);

}  // namespace platform::hosted
