// The registry scan over a hosted machine with 3,000 Uninstall entries, and,
// for comparison, reading the same values straight from the hive in memory.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>
#include <sstream>

#include "engine/engine.h"
#include "platform/hosted/hive_store.h"
#include "platform/hosted/utf.h"
#include "tests/support/fixture_machine.h"

namespace {

constexpr int kPerRoot = 1000;

// About ten values an entry; every third entry has no usable DisplayName, so
// its name comes from the fallbacks (subkey, publisher and version reads).
std::string generatedMachine() {
    const char* roots[] = {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                           "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                           "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"};
    std::ostringstream reg;
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < kPerRoot; ++i) {
            std::string id = std::to_string(r) + "_" + std::to_string(i);
            reg << "[" << roots[r] << "\\App" << id << "]\n";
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
    return reg.str();
}

std::unique_ptr<FixtureMachine> g_machine;

void ensureMachine() {
    if (g_machine) return;
    g_machine = std::make_unique<FixtureMachine>();
    g_machine->registry(generatedMachine());
}

void BM_RegistryScan(benchmark::State& state) {
    ensureMachine();
    size_t entries = 0;
    for (auto _ : state) {
        auto list = scanInstalledSoftware();
        entries = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["per_entry"] = benchmark::Counter(static_cast<double>(entries) * state.iterations(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RegistryScan)->Unit(benchmark::kMillisecond);

// The same reads the scan makes (enumeration, DisplayName, and for nameless
// entries the alternatives, InstallLocation, Publisher, DisplayVersion), taken
// from the parsed hive in memory: what the scan costs without the registry API.
void BM_SameValuesFromMemory(benchmark::State& state) {
    ensureMachine();
    using namespace platform::hosted;
    long error = 0;
    auto hklm = readHive(HiveId::LocalMachine, &error);
    auto hkcu = readHive(HiveId::CurrentUser, &error);
    const std::pair<const Hive*, const wchar_t*> roots[] = {
        {hklm.get(), L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
        {hkcu.get(), L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
        {hklm.get(), L"SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"}};
    size_t entries = 0;
    for (auto _ : state) {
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
        entries = names.size();
        benchmark::DoNotOptimize(names.data());
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["per_entry"] = benchmark::Counter(static_cast<double>(entries) * state.iterations(),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SameValuesFromMemory)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    g_machine.reset();
    return 0;
}
