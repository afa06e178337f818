// The process snapshot and the user's name, on every backend.
#include <gtest/gtest.h>

#include <cwctype>
#include <string>
#include <vector>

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

TEST(UserContract, NameFitsAFullBufferButNotATinyOne) {
    auto name = getUserName(256);
    ASSERT_TRUE(name.has_value());
    EXPECT_FALSE(name->empty());
    EXPECT_EQ(name->find(L'\0'), std::wstring::npos);
    EXPECT_FALSE(getUserName(1).has_value());
}
