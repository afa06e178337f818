// System Restore of the hosted machine: [system-restore] in machine.ini says
// whether it is there and how it answers, and every call that reaches it is
// journaled in restore-points.log (see platform/README.md).
#include "platform/system_restore.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/hosted/machine.h"
#include "platform/hosted/utf.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

fs::path journalPath() { return hosted::machineRoot() / "restore-points.log"; }

// The highest sequence number the machine has handed out so far.
std::int64_t lastSequenceNumber() {
    std::ifstream in(journalPath(), std::ios::binary);
    std::int64_t last = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string event;
        std::int64_t number = 0;
        if (fields >> event >> number && event == "begin" && number > last) last = number;
    }
    return last;
}

// One line per field set; the description last, with its line breaks, tabs and
// backslashes escaped so that it stays on its line.
std::string journalText(const std::wstring& description) {
    std::string out;
    for (char c : hosted::narrow(description)) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out;
}

// The description as the request's field holds it: at most
// kRestoreDescriptionUnits - 1 UTF-16 units, a character outside the Basic
// Multilingual Plane (one wchar_t here) counting two, never cut in half.
std::wstring fieldText(const std::wstring& description) {
    std::size_t units = 0, kept = 0;
    for (wchar_t c : description) {
        units += static_cast<std::uint32_t>(c) > 0xFFFF ? 2 : 1;
        if (units > kRestoreDescriptionUnits - 1) break;
        ++kept;
    }
    return description.substr(0, kept);
}

// The nStatus the machine answers: a decimal DWORD; anything else reads as 0.
std::uint32_t configuredStatus(const std::string& text) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value > 0xFFFFFFFFull) return 0;
    return static_cast<std::uint32_t>(value);
}

}  // namespace

RestorePointAnswer setRestorePoint(std::uint32_t eventType, std::uint32_t restorePointType,
                                   std::int64_t sequenceNumber, const std::wstring& description) {
    RestorePointAnswer answer;
    const auto config = hosted::machineConfig();
    const std::string dll = config->value("system-restore", "dll", "present");
    if (dll == "missing") return answer;
    if (dll == "no-entry-point") {
        answer.call = RestoreCall::EntryPointMissing;
        return answer;
    }
    answer.call = RestoreCall::Made;
    answer.status = configuredStatus(config->value("system-restore", "status", "0"));
    answer.returned = config->flag("system-restore", "returns", answer.status == 0);
    if (eventType == kBeginSystemChange && answer.status == 0) answer.sequenceNumber = lastSequenceNumber() + 1;
    if (eventType == kEndSystemChange) answer.sequenceNumber = sequenceNumber;

    std::ofstream journal(journalPath(), std::ios::binary | std::ios::app);
    journal << (eventType == kBeginSystemChange ? "begin" : eventType == kEndSystemChange ? "end" : "event")
            << '\t' << (eventType == kBeginSystemChange ? answer.sequenceNumber : sequenceNumber) << '\t'
            << answer.status << '\t' << restorePointType << '\t'
            << journalText(fieldText(description)) << '\n';
    return answer;
}

}  // namespace platform
