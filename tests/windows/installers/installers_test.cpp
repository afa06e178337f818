// Uninstalling what real installer tools made: a Windows Installer package
// through its quiet msiexec command, and an NSIS installer whose uninstaller
// hands the work over to a copy of itself and exits at once.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <optional>

#include "engine/engine.h"
#include "engine/installer_records.h"
#include "tests/windows/windows_machine.h"

namespace {

std::optional<SoftwareInfo> installed(const std::string& name) {
    for (auto& info : scanInstalledSoftware())
        if (info.displayName == name) {
            loadDetails(info, {});
            return info;
        }
    return std::nullopt;
}

// How many products Windows Installer records as installed with files in folder.
int productsHolding(const std::string& folder) {
    int holding = 0;
    for (const auto& product : readInstallerProducts())
        holding += std::count(product.folders.begin(), product.folders.end(), folder) > 0;
    return holding;
}

}  // namespace

TEST(RealInstallers, WindowsInstallerPackageGoesThroughQuietMsiexec) {
    const auto package = installed("Talvoran Demo Installer Package");
    ASSERT_TRUE(package) << "the runner installs demo.msi first";
    EXPECT_TRUE(package->isWindowsInstaller);
    const std::string command = uninstallCommandFor(*package);
    EXPECT_NE(command.find("/x"), std::string::npos) << command;
    EXPECT_NE(command.find("{"), std::string::npos) << command;

    const std::wstring folder = winmachine::shellFolder(CSIDL_PROGRAM_FILES) + L"\\Talvoran Demo MSI";
    const std::wstring file = folder + L"\\readme.txt";
    ASSERT_TRUE(winmachine::exists(file));
    // Windows Installer's own records hold the package's folder while it is installed.
    EXPECT_EQ(productsHolding(wideToUtf8(folder)), 1);
    EXPECT_EQ(runUninstallCommand(*package), UninstallSuccess);
    EXPECT_FALSE(installed("Talvoran Demo Installer Package")) << "gone from the rebuilt list";
    EXPECT_FALSE(winmachine::exists(file));
    EXPECT_EQ(productsHolding(wideToUtf8(folder)), 0);
}

TEST(RealInstallers, NsisUninstallIsWaitedForThroughItsHandOverAndKeepsItsVendorsFolder) {
    const auto program = installed("Talvoran Demo NSIS");
    ASSERT_TRUE(program) << "the runner installs demo-setup.exe first";
    const std::wstring folder = winmachine::shellFolder(CSIDL_PROGRAM_FILES) + L"\\Talvoran Demo NSIS";
    ASSERT_TRUE(winmachine::exists(folder + L"\\Uninstall.exe"));

    EXPECT_EQ(runUninstallCommand(*program), UninstallSuccess);
    // The copy in the temporary folder did the removal before the call returned.
    EXPECT_FALSE(installed("Talvoran Demo NSIS")) << "gone from the rebuilt list";
    EXPECT_FALSE(winmachine::exists(folder));

    // Its settings stay in a folder named after its publisher: a vendor's
    // folder, whose settings.ini is not named after the program (and the
    // runner's other TalvoranDemo.* entries bear the vendor's name too). It is
    // neither offered nor deleted, even when a flow names it.
    const std::string settings = wideToUtf8(winmachine::shellFolder(CSIDL_APPDATA) + L"\\Talvoran Demo");
    ASSERT_TRUE(winmachine::exists(utf8ToWide(settings + "\\settings.ini")));
    const SoftwareInfo removed = *program;
    const std::vector<std::string> leftovers = residualCandidates(removed, true, otherPrograms({}, {removed.orgPath}));
    std::string listed;
    for (const auto& path : leftovers) listed += "\n  " + path;
    EXPECT_EQ(std::find(leftovers.begin(), leftovers.end(), settings), leftovers.end()) << settings << listed;
    LeftoverPlan shown = planLeftovers({removed}, std::vector<SoftwareInfo>{}, LeftoverBasis::Stale);
    shown.paths = {settings};
    const PathDeletionReport report = deleteLeftovers(shown, {});
    EXPECT_EQ(report.count(PathOutcome::Refused), 1);
    EXPECT_TRUE(winmachine::exists(utf8ToWide(settings + "\\settings.ini")));
}
