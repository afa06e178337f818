// The process snapshot and the user's name, on every backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <string>
#include <vector>

#include "platform/process_handles.h"
#include "platform/processes.h"
#include "platform/user.h"

using namespace platform;

TEST(ProcessesContract, SnapshotHoldsThisProcessByImageName) {
    std::vector<ProcessEntry> processes;
    ASSERT_TRUE(processSnapshot(&processes));
    ASSERT_FALSE(processes.empty());
    const std::uint32_t self = currentProcessId();
    const ProcessEntry* own = nullptr;
    for (const auto& p : processes)
        if (p.processId == self) own = &p;
    ASSERT_NE(own, nullptr);
    std::wstring name = own->exeFile;
    for (auto& c : name) c = static_cast<wchar_t>(std::towlower(c));
    EXPECT_EQ(name.rfind(L"platform_contract_tests", 0), 0u) << std::string(name.begin(), name.end());
    EXPECT_EQ(name.find_first_of(L"\\/"), std::wstring::npos);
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
    EXPECT_GT(created, now - 36000000000ull) << "this run started within the last hour";

    // An id no process holds has no creation time.
    std::vector<ProcessEntry> processes;
    ASSERT_TRUE(processSnapshot(&processes));
    std::uint32_t unused = 4;
    for (const auto& p : processes) unused = std::max(unused, (p.processId | 3u) + 1);
    std::uint64_t none = 0;
    EXPECT_NE(processCreationTime(unused + 4000, &none), 0);
    EXPECT_EQ(processIdOf(0), 0u);
}

TEST(UserContract, NameFitsAFullBufferButNotATinyOne) {
    auto name = getUserName(256);
    ASSERT_TRUE(name.has_value());
    EXPECT_FALSE(name->empty());
    EXPECT_EQ(name->find(L'\0'), std::wstring::npos);
    EXPECT_FALSE(getUserName(1).has_value());
}
