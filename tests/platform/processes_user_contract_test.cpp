// The process snapshot and the user's name, on every backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/process_handles.h"
#include "platform/processes.h"
#include "platform/shell.h"
#include "platform/types.h"
#include "platform/user.h"
#include "tests/platform/contract_support.h"

using namespace platform;

namespace {

// Checks the process snapshot, process creation times, ending processes by name within one folder,
// a running program's image path, the module file name and the user name. Programs are started
// from scratch folders and ended again before each case returns; stillRunning polls a handle
// without waiting, and unusedProcessId picks an id beyond every listed one so the failure paths
// can be exercised.
bool stillRunning(ProcessHandle process) { return msgWaitForProcess(process, 0) == kWaitTimeout; }

// A process id that no running process holds (ids are multiples of four on Windows).
std::uint32_t unusedProcessId() {
    std::vector<ProcessEntry> processes;
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // returning void.
    EXPECT_TRUE(processSnapshot(&processes));
    std::uint32_t unused = 4;
    // (id | 3) + 1 rounds up to the next multiple of four above the id: 1236 | 3 is 1239, plus 1
    // is 1240; adding 4000 keeps the result a multiple of four.
    for (const auto& p : processes) unused = std::max(unused, (p.processId | 3u) + 1);
    return unused + 4000;
}

}  // namespace

// This process, and a program it starts through the shell, by image file
// name; the program with this process as its parent, until it has ended.
TEST(ProcessesContract, SnapshotHoldsThisProcessAndWhatItStarts) {
    const std::wstring folder = contract::scratchFolder() + L"\\Listed";
    const ProcessHandle started = contract::startWaitingProgram("Listed\\talvoran_listed.exe");
    ASSERT_TRUE(started);
    const std::uint32_t startedId = processIdOf(started);
    std::vector<ProcessEntry> processes;
    ASSERT_TRUE(processSnapshot(&processes));
    ASSERT_FALSE(processes.empty());
    auto find = [&](std::uint32_t id) -> const ProcessEntry* {
        for (const auto& p : processes)
            if (p.processId == id) return &p;
        return nullptr;
    };
    auto lower = [](std::wstring name) {
        for (auto& c : name) c = static_cast<wchar_t>(std::towlower(c));
        return name;
    };
    const ProcessEntry* own = find(currentProcessId());
    ASSERT_NE(own, nullptr);
    const std::wstring name = lower(own->exeFile);
    // rfind with position 0 matches only at the start, so the name must begin with the test
    // program's name.
    EXPECT_EQ(name.rfind(L"platform_contract_tests", 0), 0u) << std::string(name.begin(), name.end());
    // The snapshot holds the bare file name, with no folder part.
    EXPECT_EQ(name.find_first_of(L"\\/"), std::wstring::npos);
    const ProcessEntry* program = find(startedId);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(lower(program->exeFile), L"talvoran_listed.exe");
    // Even when started through the shell, the program's parent is this process.
    EXPECT_EQ(program->parentProcessId, currentProcessId());

    EXPECT_EQ(endProcessesInFolder(folder, L"talvoran_listed.exe", 30000), 1);
    EXPECT_EQ(msgWaitForProcess(started, 30000), kWaitObject0);
    closeProcessHandle(started);
    ASSERT_TRUE(processSnapshot(&processes));
    program = find(startedId);
    // An ended program's id may be reused by another process, so only a match on this program's
    // name counts as still listed.
    EXPECT_TRUE(program == nullptr || lower(program->exeFile) != L"talvoran_listed.exe") << "an ended program is not listed";
}

TEST(ProcessesContract, CreationTimeIsAFileTimeOfARunningProcess) {
    using namespace std::chrono;
    constexpr std::uint64_t kUnixEpochAsFileTime = 116444736000000000ull;
    const auto now = static_cast<std::uint64_t>(
        duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() * 10 + kUnixEpochAsFileTime);
    std::uint64_t created = 0, again = 0;
    ASSERT_EQ(processCreationTime(currentProcessId(), &created), 0);
    ASSERT_EQ(processCreationTime(currentProcessId(), &again), 0);
    EXPECT_EQ(created, again);
    EXPECT_LE(created, now);
    // One hour is 3600 seconds × 10,000,000 ticks, 36,000,000,000.
    EXPECT_GT(created, now - 36000000000ull) << "this run started within the last hour";

    // An id no process holds has no creation time.
    std::uint64_t none = 0;
    EXPECT_NE(processCreationTime(unusedProcessId(), &none), 0);
    // A null handle gives process id 0.
    EXPECT_EQ(processIdOf(0), 0u);
}

TEST(ProcessesContract, EndsOnlyProcessesOfThatNameWhoseImageLiesInThatFolder) {
    const std::wstring base = contract::scratchFolder() + L"\\EndInFolder";
    const std::wstring product = base + L"\\Talvoran", elsewhere = base + L"\\Other Vendor";
    const ProcessHandle main = contract::startWaitingProgram("EndInFolder\\Talvoran\\uninstaller.exe");
    const ProcessHandle helper = contract::startWaitingProgram("EndInFolder\\Talvoran\\helper.exe");
    const ProcessHandle other = contract::startWaitingProgram("EndInFolder\\Other Vendor\\uninstaller.exe");
    ASSERT_TRUE(main && helper && other);

    // Another spelling of the same folder and name still finds it.
    EXPECT_EQ(endProcessesInFolder(product + L"\\", L"UNINSTALLER.EXE", 5000), 1);
    EXPECT_EQ(msgWaitForProcess(main, 30000), kWaitObject0);
    EXPECT_TRUE(stillRunning(helper));
    EXPECT_TRUE(stillRunning(other));
    // Asking again finds nothing left to end and returns 0.
    EXPECT_EQ(endProcessesInFolder(product, L"uninstaller.exe", 5000), 0);

    EXPECT_EQ(endProcessesInFolder(elsewhere, L"uninstaller.exe", 5000), 1);
    EXPECT_EQ(endProcessesInFolder(product, L"helper.exe", 5000), 1);
    for (ProcessHandle p : {main, helper, other}) {
        EXPECT_EQ(msgWaitForProcess(p, 30000), kWaitObject0);
        closeProcessHandle(p);
    }
}

TEST(ProcessesContract, ImagePathNamesARunningProgramsFile) {
    const std::wstring expected = contract::scratchFolder() + L"\\ImagePath\\Vendor Tools\\tool.exe";
    const ProcessHandle tool = contract::startWaitingProgram("ImagePath\\Vendor Tools\\tool.exe");
    ASSERT_TRUE(tool);
    std::wstring path;
    EXPECT_EQ(processImagePath(processIdOf(tool), &path), kErrorSuccess);
    auto folded = [](std::wstring text) {
        // Slashes become backslashes and letters are lowered, so differences in case and separator
        // do not count.
        for (auto& c : text) c = c == L'/' ? L'\\' : static_cast<wchar_t>(std::towlower(c));
        return text;
    };
    EXPECT_EQ(folded(path), folded(expected)) << std::string(path.begin(), path.end());
    // The folder is the expected path up to its last backslash.
    EXPECT_EQ(endProcessesInFolder(expected.substr(0, expected.rfind(L'\\')), L"tool.exe", 5000), 1);
    EXPECT_EQ(msgWaitForProcess(tool, 30000), kWaitObject0);
    closeProcessHandle(tool);

    // An id no process holds has no program.
    std::wstring none = L"unchanged";
    EXPECT_EQ(processImagePath(unusedProcessId(), &none), kErrorInvalidParameter);
    // On failure the output is left untouched.
    EXPECT_EQ(none, L"unchanged");
}

TEST(ProcessesContract, ModuleFileNameFitsItsBufferOrIsEmpty) {
    const contract::ProgramOnMachine onMachine;
    const std::wstring path = moduleFileName(520);
    ASSERT_FALSE(path.empty());
    std::uint32_t attributes = 0;
    EXPECT_EQ(queryFileAttributes(path, &attributes), kErrorSuccess);
    // The size counts the terminator, so path length plus one fits and path length alone gives an
    // empty result.
    EXPECT_EQ(moduleFileName(static_cast<std::uint32_t>(path.size()) + 1), path);
    EXPECT_EQ(moduleFileName(static_cast<std::uint32_t>(path.size())), L"") << "no room for the terminator";
}

TEST(UserContract, NameFitsAFullBufferButNotATinyOne) {
    auto name = getUserName(256);
    ASSERT_TRUE(name.has_value());
    EXPECT_FALSE(name->empty());
    // The name must hold no embedded terminator.
    EXPECT_EQ(name->find(L'\0'), std::wstring::npos);
    // A one-character buffer cannot hold any name, so there is no value.
    EXPECT_FALSE(getUserName(1).has_value());
}
