// Hosted machines of several sizes for one benchmark program: each is built
// once, on first use, and made the process's current machine when a
// benchmark of its size runs.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <functional>
#include <map>
#include <memory>

#include "platform/hosted/machine.h"
#include "tests/support/fixture_machine.h"

namespace bench_support {

// The entry counts every sized benchmark runs with: a cost that grows
// linearly shows the same figure per entry at each of them.
inline constexpr int kSizes[] = {500, 2000, 8000};

class SizedMachines {
public:
    explicit SizedMachines(std::function<void(FixtureMachine&, int)> build) : build_(std::move(build)) {}

    // The machine of that many entries, current from now on.
    FixtureMachine& use(int entries) {
        auto& slot = machines_[entries];
        if (!slot) {
            slot = std::make_unique<FixtureMachine>();
            build_(*slot, entries);
        }
        ::setenv("TALVORAN_MACHINE", slot->root().c_str(), 1);
        ::setenv("TALVORAN_APP_DIR", slot->appFolder().c_str(), 1);
        platform::hosted::useMachine(slot->root());
        return *slot;
    }

    void clear() { machines_.clear(); }

private:
    std::function<void(FixtureMachine&, int)> build_;
    std::map<int, std::unique_ptr<FixtureMachine>> machines_;
};

// Applies every size to a benchmark.
inline void sizes(benchmark::internal::Benchmark* b) {
    for (int n : kSizes) b->Arg(n);
}

}  // namespace bench_support
