/*
 * Follows a root process and every descendant found in successive snapshots, telling processes
 * apart by id and creation time together, so a reused id is never taken for the same process. Each
 * update first marks which known processes are still listed with their recorded creation time,
 * then adds snapshot entries whose parent is known and whose creation falls between that parent's
 * creation and any later reuse of its id.
 */
#include "engine/descendant_tracker.h"

#include <algorithm>
#include <limits>
#include <map>

namespace {

// Stands for a creation time that could not be read and for an id not reused yet; as the largest
// value it lets "time < idReusedAt" hold for every real time.
constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

}  // namespace

// The root starts as not running until an update finds it.
DescendantTracker::DescendantTracker(std::uint32_t rootId, std::uint64_t rootCreated)
    : known_{{rootId, rootCreated, false, kNever}} {}

void DescendantTracker::update(const std::vector<platform::ProcessEntry>& snapshot, const CreationTime& creationTime) {
    // Creation times are read once per process and snapshot; a process that
    // ended meanwhile has none and is left out.
    std::map<std::uint32_t, std::uint64_t> created;
    auto createdOf = [&](std::uint32_t id) -> std::uint64_t {
        auto hit = created.find(id);
        if (hit != created.end()) return hit->second;
        std::uint64_t time = 0;
        if (!creationTime(id, &time)) time = kNever;
        return created[id] = time;
    };
    std::map<std::uint32_t, const platform::ProcessEntry*> byId;
    for (const auto& entry : snapshot) byId[entry.processId] = &entry;

    // Which known processes still run, and which ids went to a newer process.
    for (Known& k : known_) {
        const bool listed = byId.count(k.id) != 0;
        const std::uint64_t now = listed ? createdOf(k.id) : kNever;
        // With rootCreated 0 (unknown) and the snapshot reading, say, time T for that id, the root
        // counts as not running and its id as reused at T, so only children created before T are
        // taken.
        k.running = listed && now == k.created;
        if (listed && now != k.created && now != kNever) k.idReusedAt = std::min(k.idReusedAt, now);
    }

    // New children of known processes, and their children in turn.
    for (bool found = true; found;) {
        found = false;
        for (const auto& entry : snapshot) {
            const bool isKnown = std::any_of(known_.begin(), known_.end(), [&](const Known& k) {
                return k.id == entry.processId && k.created == createdOf(entry.processId);
            });
            // An entry naming itself as its parent is skipped so it cannot become its own child.
            if (isKnown || entry.processId == entry.parentProcessId) continue;
            const std::uint64_t time = createdOf(entry.processId);
            if (time == kNever) continue;
            const bool child = std::any_of(known_.begin(), known_.end(), [&](const Known& k) {
                return k.id == entry.parentProcessId && time >= k.created && time < k.idReusedAt;
            });
            if (!child) continue;
            known_.push_back({entry.processId, time, true, kNever});
            found = true;
        }
    }
}

bool DescendantTracker::descendantsRunning() const {
    // begin() + 1 skips the root, which the constructor always places first.
    return std::any_of(known_.begin() + 1, known_.end(), [](const Known& k) { return k.running; });
}
