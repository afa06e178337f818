// Engine tests run with a Qt core application, as the program does.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "engine/volume_access.h"

namespace {

// Every test builds a machine of its own: what the volumes of an earlier
// test's machine answered says nothing about the next one.
class FreshVolumeProbes : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { forgetVolumeAccess(); }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshVolumeProbes);
    return RUN_ALL_TESTS();
}
