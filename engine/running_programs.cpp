#include "engine/running_programs.h"

#include <unordered_set>

#include "engine/ascii_case.h"
#include "engine/text_conversion.h"
#include "platform/processes.h"

std::vector<std::string> runningProgramPaths() {
    std::vector<platform::ProcessEntry> snapshot;
    if (!platform::processSnapshot(&snapshot)) return {};
    std::vector<std::string> paths;
    std::unordered_set<std::wstring> seen;
    for (const auto& process : snapshot) {
        // A process that ended since the snapshot, or one this user may not
        // query (Windows' own), has no path to give.
        std::wstring path;
        if (platform::processImagePath(process.processId, &path) != 0 || path.empty()) continue;
        if (!seen.insert(asciiLower(path)).second) continue;
        std::string text = wideToUtf8(path);
        if (!text.empty()) paths.push_back(std::move(text));
    }
    return paths;
}
