// Leftovers on a machine of several hundred programs: the plan the leftover
// check makes for every leftover entry at once (600 programs, 60 of them
// leftovers), and the deletion of that plan (一键清理全部), which reads the
// machine afresh once and makes the plan again. Each should take well under a
// second. Beside them, the content check of a recorded folder, which stops at
// its first program file.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <set>
#include <sstream>

#include "engine/engine.h"
#include "tests/support/fixture_machine.h"

namespace {

constexpr int kPrograms = 600;
constexpr int kEveryStale = 10;  // one program in ten is a leftover entry
const std::string kRoaming = "C:\\Users\\User\\AppData\\Roaming";
const std::string kLocal = "C:\\Users\\User\\AppData\\Local";
const char* const kUninstall = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::string vendorOf(int n) { return "Vendor " + std::to_string(n % 40); }
std::string staleName(int n) { return "Stale Product " + std::to_string(n); }

// A leftover entry's files: its recorded folder with data, its data folders,
// and its own child in the vendor folder it shares with live programs.
void leaveFiles(FixtureMachine& m, int n) {
    const std::string name = staleName(n);
    for (int f = 0; f < 20; ++f) m.file("D:\\Apps\\" + name + "\\data" + std::to_string(f) + ".dat", "x");
    m.file(kRoaming + "\\" + name + "\\settings.ini", "x").file(kLocal + "\\" + name + "\\cache.bin", "x");
    m.file(kRoaming + "\\" + vendorOf(n) + "\\" + name + "\\state.json", "x");
}

void buildMachine(FixtureMachine& m) {
    m.setting("drives", "D", "fixed");
    std::ostringstream reg;
    for (int n = 0; n < kPrograms; ++n) {
        const bool stale = n % kEveryStale == 0;
        const std::string name = stale ? staleName(n) : "Live Product " + std::to_string(n);
        const std::string folder = stale ? "D:\\\\Apps\\\\" + name : "C:\\\\Program Files\\\\" + vendorOf(n) + "\\\\" + name;
        reg << "[" << kUninstall << "Product" << n << "]\n\"DisplayName\"=\"" << name << "\"\n\"Publisher\"=\""
            << vendorOf(n) << "\"\n\"InstallLocation\"=\"" << folder << "\"\n\"UninstallString\"=\"\\\"" << folder
            << "\\\\unins000.exe\\\"\"\n\n";
        if (stale) {
            leaveFiles(m, n);
        } else {
            const std::string live = "C:\\Program Files\\" + vendorOf(n) + "\\" + name;
            m.file(live + "\\program.exe", "MZ").file(live + "\\unins000.exe", "MZ");
            m.file(kRoaming + "\\" + vendorOf(n) + "\\" + name + "\\settings.ini", "x");
        }
    }
    m.registry(reg.str());
}

struct LeftoverMachine {
    FixtureMachine m;
    std::vector<SoftwareInfo> list;
    std::vector<SoftwareInfo> stale;

    LeftoverMachine() {
        buildMachine(m);
        list = scanInstalledSoftware();
        for (SoftwareInfo& info : list) loadDetails(info, {});
        for (const SoftwareInfo& info : list)
            if (info.isOrphaned) stale.push_back(info);
    }
};

LeftoverMachine& machine() {
    static LeftoverMachine* shared = new LeftoverMachine;
    return *shared;
}

void BM_PlanForEveryLeftoverEntry(benchmark::State& state) {
    LeftoverMachine& lm = machine();
    size_t paths = 0;
    for (auto _ : state) {
        const LeftoverPlan plan = planLeftovers(lm.stale, lm.list, LeftoverBasis::Stale);
        paths = plan.paths.size();
        benchmark::DoNotOptimize(plan.paths.data());
    }
    state.counters["leftover_entries"] = static_cast<double>(lm.stale.size());
    state.counters["paths"] = static_cast<double>(paths);
}
BENCHMARK(BM_PlanForEveryLeftoverEntry)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the plan reads of the machine once: every other entry, Windows
// Installer's records, the running programs, the user's folders.
void BM_ReadOtherPrograms(benchmark::State& state) {
    LeftoverMachine& lm = machine();
    std::set<std::string> leaving;
    for (const SoftwareInfo& info : lm.stale) leaving.insert(info.orgPath);
    for (auto _ : state) benchmark::DoNotOptimize(otherPrograms(lm.list, leaving).names.data());
}
BENCHMARK(BM_ReadOtherPrograms)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeleteThePlan(benchmark::State& state) {
    LeftoverMachine& lm = machine();
    for (auto _ : state) {
        state.PauseTiming();
        for (int n = 0; n < kPrograms; n += kEveryStale) leaveFiles(lm.m, n);
        const LeftoverPlan plan = planLeftovers(lm.stale, lm.list, LeftoverBasis::Stale);
        state.ResumeTiming();
        const PathDeletionReport report = deleteLeftovers(plan, lm.list);
        if (report.deleted() != static_cast<int>(plan.paths.size())) state.SkipWithError("a path did not go");
    }
}
BENCHMARK(BM_DeleteThePlan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A recorded folder of 20,000 files: with a program file first, the check
// stops there; without one, it reads them all.
void BM_HoldsProgram(benchmark::State& state) {
    FixtureMachine m;
    const bool withProgram = state.range(0) == 1;
    for (int f = 0; f < 20000; ++f) m.file("D:\\Big\\sub" + std::to_string(f % 50) + "\\f" + std::to_string(f) + ".dat");
    if (withProgram) m.file("D:\\Big\\a.exe", "MZ");
    for (auto _ : state) benchmark::DoNotOptimize(holdsProgram("D:\\Big"));
}
BENCHMARK(BM_HoldsProgram)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
