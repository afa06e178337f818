// System programs of the hosted machine that are programs of ours (reg.exe).
#pragma once

#include <filesystem>
#include <string>

namespace platform::hosted {

// Writes Windows\System32\<exeName> into the machine at root: a script that
// runs binary on that machine with the arguments it was given. false when it
// cannot be written.
bool installSystemTool(const std::filesystem::path& root, const std::string& exeName,
                       const std::filesystem::path& binary);

}  // namespace platform::hosted
