/*
 * Reduces a process snapshot to lower-cased image names without extension, leaving out this
 * program's own process by id; a failed snapshot yields an empty list.
 */
#include "engine/running_processes.h"

#include "engine/path_text.h"

std::vector<std::wstring> runningProcessNames() {
    std::vector<platform::ProcessEntry> processes;
    if (!platform::processSnapshot(&processes)) return {};
    return runningProcessNames(processes, platform::currentProcessId());
}

std::vector<std::wstring> runningProcessNames(const std::vector<platform::ProcessEntry>& snapshot,
                                              std::uint32_t ownProcessId) {
    std::vector<std::wstring> names;
    names.reserve(snapshot.size());
    for (const auto& process : snapshot) {
        if (process.processId == ownProcessId) continue;
        std::wstring name = process.exeFile;
        // Cuts at the last dot only: setup.x64.exe gives setup.x64.
        auto dot = name.rfind(L'.');
        if (dot != std::wstring::npos) name.resize(dot);
        names.push_back(asciiLower(std::move(name)));
    }
    return names;
}
