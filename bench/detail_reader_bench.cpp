// The detail reader over a hosted machine with 1,000 Uninstall entries whose
// folders exist: one thread after another, and on Qt's global thread pool as
// the list loader runs it. Prints the speed-up of the pool at the end.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/engine.h"
#include "tests/support/fixture_machine.h"

namespace {

constexpr int kEntries = 1000;

// Every entry has its folder with a program, an uninstaller and a few data
// files; every other entry reports no EstimatedSize, so its folder is walked.
void buildMachine(FixtureMachine& m) {
    std::ostringstream reg;
    for (int i = 0; i < kEntries; ++i) {
        const std::string id = std::to_string(1000 + i);
        const std::string folder = "C:\\Program Files\\Vendor" + std::to_string(i % 40) + "\\App" + id;
        const auto host = m.host(folder);
        std::filesystem::create_directories(host / "data");
        std::ofstream(host / ("app" + id + ".exe")) << std::string(4096, 'x');
        std::ofstream(host / "unins000.exe") << std::string(1024, 'u');
        for (int f = 0; f < 8; ++f) std::ofstream(host / "data" / ("part" + std::to_string(f) + ".dat")) << "data";
        std::string escaped;
        for (char c : folder) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
        reg << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App" << id << "]\n"
            << "\"DisplayName\"=\"Application " << id << "\"\n\"DisplayVersion\"=\"1." << i << "\"\n"
            << "\"Publisher\"=\"Vendor " << i % 40 << "\"\n\"InstallLocation\"=\"" << escaped << "\"\n"
            << "\"UninstallString\"=\"\\\"" << escaped << "\\\\unins000.exe\\\" /S\"\n"
            << "\"DisplayIcon\"=\"" << escaped << "\\\\app" << id << ".exe,0\"\n\"InstallDate\"=\"20240101\"\n";
        if (i % 2) reg << "\"EstimatedSize\"=dword:00000100\n";
        reg << "\n";
    }
    m.registry(reg.str());
}

std::unique_ptr<FixtureMachine> g_machine;
std::vector<SoftwareInfo> g_scanned;
std::vector<std::wstring> g_running;
double g_serialPerEntry = 0, g_poolPerEntry = 0;

void ensureMachine() {
    if (g_machine) return;
    g_machine = std::make_unique<FixtureMachine>();
    buildMachine(*g_machine);
    g_scanned = scanInstalledSoftware();
    g_running = runningProcessNames();
}

template <typename Run>
void measure(benchmark::State& state, double& perEntry, Run run) {
    ensureMachine();
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<SoftwareInfo> list = g_scanned;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        run(list);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(list.data());
    }
    perEntry = seconds / (static_cast<double>(state.iterations()) * static_cast<double>(g_scanned.size()));
    state.counters["entries"] = static_cast<double>(g_scanned.size());
    state.counters["per_entry_us"] = perEntry * 1e6;
}

void BM_LoadDetailsOneThread(benchmark::State& state) {
    measure(state, g_serialPerEntry, [](std::vector<SoftwareInfo>& list) {
        for (auto& info : list) loadDetails(info, g_running);
    });
}
BENCHMARK(BM_LoadDetailsOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadDetailsGlobalPool(benchmark::State& state) {
    measure(state, g_poolPerEntry, [](std::vector<SoftwareInfo>& list) {
        QtConcurrent::blockingMap(list, [](SoftwareInfo& info) { loadDetails(info, g_running); });
    });
    state.counters["threads"] = QThreadPool::globalInstance()->maxThreadCount();
}
BENCHMARK(BM_LoadDetailsGlobalPool)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_serialPerEntry > 0 && g_poolPerEntry > 0)
        std::printf("global pool (%d threads) speed-up over one thread: %.2fx\n",
                    QThreadPool::globalInstance()->maxThreadCount(), g_serialPerEntry / g_poolPerEntry);
    g_machine.reset();
    return 0;
}
