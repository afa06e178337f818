// The detail reader over hosted machines of 500, 2,000 and 8,000 Uninstall
// entries whose folders exist: one thread after another, and on Qt's global
// thread pool as the list loader runs it. Its floor from the same run is a
// plain walk of the same folders (opendir, readdir and lstat on the host
// paths), on one thread and on the pool. The pool should speed the reader up
// at least 0.7x the number of cores and stay within 2x the walk's pool time.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "bench/cpu_time.h"
#include "bench/sized_machines.h"
#include "engine/engine.h"

namespace {

// Every entry has its folder with a program, an uninstaller and a few data
// files; every other entry reports no EstimatedSize, so its folder is walked.
void buildMachine(FixtureMachine& m, int entries) {
    std::ostringstream reg;
    for (int i = 0; i < entries; ++i) {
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

bench_support::SizedMachines g_machines(buildMachine);
std::vector<std::wstring> g_running;

struct Figures {
    double readerOne = 0, readerPool = 0, walkOne = 0, walkPool = 0;  // seconds per entry
    // CPU seconds per entry, every thread of the process. On a machine busy
    // with other work the pool's wall time says little; the CPU time it takes
    // beyond the same work on one thread is what its threads spent waiting on
    // each other.
    double readerPoolCpu = 0, readerOneCpu = 0;
};

std::map<int, Figures> g_figures;

// The entries of the current machine as the scan gives them, and their folders on the host.
struct Scanned {
    std::vector<SoftwareInfo> list;
    std::vector<std::string> folders;
};

Scanned scanned(int entries) {
    FixtureMachine& m = g_machines.use(entries);
    Scanned s;
    s.list = scanInstalledSoftware();
    for (int i = 0; i < entries; ++i)
        s.folders.push_back(
            m.host("C:\\Program Files\\Vendor" + std::to_string(i % 40) + "\\App" + std::to_string(1000 + i)).string());
    if (g_running.empty()) g_running = runningProcessNames();
    return s;
}

template <typename Item, typename Run>
void measure(benchmark::State& state, const std::vector<Item>& items, double& perEntry, Run run,
             double* cpuPerEntry = nullptr) {
    double seconds = 0, cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<Item> copy = items;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = bench_support::processSeconds();
        run(copy);
        cpu += bench_support::processSeconds() - cpuStart;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(copy.data());
    }
    const double entries = static_cast<double>(state.iterations()) * static_cast<double>(items.size());
    perEntry = seconds / entries;
    if (cpuPerEntry) *cpuPerEntry = cpu / entries;
    state.counters["cpu_per_entry_us"] = cpu / entries * 1e6;
    state.counters["entries"] = static_cast<double>(items.size());
    state.counters["per_entry_us"] = perEntry * 1e6;
}

// The floor: every file of the folder, its size summed, as a walk without
// Windows paths, registry or rules costs.
std::uint64_t plainWalk(const std::string& folder) {
    std::uint64_t total = 0;
    std::vector<std::string> pending{folder};
    while (!pending.empty()) {
        const std::string dir = std::move(pending.back());
        pending.pop_back();
        DIR* d = ::opendir(dir.c_str());
        if (!d) continue;
        while (const dirent* e = ::readdir(d)) {
            if (e->d_name[0] == '.' && (!e->d_name[1] || (e->d_name[1] == '.' && !e->d_name[2]))) continue;
            const std::string path = dir + "/" + e->d_name;
            struct stat st {};
            if (::lstat(path.c_str(), &st) != 0) continue;
            if (S_ISDIR(st.st_mode))
                pending.push_back(path);
            else
                total += static_cast<std::uint64_t>(st.st_size);
        }
        ::closedir(d);
    }
    return total;
}

void BM_LoadDetailsOneThread(benchmark::State& state) {
    const Scanned s = scanned(static_cast<int>(state.range(0)));
    Figures& f = g_figures[static_cast<int>(state.range(0))];
    measure(
        state, s.list, f.readerOne,
        [](std::vector<SoftwareInfo>& list) {
            for (auto& info : list) loadDetails(info, g_running);
        },
        &f.readerOneCpu);
}
BENCHMARK(BM_LoadDetailsOneThread)->Apply(bench_support::sizes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadDetailsGlobalPool(benchmark::State& state) {
    const Scanned s = scanned(static_cast<int>(state.range(0)));
    Figures& f = g_figures[static_cast<int>(state.range(0))];
    measure(
        state, s.list, f.readerPool,
        [](std::vector<SoftwareInfo>& list) {
            QtConcurrent::blockingMap(list, [](SoftwareInfo& info) { loadDetails(info, g_running); });
        },
        &f.readerPoolCpu);
    state.counters["threads"] = QThreadPool::globalInstance()->maxThreadCount();
}
BENCHMARK(BM_LoadDetailsGlobalPool)->Apply(bench_support::sizes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainWalkOneThread(benchmark::State& state) {
    const Scanned s = scanned(static_cast<int>(state.range(0)));
    measure(state, s.folders, g_figures[static_cast<int>(state.range(0))].walkOne, [](std::vector<std::string>& folders) {
        for (auto& folder : folders) benchmark::DoNotOptimize(plainWalk(folder));
    });
}
BENCHMARK(BM_PlainWalkOneThread)->Apply(bench_support::sizes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainWalkGlobalPool(benchmark::State& state) {
    const Scanned s = scanned(static_cast<int>(state.range(0)));
    measure(state, s.folders, g_figures[static_cast<int>(state.range(0))].walkPool, [](std::vector<std::string>& folders) {
        QtConcurrent::blockingMap(folders, [](std::string& folder) { benchmark::DoNotOptimize(plainWalk(folder)); });
    });
}
BENCHMARK(BM_PlainWalkGlobalPool)->Apply(bench_support::sizes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    for (const auto& [size, f] : g_figures) {
        if (f.readerOne <= 0 || f.readerPool <= 0 || f.walkOne <= 0 || f.walkPool <= 0) continue;
        std::printf("detail reader, %d entries: one thread %.1f us per entry (walk %.1f us, %.1fx); pool of %d "
                    "%.1f us (walk %.1f us, %.1fx; goal at most 2x); speed-up %.2fx (walk %.2fx; goal at least "
                    "%.1fx)\n",
                    size, f.readerOne * 1e6, f.walkOne * 1e6, f.readerOne / f.walkOne, threads, f.readerPool * 1e6,
                    f.walkPool * 1e6, f.readerPool / f.walkPool, f.readerOne / f.readerPool, f.walkOne / f.walkPool,
                    0.7 * threads);
        if (f.readerOneCpu > 0 && f.readerPoolCpu > 0)
            std::printf("detail reader, %d entries: CPU time per entry %.1f us on one thread, %.1f us on the pool "
                        "(%.2fx: the part above 1 is the threads waiting on each other)\n",
                        size, f.readerOneCpu * 1e6, f.readerPoolCpu * 1e6, f.readerPoolCpu / f.readerOneCpu);
    }
    g_machines.clear();
    return 0;
}
