// The platform contract suite on the hosted backend: every test process runs
// on a fresh temporary machine.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/fixture_machine.h"

namespace {

class HostedMachineEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        machine_ = std::make_unique<FixtureMachine>();
        machine_->installSystemTools();
    }
    void TearDown() override { machine_.reset(); }

private:
    std::unique_ptr<FixtureMachine> machine_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new HostedMachineEnvironment);
    return RUN_ALL_TESTS();
}
