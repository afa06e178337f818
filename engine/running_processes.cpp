#include "engine/running_processes.h"

#include "engine/path_text.h"
#include "platform/processes.h"

std::vector<std::wstring> runningProcessNames() {
    std::vector<platform::ProcessEntry> processes;
    std::vector<std::wstring> names;
    if (!platform::processSnapshot(&processes)) return names;
    names.reserve(processes.size());
    for (const auto& process : processes) {
        std::wstring name = process.exeFile;
        auto dot = name.rfind(L'.');
        if (dot != std::wstring::npos) name.resize(dot);
        names.push_back(asciiLower(std::move(name)));
    }
    return names;
}
