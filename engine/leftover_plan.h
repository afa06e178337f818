// What goes when programs leave: one plan of the leftover paths to show for a
// set of leaving entries, made by the same rules when the user is asked and
// again when the deletion runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/other_programs.h"
#include "engine/software_info.h"

// Why the leaving entries' leftovers are offered.
enum class LeftoverBasis {
    // The entries are leftovers, or their programs were just uninstalled: an
    // entry any of whose folders still holds a program (holdsProgram), or
    // whose program is back (its key records it and it is not a leftover any
    // more) when the deletion runs, loses nothing.
    Stale,
    // The user asked to remove the entry whatever its state (强制删除此条目).
    Forced,
};

struct LeftoverPlan {
    LeftoverBasis basis = LeftoverBasis::Stale;
    // The leaving entries, as the flow showed them (copies: the list may be
    // rebuilt while the plan is held).
    std::vector<SoftwareInfo> leaving;
    // Each leaving entry's leftover paths that no entry before it holds, in
    // the order of leaving.
    std::vector<std::vector<std::string>> pathsOf;
    // Every path to show and delete, each once, in order.
    std::vector<std::string> paths;
};

// The leftovers of the leaving entries (residualCandidates of each, forced),
// judged together against what the machine holds besides them now
// (otherPrograms, read once for the whole plan); list: the window's entries.
// progress, when given, is told after each entry how many are done; when it
// answers false the plan stops there, holding the entries done so far.
LeftoverPlan planLeftovers(const std::vector<SoftwareInfo>& leaving, const std::vector<SoftwareInfo>& list,
                           LeftoverBasis basis, const std::function<bool(size_t done)>& progress = {});

// The same against what the machine holds besides the leaving entries, read
// already (otherPrograms with every leaving entry left out).
LeftoverPlan planLeftovers(const std::vector<SoftwareInfo>& leaving, const OtherPrograms& others, LeftoverBasis basis,
                           const std::function<bool(size_t done)>& progress = {});
