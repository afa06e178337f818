// The start-up hardening of the DLL search path, on every backend.
#include <gtest/gtest.h>

#include "platform/environment.h"
#include "platform/files.h"
#include "platform/process_hardening.h"
#include "platform/types.h"

using namespace platform;

// Called twice, as a restarted start-up would, it leaves the process able to
// do what the program does next: find its system folders and read files.
TEST(ProcessHardeningContract, ProcessKeepsWorkingAfterward) {
    hardenDllSearchPath();
    hardenDllSearchPath();
    const std::wstring system = systemDirectory();
    ASSERT_FALSE(system.empty());
    EXPECT_NE(getFileAttributes(system) & kFileAttributeDirectory, 0u);
    EXPECT_EQ(expandEnvironmentStrings(L"%SystemRoot%").value_or(L""), windowsDirectory());
}
