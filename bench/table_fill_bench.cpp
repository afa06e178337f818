// The window's table with 2,000 programs: filling it when no program has an
// icon file (every row gets a generated placeholder) and when every program's
// DisplayIcon names a real .ico or executable on the machine (the first fill
// extracts every icon, later fills find them in the process's icon cache),
// then one search keystroke over the 2,000 rows, which should filter within
// one frame at 60 Hz (16.7 ms).
#include <benchmark/benchmark.h>

#include "bench/window_bench_main.h"

#include <QApplication>
#include <QLineEdit>
#include <QStatusBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/language_table.h"
#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"
#include "tests/support/icon_files.h"

namespace {

constexpr int kRows = 2000;
constexpr double kFrameMs = 1000.0 / 60.0;

struct Program {
    const char* name;
    const char* publisher;
};
// Names as an ordinary machine shows them: Latin and Chinese, with brand
// aliases, so that the search does its whole work (aliases, pinyin initials).
const Program kPrograms[] = {
    {"Microsoft Visual C++ 2015-2022 Redistributable (x64)", "Microsoft Corporation"},
    {"Microsoft Edge WebView2 Runtime", "Microsoft Corporation"},
    {"Microsoft Office Professional Plus", "Microsoft Corporation"},
    {"Mozilla Firefox (x64 en-US)", "Mozilla"},
    {"Notepad++ (64-bit x64)", "Notepad++ Team"},
    {"7-Zip 23.01 (x64)", "Igor Pavlov"},
    {"Python 3.11.4 (64-bit)", "Python Software Foundation"},
    {"Git", "The Git Development Community"},
    {"Node.js", "Node.js Foundation"},
    {"VLC media player", "VideoLAN"},
    {"Adobe Acrobat Reader", "Adobe"},
    {"NVIDIA Graphics Driver 536.99", "NVIDIA Corporation"},
    {"Intel(R) Management Engine Components", "Intel Corporation"},
    {"Steam", "Valve Corporation"},
    {"Zoom Workplace", "Zoom Video Communications, Inc."},
    {"\xE5\xBE\xAE\xE4\xBF\xA1", "\xE8\x85\xBE\xE8\xAE\xAF\xE7\xA7\x91\xE6\x8A\x80(\xE6\xB7\xB1\xE5\x9C\xB3)"},
    {"\xE8\x85\xBE\xE8\xAE\xAFQQ", "Tencent"},
    {"\xE7\xBD\x91\xE6\x98\x93\xE4\xBA\x91\xE9\x9F\xB3\xE4\xB9\x90", "NetEase"},
    {"WPS Office", "Kingsoft Corp."},
    {"\xE5\x93\x94\xE5\x93\xA9\xE5\x93\x94\xE5\x93\xA9", "bilibili"},
    {"MiKTeX", "MiKTeX.org"},
    {"Everything 1.4.1.1024 (x64)", "voidtools"},
    {"Java 8 Update 381", "Oracle Corporation"},
    {"Dropbox", "Dropbox, Inc."},
    {"Blender", "Blender Foundation"},
};

std::unique_ptr<AppFixture> g_machine;
std::string g_icoBytes[4], g_exeBytes[4];

void ensureMachine() {
    if (g_machine) return;
    g_machine = std::make_unique<AppFixture>();
    using namespace icon_files;
    const std::uint32_t colours[4] = {0xFFD04030, 0xFF3070D0, 0xFF30A050, 0xFFE0A020};
    for (int c = 0; c < 4; ++c) {
        const Picture big = quadrants(32, colours[c], 0xFFFFFFFF, 0xFF202020, colours[c]);
        const Picture small = solid(16, colours[c]);
        g_icoBytes[c] = icoFile({{big, Encoding::Dib32}, {small, Encoding::Png}});
        g_exeBytes[c] = peFile({{1, "", {{big, Encoding::Dib32}, {small, Encoding::Dib8}}}});
    }
}

// 2,000 records as a scan leaves them: names, versions, publishers, sizes and
// a few leftovers and running programs, but no file that holds an icon.
std::vector<SoftwareInfo> placeholderRecords() {
    std::vector<SoftwareInfo> list;
    list.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        const Program& p = kPrograms[i % std::size(kPrograms)];
        SoftwareInfo sw;
        sw.displayName = std::string(p.name) + " " + std::to_string(i);
        sw.publisher = p.publisher;
        sw.displayVersion = std::to_string(1 + i % 20) + "." + std::to_string(i % 7) + "." + std::to_string(i);
        sw.installDate = "2024" + std::to_string(10 + i % 3) + std::to_string(10 + i % 19);
        sw.regPath = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\App" + std::to_string(i);
        sw.hive = platform::kHkeyLocalMachine;
        sw.size = ByteSize(static_cast<long double>((i % 500 + 1) * 1048576LL + i * 4096LL));
        sw.isOrphaned = i % 40 == 7;
        sw.isRunningTime = i % 60 == 11;
        sw.isWindowsInstaller = i % 5 == 0;
        list.push_back(std::move(sw));
    }
    return list;
}

// The same records, each with DisplayIcon naming its own file in a folder of
// its own: .ico files and executables in turn.
std::vector<SoftwareInfo> iconRecords(const std::string& set) {
    std::vector<SoftwareInfo> list = placeholderRecords();
    for (int i = 0; i < kRows; ++i) {
        const bool ico = i % 2 == 0;
        const std::string path =
            "C:\\Icons\\" + set + "\\App" + std::to_string(i) + (ico ? "\\app.ico" : "\\app.exe");
        g_machine->file(path, ico ? g_icoBytes[i % 4] : g_exeBytes[i % 4]);
        list[static_cast<size_t>(i)].displayIcon = ico ? path : path + ",0";
    }
    return list;
}

// Fills a fresh window's table with the list (a copy made outside the clock)
// and returns the seconds the fill took.
double timedFill(const std::vector<SoftwareInfo>& list, int* rows) {
    UninstallerWindow window;
    window.buildUi();
    std::vector<SoftwareInfo> copy = list;
    const auto start = std::chrono::steady_clock::now();
    WindowTestAccess::showList(window, std::move(copy));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    *rows = window.softwareTable()->rowCount();
    return seconds;
}

void reportFill(benchmark::State& state, double seconds, int rows) {
    const double perRun = seconds / static_cast<double>(state.iterations());
    state.counters["rows"] = rows;
    state.counters["ms_per_fill"] = perRun * 1e3;
    state.counters["us_per_row"] = rows ? perRun * 1e6 / rows : 0;
}

void BM_TableFillPlaceholders(benchmark::State& state) {
    ensureMachine();
    const std::vector<SoftwareInfo> list = placeholderRecords();
    double seconds = 0;
    int rows = 0;
    for (auto _ : state) {
        const double s = timedFill(list, &rows);
        state.SetIterationTime(s);
        seconds += s;
    }
    reportFill(state, seconds, rows);
}
BENCHMARK(BM_TableFillPlaceholders)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

// Every iteration has icon files the process has never seen: every icon is
// read and decoded, as at the first fill after a start.
void BM_TableFillRealIconsFirstFill(benchmark::State& state) {
    ensureMachine();
    double seconds = 0;
    int rows = 0, set = 0;
    for (auto _ : state) {
        const std::vector<SoftwareInfo> list = iconRecords("first" + std::to_string(set++));
        const double s = timedFill(list, &rows);
        state.SetIterationTime(s);
        seconds += s;
    }
    reportFill(state, seconds, rows);
}
BENCHMARK(BM_TableFillRealIconsFirstFill)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The same icon files every time, once extracted before the clock runs: the
// fills after the first (a refresh, a language change), served by the icon cache.
void BM_TableFillRealIconsLaterFills(benchmark::State& state) {
    ensureMachine();
    const std::vector<SoftwareInfo> list = iconRecords("later");
    int rows = 0;
    timedFill(list, &rows);
    double seconds = 0;
    for (auto _ : state) {
        const double s = timedFill(list, &rows);
        state.SetIterationTime(s);
        seconds += s;
    }
    reportFill(state, seconds, rows);
}
BENCHMARK(BM_TableFillRealIconsLaterFills)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(1.0);

// A shown window with 2,000 rows; every iteration is one keystroke that
// alternates between two queries, timed from setText (which runs the filter)
// to its return, and, with repaint, until the events it posted (the table's
// repaint among them) are processed.
void measureKeystrokes(benchmark::State& state, const QString& a, const QString& b, bool repaint) {
    ensureMachine();
    UninstallerWindow window;
    window.buildUi();
    window.resize(1280, 800);
    window.show();
    WindowTestAccess::showList(window, placeholderRecords());
    QLineEdit* search = window.findChild<QLineEdit*>();
    search->setText(a);
    QApplication::processEvents();

    double seconds = 0, worst = 0;
    int visibleA = -1, visibleB = -1;
    bool toB = true;
    for (auto _ : state) {
        const QString& query = toB ? b : a;
        const auto start = std::chrono::steady_clock::now();
        search->setText(query);
        if (repaint) QApplication::processEvents();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        seconds += s;
        worst = std::max(worst, s);
        state.PauseTiming();
        if (!repaint) QApplication::processEvents();  // the paint between keystrokes, off the clock
        int visible = 0;
        QTableWidget* table = window.softwareTable();
        for (int row = 0; row < table->rowCount(); ++row) visible += table->isRowHidden(row) ? 0 : 1;
        (toB ? visibleB : visibleA) = visible;
        toB = !toB;
        state.ResumeTiming();
    }
    const double perKey = seconds / static_cast<double>(state.iterations()) * 1e3;
    state.counters["rows"] = window.softwareTable()->rowCount();
    state.counters["ms_per_keystroke"] = perKey;
    state.counters["worst_ms"] = worst * 1e3;
    state.counters["under_one_frame"] = perKey < kFrameMs ? 1 : 0;
    const auto label = [](const QString& query) {
        return "shown_" + (query.isEmpty() ? std::string("empty") : query.toStdString());
    };
    state.counters[label(a)] = visibleA;
    state.counters[label(b)] = visibleB;
}

// "mi" <-> "mic": typing one more letter and taking it back.
void BM_SearchKeystroke(benchmark::State& state) { measureKeystrokes(state, "mi", "mic", false); }
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_SearchKeystrokeWithRepaint(benchmark::State& state) { measureKeystrokes(state, "mi", "mic", true); }
BENCHMARK(BM_SearchKeystrokeWithRepaint)->Unit(benchmark::kMillisecond)->UseManualTime();

// "" <-> "m": the first letter turns the table's sorting off, clearing the
// box turns it on again and sorts the 2,000 rows.
void BM_SearchFirstLetterAndClear(benchmark::State& state) { measureKeystrokes(state, "", "m", false); }
BENCHMARK(BM_SearchFirstLetterAndClear)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    return window_bench::run(argc, argv, [] {
        g_machine.reset();
    });
}
