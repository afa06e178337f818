// Ending processes by image name, on every backend.
#include <gtest/gtest.h>

#include <string>

#include "platform/process_handles.h"
#include "platform/process_termination.h"
#include "platform/shell.h"
#include "platform/types.h"
#include "tests/platform/contract_support.h"

using namespace platform;

// Starts two waiting programs under one image name and a third under another, then ends processes
// by name: ending the first name must signal both of its handles, leave the other running, and
// return 0. Names compare without case, so the upper-case second name still ends the remaining
// program. A name nobody runs gives kTaskkillNotFound on Windows and some other nonzero code on
// Wine. Handles are closed only at the end.
TEST(ProcessTerminationContract, EndsEveryProcessOfTheImageNameAndNoOther) {
    const ProcessHandle first = contract::startWaitingProgram("talvoran_wait_a.exe");
    const ProcessHandle second = contract::startWaitingProgram("talvoran_wait_a.exe");
    const ProcessHandle other = contract::startWaitingProgram("talvoran_wait_b.exe");
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    ASSERT_NE(other, 0);

    EXPECT_EQ(endProcessesByImageName(L"talvoran_wait_a.exe"), 0u);
    // Both are ending once taskkill returns; a little time for the handles to be signalled.
    EXPECT_EQ(msgWaitForProcess(first, 30000), kWaitObject0);
    EXPECT_EQ(msgWaitForProcess(second, 30000), kWaitObject0);
    // A zero-length wait gives a timeout only while the process is still running.
    EXPECT_EQ(msgWaitForProcess(other, 0), kWaitTimeout) << "another image name is left running";

    EXPECT_EQ(endProcessesByImageName(L"TALVORAN_WAIT_B.EXE"), 0u) << "names compare without case";
    EXPECT_EQ(msgWaitForProcess(other, 30000), kWaitObject0);

    const std::uint32_t none = endProcessesByImageName(L"talvoran_wait_none.exe");
    if (contract::runningOnWine())
        EXPECT_NE(none, 0u) << "Wine's taskkill has its own code for a name nobody runs";
    else
        EXPECT_EQ(none, kTaskkillNotFound);
    for (ProcessHandle p : {first, second, other}) closeProcessHandle(p);
}
