// The processes a started program started in turn, followed through process
// snapshots: an uninstaller that copies itself elsewhere, starts the copy and
// exits at once is not done until the copy is.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/processes.h"

class DescendantTracker {
public:
    // A process's creation time (a FILETIME), or false when it cannot be read.
    using CreationTime = std::function<bool(std::uint32_t processId, std::uint64_t* created)>;

    // Follows the descendants of the process rootId created at rootCreated
    // (0 when unknown).
    DescendantTracker(std::uint32_t rootId, std::uint64_t rootCreated);

    // Takes in one snapshot: finds the descendants started since the last one
    // and notes which have ended. A snapshot lists a process's parent by id,
    // also when that parent has ended and its id went to another process; a
    // process counts as a child only when it was created after its parent
    // and before any later holder of the parent's id.
    void update(const std::vector<platform::ProcessEntry>& snapshot, const CreationTime& creationTime);

    // Whether a descendant (not the root) still runs, as of the last update.
    bool descendantsRunning() const;

private:
    struct Known {
        std::uint32_t id;
        std::uint64_t created;
        bool running;
        std::uint64_t idReusedAt;  // creation time of a later process with the same id
    };
    std::vector<Known> known_;  // the root first
};
