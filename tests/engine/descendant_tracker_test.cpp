// Following what a started program started, through snapshots that name
// parents by id only.
#include <gtest/gtest.h>

#include <map>

#include "engine/engine.h"

namespace {

struct Process {
    std::uint32_t id;
    std::uint32_t parent;
    std::uint64_t created;  // 0: cannot be read
};

// Feeds the tracker one snapshot and answers whether descendants still run.
bool runningAfter(DescendantTracker& tracker, const std::vector<Process>& processes) {
    std::vector<platform::ProcessEntry> snapshot;
    std::map<std::uint32_t, std::uint64_t> created;
    for (const auto& p : processes) {
        snapshot.push_back({p.id, p.parent, L"x.exe"});
        created[p.id] = p.created;
    }
    tracker.update(snapshot, [&](std::uint32_t id, std::uint64_t* time) {
        *time = created[id];
        return *time != 0;
    });
    return tracker.descendantsRunning();
}

}  // namespace

TEST(DescendantTracker, FollowsChildrenAndTheirChildrenAfterTheirParentsEnded) {
    // The root (id 100, created at 10) has ended before the first look.
    DescendantTracker tracker(100, 10);
    EXPECT_TRUE(runningAfter(tracker, {{4, 0, 1}, {200, 100, 12}}));
    // The copy starts another and ends; the snapshot still names it as parent.
    EXPECT_TRUE(runningAfter(tracker, {{4, 0, 1}, {300, 200, 15}}));
    EXPECT_TRUE(runningAfter(tracker, {{300, 200, 15}, {400, 300, 16}}));
    EXPECT_TRUE(runningAfter(tracker, {{400, 300, 16}}));
    EXPECT_FALSE(runningAfter(tracker, {{4, 0, 1}}));
}

TEST(DescendantTracker, ReusedIdsAndUnreadableProcessesAreNoDescendants) {
    struct Case {
        const char* what;
        std::vector<Process> snapshot;
    } cases[] = {
        {"nothing started", {{4, 0, 1}, {101, 99, 20}}},
        {"created before the root: its parent was another process with that id", {{150, 100, 5}}},
        {"a newer process holds the root's id and started it", {{100, 7, 30}, {150, 100, 31}}},
        {"its creation time cannot be read", {{150, 100, 0}}},
        {"a process naming itself its parent", {{100, 100, 12}}},
    };
    for (const auto& c : cases) {
        DescendantTracker tracker(100, 10);
        EXPECT_FALSE(runningAfter(tracker, c.snapshot)) << c.what;
    }
    // Once a newer process was seen holding the id, a process created after it is not the root's.
    DescendantTracker tracker(100, 10);
    EXPECT_TRUE(runningAfter(tracker, {{100, 7, 30}, {150, 100, 20}}));
    EXPECT_TRUE(runningAfter(tracker, {{150, 100, 20}, {160, 100, 40}}));
    EXPECT_FALSE(runningAfter(tracker, {{160, 100, 40}}));
}
