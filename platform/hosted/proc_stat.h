// What the host's /proc/<pid>/stat says of a process, for the hosted process
// calls.
#pragma once

#include <cstdint>
#include <optional>

namespace platform::hosted {

struct ProcStat {
    char state = 0;
    std::uint32_t parent = 0;
    std::uint32_t group = 0;
    unsigned long flags = 0;            // the kernel's PF_* bits
    unsigned long long startTicks = 0;  // since boot

    // Ended, or ended and waiting for its parent to collect it.
    bool ended() const { return state == 'Z' || state == 'X'; }
    // Ended, or ending: its memory and image may be gone already.
    bool endedOrEnding() const {
        constexpr unsigned long kExiting = 0x4;  // PF_EXITING
        return ended() || (flags & kExiting);
    }
};

// Empty when the process is gone (or its file cannot be read).
std::optional<ProcStat> readProcStat(std::uint32_t pid);

}  // namespace platform::hosted
