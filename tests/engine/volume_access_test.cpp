// Whether a volume can be used, probed once per root for at most 800 ms.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/engine.h"
#include "tests/support/fixture_machine.h"

TEST(VolumeAccess, PathsWithoutADriveLetter) {
    FixtureMachine m;
    struct Case {
        const char* path;
        int status;
    } cases[] = {{"", 0}, {"\\\\server\\share\\x", 2}, {"\\\\", 2}, {"//server/share/x", 2},
                 {"\\/server\\share", 2}, {"/\\server/share", 2}, {"//", 2}, {"/single", 0}, {"\\single", 0}, {"relative\\x", 0},
                 {"x", 0}, {"C:", 0}};
    for (const auto& c : cases) EXPECT_EQ(volumeAccessStatus(c.path), c.status) << c.path;
}

TEST(VolumeAccess, FirstProbeOfARootHoldsForTheRun) {
    FixtureMachine m;
    m.setting("drives", "D", "fixed").setting("drives", "R", "fixed,readonly").setting("drives", "N", "cdrom,notready");
    m.file("D:\\there.txt").file("R:\\there.txt");
    EXPECT_EQ(volumeAccessStatus("D:\\missing.txt"), 2);
    EXPECT_EQ(volumeAccessStatus("D:\\there.txt"), 2);  // the root's first answer stands
    EXPECT_EQ(volumeAccessStatus("D:/there.txt"), 0);   // a root of its own
    EXPECT_EQ(volumeAccessStatus("D:/missing.txt"), 0);
    EXPECT_EQ(volumeAccessStatus("d:\\there.txt"), 0);  // and so is a lower-case letter
    EXPECT_EQ(volumeAccessStatus("C:\\Windows"), 0);
    EXPECT_EQ(volumeAccessStatus("R:\\there.txt"), 1);
    EXPECT_EQ(volumeAccessStatus("N:\\x"), 2);
    EXPECT_EQ(volumeAccessStatus("Q:\\x"), 2);  // no such drive
    EXPECT_EQ(volumeAccessStatus("C:x"), 2);    // "C:x" is no volume root
}

TEST(VolumeAccess, HungVolumeIsAbandonedAfterItsTimeLimit) {
    FixtureMachine m;
    m.setting("drives", "E", "fixed,delay=2000");
    m.file("E:\\there.txt");
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    EXPECT_EQ(volumeAccessStatus("E:\\there.txt"), 2);
    const auto first = Clock::now() - start;
    EXPECT_GE(first, std::chrono::milliseconds(780));
    EXPECT_LT(first, std::chrono::milliseconds(1700));
    start = Clock::now();
    EXPECT_EQ(volumeAccessStatus("E:\\other.txt"), 2);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));  // from the cache, no probe
    // The same probe given more time than the volume takes answers for real.
    EXPECT_EQ(probeAccessWithTimeout(L"E:\\", L"E:\\there.txt", 5000), 0);
}
