// The registry scan over hosted machines of 500, 2,000 and 8,000 Uninstall
// entries, and its floor from the same run: reading the same values straight
// from the parsed hives in memory. The scan should stay within 3x its floor.
// Beside it, what the deletion guard reads afresh each time a leftover list
// is made (the folder and publisher values of every entry), which should stay
// a small part of the scan, and the whole guard with its paths resolved; and
// the read of Windows Installer's records of 100,000 components, which a
// deletion makes once.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "bench/cpu_time.h"
#include "bench/sized_machines.h"
#include "engine/engine.h"
#include "engine/installer_records.h"
#include "platform/hosted/hive_store.h"
#include "platform/hosted/utf.h"

namespace {


const char* const kRoots[] = {
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"};

// The entries spread over the three roots, about ten values each; every third
// entry has no usable DisplayName, so its name comes from the fallbacks
// (subkey, publisher and version reads).
void buildMachine(FixtureMachine& m, int entries) {
    std::ostringstream reg;
    for (int n = 0; n < entries; ++n) {
        const int r = n % 3, i = n / 3;
        std::string id = std::to_string(r) + "_" + std::to_string(i);
        reg << "[" << kRoots[r] << "\\App" << id << "]\n";
        if (i % 3 == 0)
            reg << "\"DisplayName\"=\"${ProductName}\"\n";
        else
            reg << "\"DisplayName\"=\"Application " << id << "\"\n";
        reg << "\"DisplayVersion\"=\"1." << i << "\"\n\"Publisher\"=\"Vendor " << i % 50 << "\"\n"
            << "\"InstallLocation\"=\"C:\\\\Program Files\\\\App" << id << "\\\\\"\n"
            << "\"UninstallString\"=\"\\\"C:\\\\Program Files\\\\App" << id << "\\\\uninst.exe\\\" /S\"\n"
            << "\"DisplayIcon\"=\"C:\\\\Program Files\\\\App" << id << "\\\\app.exe,0\"\n"
            << "\"InstallDate\"=\"20240101\"\n\"EstimatedSize\"=dword:00001000\n"
            << "\"NoModify\"=dword:00000001\n\"URLInfoAbout\"=\"https://example.com/" << id << "\"\n\n";
    }
    m.registry(reg.str());
}

bench_support::SizedMachines g_machines(buildMachine);
// The same entries with their programs on disk: every install folder there,
// with the program and its uninstaller, as the guard finds them on a real machine.
bench_support::SizedMachines g_installedMachines([](FixtureMachine& m, int entries) {
    buildMachine(m, entries);
    for (int n = 0; n < entries; ++n) {
        const std::string folder = "C:\\Program Files\\App" + std::to_string(n % 3) + "_" + std::to_string(n / 3);
        m.file(folder + "\\app.exe", "MZ").file(folder + "\\uninst.exe", "MZ");
    }
});
// Windows Installer's records as a well-used machine holds them: a product per
// hundred components, each component's key path a file in the product's folder
// (every tenth a registry key), every tenth product installed for a user.
constexpr int kComponentsPerProduct = 100;
bench_support::SizedMachines g_installerMachines([](FixtureMachine& m, int components) {
    for (int product = 0; product < components / kComponentsPerProduct; ++product) {
        char code[40];
        std::snprintf(code, sizeof code, "{%08X-0000-4000-8000-%012X}", 0xB0000000u + product, static_cast<unsigned>(product));
        const std::string folder = "C:\\Program Files\\Product " + std::to_string(product);
        std::vector<std::string> keyPaths;
        for (int c = 0; c < kComponentsPerProduct; ++c)
            keyPaths.push_back(c % 10 == 9 ? "02:\\SOFTWARE\\Product " + std::to_string(product) + "\\" + std::to_string(c)
                                           : folder + "\\bin" + std::to_string(c % 7) + "\\file" + std::to_string(c) + ".dll");
        m.installerProduct(code, keyPaths, folder + "\\", product % 10 == 0 ? "S-1-5-21-1-2-3-1001" : "S-1-5-18");
    }
});
constexpr int kInstallerComponents = 100000;
std::map<int, double> g_scan, g_floor, g_recorded, g_guard, g_installer;  // seconds per entry, by size

void perEntry(benchmark::State& state, size_t entries) {
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["per_entry"] = benchmark::Counter(static_cast<double>(entries) * state.iterations(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Runs run (which answers how many entries it went through) once per
// iteration and keeps its CPU time per entry, for this size, in perSize.
template <typename Run>
void timePerEntry(benchmark::State& state, std::map<int, double>& perSize, Run run) {
    size_t entries = 0;
    double seconds = 0;
    for (auto _ : state) {
        const double start = bench_support::threadSeconds();
        entries = run();
        seconds += bench_support::threadSeconds() - start;
    }
    perEntry(state, entries);
    perSize[static_cast<int>(state.range(0))] = seconds / static_cast<double>(state.iterations() * entries);
}

void BM_RegistryScan(benchmark::State& state) {
    g_machines.use(static_cast<int>(state.range(0)));
    scanInstalledSoftware();  // the hives parsed once, as a running program has them
    timePerEntry(state, g_scan, [] {
        auto list = scanInstalledSoftware();
        benchmark::DoNotOptimize(list.data());
        return list.size();
    });
}
BENCHMARK(BM_RegistryScan)->Apply(bench_support::sizes)->Unit(benchmark::kMillisecond);

// The same reads the scan makes (enumeration, DisplayName, and for nameless
// entries the alternatives, InstallLocation, Publisher, DisplayVersion), taken
// from the parsed hive in memory: what the scan costs without the registry API.
void BM_SameValuesFromMemory(benchmark::State& state) {
    g_machines.use(static_cast<int>(state.range(0)));
    using namespace platform::hosted;
    long error = 0;
    auto hklm = readHive(HiveId::LocalMachine, &error);
    auto hkcu = readHive(HiveId::CurrentUser, &error);
    const std::pair<const Hive*, const wchar_t*> roots[] = {
        {hklm.get(), L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
        {hkcu.get(), L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
        {hklm.get(), L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"}};
    timePerEntry(state, g_floor, [&] {
        std::vector<std::string> names;
        for (const auto& [hive, path] : roots) {
            const RegNode* root = hive->find(path);
            for (const auto& child : root->children) {
                const RegNode* node = hive->find(std::wstring(path) + L"\\" + child->name);
                std::string name = narrow(fromUtf16Le(node->value(L"DisplayName")->data));
                if (name.find("${") != std::string::npos) {
                    for (const wchar_t* v : {L"QuietDisplayName", L"BundleName", L"ParentDisplayName"})
                        benchmark::DoNotOptimize(node->value(v));
                    for (const wchar_t* v : {L"InstallLocation", L"Publisher", L"DisplayVersion"})
                        benchmark::DoNotOptimize(narrow(fromUtf16Le(node->value(v)->data)));
                    name = narrow(child->name);
                }
                names.push_back(std::move(name));
            }
        }
        std::sort(names.begin(), names.end());
        benchmark::DoNotOptimize(names.data());
        return names.size();
    });
    const int size = static_cast<int>(state.range(0));
    if (g_scan.count(size)) state.counters["scan_over_floor"] = g_scan[size] / g_floor[size];
}
BENCHMARK(BM_SameValuesFromMemory)->Apply(bench_support::sizes)->Unit(benchmark::kMillisecond);

// The values the deletion guard reads of every entry: InstallLocation,
// DisplayIcon, UninstallString and Publisher, through one open key each.
void BM_RecordedEntries(benchmark::State& state) {
    g_machines.use(static_cast<int>(state.range(0)));
    readRecordedEntries();
    timePerEntry(state, g_recorded, [] {
        auto recorded = readRecordedEntries();
        benchmark::DoNotOptimize(recorded.data());
        return recorded.size();
    });
}
BENCHMARK(BM_RecordedEntries)->Apply(bench_support::sizes)->Unit(benchmark::kMillisecond);

// The whole guard a flow builds: the fresh read, and every folder of every
// entry (the list's too) in its normal form, as written and as resolved.
void BM_GuardBuild(benchmark::State& state) {
    g_installedMachines.use(static_cast<int>(state.range(0)));
    std::vector<SoftwareInfo> list = scanInstalledSoftware();
    for (SoftwareInfo& info : list) info.installLocation = readRegString(info.hive, info.regPath, "InstallLocation");
    timePerEntry(state, g_guard, [&] {
        OtherPrograms others = otherPrograms(list, {list.front().orgPath});
        benchmark::DoNotOptimize(others.folders.folders().data());
        return static_cast<size_t>(state.range(0));
    });
}
BENCHMARK(BM_GuardBuild)->Apply(bench_support::sizes)->Unit(benchmark::kMillisecond);

// Every installed product's folders from Windows Installer's component records.
void BM_InstallerRecords(benchmark::State& state) {
    g_installerMachines.use(static_cast<int>(state.range(0)));
    readInstallerProducts();  // the hive parsed once, as a running program has it
    timePerEntry(state, g_installer, [&] {
        auto products = readInstallerProducts();
        benchmark::DoNotOptimize(products.data());
        return static_cast<size_t>(state.range(0));
    });
}
BENCHMARK(BM_InstallerRecords)->Arg(kInstallerComponents)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [size, scan] : g_scan)
        if (g_floor.count(size))
            std::printf("registry scan, %d entries: %.2f us per entry, floor (values from memory) %.2f us: %.1fx "
                        "(goal at most 3x; CPU time of the thread)\n",
                        size, scan * 1e6, g_floor[size] * 1e6, scan / g_floor[size]);
    for (const auto& [size, recorded] : g_recorded)
        if (g_scan.count(size))
            std::printf("guard's fresh read, %d entries: %.2f us per entry, %.0f%% of the registry scan's %.2f us; "
                        "whole guard with paths resolved: %.2f us per entry\n",
                        size, recorded * 1e6, 100.0 * recorded / g_scan[size], g_scan[size] * 1e6,
                        g_guard.count(size) ? g_guard[size] * 1e6 : 0.0);
    for (const auto& [size, perComponent] : g_installer)
        std::printf("Windows Installer's records, %d components: %.0f ms per read, %.2f us per component\n", size,
                    perComponent * size * 1e3, perComponent * 1e6);
    g_machines.clear();
    g_installedMachines.clear();
    g_installerMachines.clear();
    return 0;
}
