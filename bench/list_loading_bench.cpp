// What a start costs until the window holds its list, on a hosted machine of
// 2,000 Uninstall entries: a fresh window, its widgets, then the list, once by
// a live scan (registry scan, details read on the global thread pool, cache
// written) and once from the list cache a previous live scan wrote. Loading
// from the cache should be at least ten times faster than the live scan.
// Optionally the real program is started as a user starts it and timed until
// its live scan has written the cache.
#include <benchmark/benchmark.h>

#include "bench/cpu_time.h"
#include "bench/window_bench_main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QFileInfo>
#include <QMetaObject>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <map>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/language_table.h"
#include "app/list_cache.h"
#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"

namespace {

constexpr int kEntries = 2000;

struct Root {
    const char* key;
    const char* programFiles;
    int count;
};
// Most programs are 64-bit machine-wide installs, then 32-bit ones, then
// per-user installs.
const Root kRoots[] = {
    {"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", "C:\\Program Files", 1000},
    {"HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
     "C:\\Program Files (x86)", 600},
    {"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
     "C:\\Users\\User\\AppData\\Local\\Programs", 400},
};

std::string regEscaped(const std::string& text) {
    std::string escaped;
    for (char c : text) escaped += c == '\\' ? std::string("\\\\") : c == '"' ? std::string("\\\"") : std::string(1, c);
    return escaped;
}

std::string guidFor(int n) {
    char guid[40];
    std::snprintf(guid, sizeof guid, "{%08X-%04X-%04X-%04X-%012X}", 0x5A3C0000u + static_cast<unsigned>(n),
                  0x1000u + static_cast<unsigned>(n % 4096), 0x4000u + static_cast<unsigned>(n % 97), 0x8A00u,
                  0x1234567u + static_cast<unsigned>(n) * 7u);
    return guid;
}

// Every entry has an install folder with its program, an uninstaller and a
// few data files. Every fifth is a Windows Installer product (a GUID key
// uninstalled through MsiExec), every third reports EstimatedSize (the others
// have their folder walked), every seventh names itself only through
// ${ProductName} (the name comes from the fallbacks), every fiftieth is a
// system component.
void buildMachine(FixtureMachine& m) {
    std::ostringstream reg;
    int n = 0;
    for (const Root& root : kRoots)
        for (int i = 0; i < root.count; ++i, ++n) {
            const std::string id = std::to_string(1000 + n);
            const bool msi = n % 5 == 0;
            const std::string key = msi ? guidFor(n) : "App" + id;
            const std::string vendor = "Vendor " + std::to_string(n % 60);
            const std::string folder =
                std::string(root.programFiles) + "\\Vendor" + std::to_string(n % 60) + "\\App" + id;
            const auto host = m.host(folder);
            std::filesystem::create_directories(host / "data");
            std::ofstream(host / ("app" + id + ".exe")) << std::string(8192, 'x');
            std::ofstream(host / "unins000.exe") << std::string(2048, 'u');
            std::ofstream(host / "app.dll") << std::string(4096, 'd');
            for (int f = 0; f < 5; ++f)
                std::ofstream(host / "data" / ("part" + std::to_string(f) + ".dat")) << std::string(512, 'p');

            reg << "[" << root.key << "\\" << key << "]\n";
            if (n % 7 == 3)
                reg << "\"DisplayName\"=\"${ProductName}\"\n";
            else
                reg << "\"DisplayName\"=\"Application " << id << "\"\n";
            reg << "\"DisplayVersion\"=\"" << 1 + n % 9 << "." << n % 13 << "." << n << "\"\n"
                << "\"Publisher\"=\"" << vendor << "\"\n"
                << "\"InstallLocation\"=\"" << regEscaped(folder) << "\"\n"
                << "\"DisplayIcon\"=\"" << regEscaped(folder + "\\app" + id + ".exe") << ",0\"\n"
                << "\"InstallDate\"=\"2024" << 10 + n % 3 << 10 + n % 19 << "\"\n"
                << "\"URLInfoAbout\"=\"https://example.com/app" << id << "\"\n";
            if (msi)
                reg << "\"UninstallString\"=\"MsiExec.exe /X" << key << "\"\n\"WindowsInstaller\"=dword:00000001\n";
            else
                reg << "\"UninstallString\"=\"" << regEscaped("\"" + folder + "\\unins000.exe\" /S") << "\"\n";
            if (n % 3 == 0) {
                char size[16];
                std::snprintf(size, sizeof size, "%08X", 0x1000 + n);
                reg << "\"EstimatedSize\"=dword:" << size << "\n";
            }
            if (n % 50 == 49) reg << "\"SystemComponent\"=dword:00000001\n";
            reg << "\n";
        }
    m.registry(reg.str());
}

std::unique_ptr<AppFixture> g_machine;
double g_liveSeconds = 0, g_cacheSeconds = 0;

void ensureMachine() {
    if (g_machine) return;
    g_machine = std::make_unique<AppFixture>();
    buildMachine(*g_machine);
}

struct StartTimes {
    double window = 0;  // a fresh window and its widgets
    double list = 0;    // built_list
    size_t entries = 0;
};

// What main() does before the event loop, up to the list in memory: a fresh
// window, its widgets, the list. Returns the seconds of the whole and adds
// its parts to *times.
double timedStart(bool allowCache, StartTimes* times) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    auto window = std::make_unique<UninstallerWindow>();
    window->buildUi();
    const auto built = clock::now();
    QMetaObject::invokeMethod(window.get(), "built_list", Qt::DirectConnection, Q_ARG(bool, allowCache));
    const auto end = clock::now();
    times->window += std::chrono::duration<double>(built - start).count();
    times->list += std::chrono::duration<double>(end - built).count();
    times->entries = window->records().size();
    return std::chrono::duration<double>(end - start).count();
}

qint64 startupLogSize() { return QFileInfo(g_machine->appPath("startup.log")).size(); }

void report(benchmark::State& state, double seconds, const StartTimes& times) {
    const double runs = static_cast<double>(state.iterations());
    const double perRun = seconds / runs;
    state.counters["entries"] = static_cast<double>(times.entries);
    state.counters["ms_per_run"] = perRun * 1e3;
    state.counters["us_per_entry"] = times.entries ? perRun * 1e6 / static_cast<double>(times.entries) : 0;
    state.counters["window_ms"] = times.window / runs * 1e3;
    state.counters["list_ms"] = times.list / runs * 1e3;
}

void BM_StartToListLiveScan(benchmark::State& state) {
    ensureMachine();
    double seconds = 0;
    StartTimes times;
    for (auto _ : state) {
        const double s = timedStart(false, &times);
        state.SetIterationTime(s);
        seconds += s;
    }
    if (!QFile::exists(listCachePath())) state.SkipWithError("the live scan wrote no list cache");
    report(state, seconds, times);
    g_liveSeconds = seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartToListLiveScan)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_StartToListFromCache(benchmark::State& state) {
    ensureMachine();
    // A fresh cache, as the previous start's live scan leaves it.
    StartTimes live;
    timedStart(false, &live);
    const qint64 logSize = startupLogSize();
    double seconds = 0;
    StartTimes times;
    for (auto _ : state) {
        const double s = timedStart(true, &times);
        state.SetIterationTime(s);
        seconds += s;
    }
    // A live scan logs its end and the cache it saved; the cache path logs nothing.
    if (startupLogSize() != logSize || times.entries != live.entries) {
        state.SkipWithError("the list did not come from the cache");
        return;
    }
    report(state, seconds, times);
    g_cacheSeconds = seconds / static_cast<double>(state.iterations());
    if (g_liveSeconds > 0) {
        state.counters["live_over_cache"] = g_liveSeconds / g_cacheSeconds;
        state.counters["at_least_10x"] = g_liveSeconds >= 10 * g_cacheSeconds ? 1 : 0;
    }
}
BENCHMARK(BM_StartToListFromCache)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(0.5);

// The parts of a start from the cache: reading and checking the cache file
// (JSON, SHA-256 digest, records), and the shared-folder pass over the list
// that follows it (a registry read per record with an install folder).
void BM_CachePartsReadAndSharedFolders(benchmark::State& state) {
    ensureMachine();
    StartTimes live;
    timedStart(false, &live);
    UninstallerWindow window;
    double read = 0, shared = 0;
    for (auto _ : state) {
        using clock = std::chrono::steady_clock;
        const auto start = clock::now();
        if (!window.loadCache()) {
            state.SkipWithError("the list cache was not accepted");
            return;
        }
        const auto loaded = clock::now();
        std::vector<SoftwareInfo> list = window.records();
        const auto copied = clock::now();
        zeroSharedFolderSizes(list);
        const auto end = clock::now();
        read += std::chrono::duration<double>(loaded - start).count();
        shared += std::chrono::duration<double>(end - copied).count();
        state.SetIterationTime(std::chrono::duration<double>((loaded - start) + (end - copied)).count());
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["read_cache_ms"] = read / runs * 1e3;
    state.counters["shared_folders_ms"] = shared / runs * 1e3;
}
BENCHMARK(BM_CachePartsReadAndSharedFolders)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(0.5);

// The cache path alone at 500, 2,000 and 8,000 entries (loadCache: read,
// parse, check the digest, convert the items) against its floor from the same
// run: reading the same file, parsing its JSON and hashing its items' bytes
// once. The cache path should stay within 2x its floor.
std::vector<SoftwareInfo> g_liveRecords;


std::map<int, double> g_cacheLoad, g_cacheFloor;

// Writes a cache of that many records, made from the live scan's records.
void writeCacheOf(int entries) {
    if (g_liveRecords.empty()) {
        StartTimes live;
        timedStart(false, &live);
        UninstallerWindow window;
        window.loadCache();
        g_liveRecords = window.records();
    }
    std::vector<SoftwareInfo> list;
    for (int i = 0; static_cast<int>(list.size()) < entries; ++i) {
        SoftwareInfo info = g_liveRecords[static_cast<size_t>(i) % g_liveRecords.size()];
        if (i >= static_cast<int>(g_liveRecords.size())) {
            const std::string copy = " #" + std::to_string(i / g_liveRecords.size());
            info.displayName += copy;
            info.regPath += copy;
            info.orgPath += copy;
        }
        list.push_back(std::move(info));
    }
    UninstallerWindow window;
    WindowTestAccess::list(window) = std::move(list);
    window.saveCache();
}

void BM_CacheLoad(benchmark::State& state) {
    ensureMachine();
    const int size = static_cast<int>(state.range(0));
    writeCacheOf(size);
    UninstallerWindow window;
    double seconds = 0;
    for (auto _ : state) {
        const double start = bench_support::threadSeconds();
        const bool loaded = window.loadCache();
        seconds += bench_support::threadSeconds() - start;
        if (!loaded || static_cast<int>(window.records().size()) != size) {
            state.SkipWithError("the list cache was not accepted");
            return;
        }
    }
    g_cacheLoad[size] = seconds / static_cast<double>(state.iterations());
    state.counters["entries"] = size;
    state.counters["us_per_entry"] = g_cacheLoad[size] * 1e6 / size;
}
BENCHMARK(BM_CacheLoad)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_CacheParseAndHashFloor(benchmark::State& state) {
    ensureMachine();
    const int size = static_cast<int>(state.range(0));
    writeCacheOf(size);
    double seconds = 0;
    for (auto _ : state) {
        const double start = bench_support::threadSeconds();
        QFile file(listCachePath());
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("no list cache");
            return;
        }
        const QByteArray bytes = file.readAll();
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        const qsizetype items = bytes.indexOf("\"items\":") + 8, end = bytes.lastIndexOf(",\"timestamp\":");
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(QByteArrayView(bytes).sliced(items, end - items));
        hash.addData(cacheIntegrityKey());
        benchmark::DoNotOptimize(hash.result());
        benchmark::DoNotOptimize(doc.object().size());
        seconds += bench_support::threadSeconds() - start;
    }
    g_cacheFloor[size] = seconds / static_cast<double>(state.iterations());
    state.counters["entries"] = size;
    state.counters["us_per_entry"] = g_cacheFloor[size] * 1e6 / size;
    if (g_cacheLoad.count(size)) state.counters["load_over_floor"] = g_cacheLoad[size] / g_cacheFloor[size];
}
BENCHMARK(BM_CacheParseAndHashFloor)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The real program, started without a cache, until its live scan has written
// one (the cache file appears whole: it is renamed into place).
void BM_ProcessStartToCacheWritten(benchmark::State& state) {
    ensureMachine();
    const QString cache = listCachePath();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((g_machine->root().parent_path() / "settings").string()));
    size_t entries = 0;
    for (auto _ : state) {
        QFile::remove(cache);
        QProcess program;
        program.setProcessEnvironment(env);  // the machine and application folder come from the fixture
        QElapsedTimer clock;
        clock.start();
        program.start(TALVORAN_UNINSTALLER_PATH, {});
        if (!program.waitForStarted(10000)) {
            state.SkipWithError("the program did not start");
            return;
        }
        while (!QFile::exists(cache) && clock.elapsed() < 60000 && program.state() == QProcess::Running)
            QThread::usleep(500);
        const double seconds = static_cast<double>(clock.nsecsElapsed()) * 1e-9;
        program.kill();
        program.waitForFinished(5000);
        if (!QFile::exists(cache)) {
            state.SkipWithError("the program wrote no list cache");
            return;
        }
        state.SetIterationTime(seconds);
        entries = kEntries;
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_ProcessStartToCacheWritten)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return window_bench::run(argc, argv, [] {
        if (g_liveSeconds > 0 && g_cacheSeconds > 0)
            std::printf("list from the cache: %.1fx faster than the live scan (%.1f ms against %.1f ms)\n",
                        g_liveSeconds / g_cacheSeconds, g_cacheSeconds * 1e3, g_liveSeconds * 1e3);
        for (const auto& [size, load] : g_cacheLoad)
            if (g_cacheFloor.count(size))
                std::printf("cache path, %d entries: %.2f ms, floor (read, parse, hash) %.2f ms: %.2fx (goal at most "
                            "2x; CPU time of the thread)\n",
                            size, load * 1e3, g_cacheFloor[size] * 1e3, load / g_cacheFloor[size]);
        g_machine.reset();
    });
}
