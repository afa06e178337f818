// The one deletion entry point, called as the flows call it: a plan made while
// the user is asked, what changes on the machine meanwhile, and the deletion.
// Each row says which shown paths go and which are refused.
#include <gtest/gtest.h>

#include <functional>

#include "engine/engine.h"
#include "tests/support/fixture_machine.h"

namespace {

const std::string kRoaming = "C:\\Users\\User\\AppData\\Roaming";
const std::string kUninstall = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// The folder the ContosoDraw key records as its InstallLocation, on drive D, which the test sets
// as fixed; kNameFolder is Roaming's folder of the display name.
const std::string kInstalled = "D:\\Apps\\Contoso Draw";
const std::string kNameFolder = kRoaming + "\\Contoso Draw";
// Roaming's folder of the publisher Contoso: rows that put files under it expect the plan to offer
// either this folder whole or only its Contoso Draw child.
const std::string kVendorFolder = kRoaming + "\\Contoso";

// One parameter row. An empty callback is skipped by the test. outcomes lines up by index with
// shown. basis defaults to the stale plan, Forced being the forced deletion that still goes on
// where a program came back.
struct Row {
    const char* why;
    std::function<void(FixtureMachine&)> before = {};     // the machine as the plan is made
    std::function<void(FixtureMachine&)> whileAsked = {};  // what changes while the user is asked
    std::vector<std::string> shown;                        // the plan's paths
    std::vector<PathOutcome> outcomes;                     // of each shown path
    LeftoverBasis basis = LeftoverBasis::Stale;
};

using enum PathOutcome;

// Lets gtest print a failing row as its why text.
void PrintTo(const Row& row, std::ostream* os) { *os << row.why; }

// Writes one key under the current user's Uninstall root; callers pass values without a final
// newline, and the one added here ends the key's block.
void key(FixtureMachine& m, const std::string& name, const std::string& values) {
    m.registry("[" + kUninstall + name + "]\n" + values + "\n");
}

// Rows with empty shown and outcomes expect the plan to hold no path at all, and so an empty
// report.
const Row kRows[] = {
    {.why = "nothing changes: the plan goes",
     .shown = {kNameFolder, kInstalled},
     .outcomes = {Recycled, Recycled}},
    // Every folder of the name is another's too, the one the key recorded included.
    {.why = "an Installer product known only by its display name holds the name's folders",
     .before = [](FixtureMachine& m) {
         key(m, "{0B9A3C11-2D4E-4F50-8A61-7C8D9E0F1A2B}", "\"DisplayName\"=\"Contoso Draw\"\n\"WindowsInstaller\"=dword:00000001");
     },
     .shown = {},
     .outcomes = {}},
    {.why = "an entry known only by its key name holds the name's folders",
     .before = [](FixtureMachine& m) { key(m, "Contoso Draw", "\"DisplayVersion\"=\"1.0\""); },
     .shown = {},
     .outcomes = {}},
    {.why = "a path no longer derived is refused, not missing",
     .whileAsked = [](FixtureMachine& m) { key(m, "Companion", "\"DisplayName\"=\"Contoso Draw\""); },
     .shown = {kNameFolder, kInstalled},
     .outcomes = {Refused, Refused}},
    {.why = "registered again with only another icon: nothing of it goes",
     .whileAsked = [](FixtureMachine& m) { key(m, "ContosoDraw", "\"DisplayIcon\"=\"D:\\\\Apps\\\\Contoso Draw\\\\draw.exe\""); },
     .shown = {kNameFolder, kInstalled},
     .outcomes = {Refused, Refused}},
    {.why = "a product Windows Installer installs into a shown folder meanwhile keeps it",
     .whileAsked = [](FixtureMachine& m) {
         // The file exists before the product records it, so the component's path lies on the disk
         // when the deletion looks.
         m.file(kInstalled + "\\new\\letter.tpl");
         m.installerProduct("{5C6D7E8F-9A0B-4C1D-8E2F-3A4B5C6D7E8F}", {kInstalled + "\\new\\letter.tpl"});
     },
     .shown = {kNameFolder, kInstalled},
     .outcomes = {Recycled, Refused}},
    {.why = "a program started from a shown folder meanwhile keeps it",
     .whileAsked = [](FixtureMachine& m) { m.runningProgram(kNameFolder + "\\agent.exe"); },
     .shown = {kNameFolder, kInstalled},
     .outcomes = {Refused, Recycled},
     .basis = LeftoverBasis::Forced},
    // A program inside any of a stale entry's folders: the entry is no leftover.
    {.why = "a program put deep into a shown folder meanwhile: a stale plan deletes nothing of the entry",
     .whileAsked = [](FixtureMachine& m) { m.file(kNameFolder + "\\bin\\x64\\draw.exe", "MZ"); },
     .shown = {kNameFolder, kInstalled},
     .outcomes = {Refused, Refused}},
    {.why = "a program put deep into a shown folder meanwhile: the forced deletion goes on",
     .whileAsked = [](FixtureMachine& m) { m.file(kNameFolder + "\\bin\\x64\\draw.exe", "MZ"); },
     .shown = {kNameFolder, kInstalled},
     .outcomes = {Recycled, Recycled},
     .basis = LeftoverBasis::Forced},
    {.why = "a part of a shown folder that can no longer be listed: a stale plan deletes nothing of the entry",
     .before = [](FixtureMachine& m) { m.file(kInstalled + "\\logs\\a.log").file(kInstalled + "\\logs\\b.log"); },
     .whileAsked = [](FixtureMachine& m) { m.setting("faults", "list-error", kInstalled + "\\logs"); },
     .shown = {kNameFolder, kInstalled},
     .outcomes = {Refused, Refused}},
    {.why = "the program came back: a stale plan deletes nothing of it",
     .whileAsked = [](FixtureMachine& m) { m.file(kInstalled + "\\unins000.exe", "MZ"); },
     .shown = {kNameFolder, kInstalled},
     .outcomes = {Refused, Refused}},
    {.why = "the program came back: the forced deletion goes on",
     .whileAsked = [](FixtureMachine& m) { m.file(kInstalled + "\\unins000.exe", "MZ"); },
     .shown = {kNameFolder, kInstalled},
     .outcomes = {Recycled, Recycled},
     .basis = LeftoverBasis::Forced},
    {.why = "a drive whose Recycle Bin is off: its leftover stays, reported as not deleted",
     .before = [](FixtureMachine& m) { m.setting("recycle-bin", "D", "off"); },
     .shown = {kNameFolder, kInstalled},
     .outcomes = {Recycled, Failed}},
    {.why = "a vendor folder holding only the program's own goes whole",
     .before = [](FixtureMachine& m) { m.file(kVendorFolder + "\\Contoso Draw\\a.ini"); },
     .shown = {kNameFolder, kVendorFolder, kInstalled},
     .outcomes = {Recycled, Recycled, Recycled}},
    {.why = "a vendor folder holding a loose file: only the program's own child",
     .before = [](FixtureMachine& m) { m.file(kVendorFolder + "\\Contoso Draw\\a.ini").file(kVendorFolder + "\\license.dat"); },
     .shown = {kNameFolder, kVendorFolder + "\\Contoso Draw", kInstalled},
     .outcomes = {Recycled, Recycled, Recycled}},
    {.why = "a vendor folder that cannot be listed to its end: only the program's own child",
     .before = [](FixtureMachine& m) {
         // The listing fault sits on the vendor folder itself: that it holds only the program's
         // child cannot be proved, so only that child is offered.
         m.file(kVendorFolder + "\\Contoso Draw\\a.ini").file(kVendorFolder + "\\license.dat");
         m.setting("faults", "list-error", kVendorFolder);
     },
     .shown = {kNameFolder, kVendorFolder + "\\Contoso Draw", kInstalled},
     .outcomes = {Recycled, Recycled, Recycled}},
};

class LeftoverDeletion : public ::testing::TestWithParam<Row> {};

// Every row builds the same machine, plans for the stale ContosoDraw entry, applies its change,
// deletes, then checks each shown path. A Recycled path must be gone from the disk and found in
// its drive's Recycle Bin; any other outcome leaves it in place.
TEST_P(LeftoverDeletion, GoesOnlyWhatIsStillTheEntrysWhenItRuns) {
    const Row& row = GetParam();
    FixtureMachine m;
    m.setting("drives", "D", "fixed");
    // The uninstaller this key names is never created, so the entry reads as orphaned until a row
    // puts unins000.exe back.
    key(m, "ContosoDraw",
        "\"DisplayName\"=\"Contoso Draw\"\n\"Publisher\"=\"Contoso\"\n"
        "\"InstallLocation\"=\"D:\\\\Apps\\\\Contoso Draw\"\n"
        "\"UninstallString\"=\"\\\"D:\\\\Apps\\\\Contoso Draw\\\\unins000.exe\\\"\"");
    // One file in each of the two folders a plan can offer, so neither is empty when planned.
    m.file(kInstalled + "\\settings.ini").file(kNameFolder + "\\recent.db");
    if (row.before) row.before(m);
    // Scanned after before runs, so keys a row adds there are other entries the plan is judged
    // against.
    std::vector<SoftwareInfo> list = scanInstalledSoftware();
    for (SoftwareInfo& info : list) loadDetails(info, {});
    // As the user picked it, whether or not the list shows a twin of its name instead.
    SoftwareInfo stale(kUninstall + "ContosoDraw");
    loadDetails(stale, {});
    ASSERT_TRUE(stale.isOrphaned);

    // The plan is made before whileAsked runs, and deleteLeftovers gets the list read before the
    // change, so the refusals the rows expect come from what the deletion finds on the machine
    // when it runs.
    const LeftoverPlan plan = planLeftovers({stale}, list, row.basis);
    ASSERT_EQ(plan.paths, row.shown);
    if (row.whileAsked) row.whileAsked(m);
    const PathDeletionReport report = deleteLeftovers(plan, list);
    // Ends the programs a row started before the paths are checked.
    m.stopPrograms();

    EXPECT_EQ(report.paths, row.shown);
    EXPECT_EQ(report.outcomes, row.outcomes);
    // Bounding by both sizes keeps the index inside outcomes should a row give lists of different
    // lengths.
    for (size_t i = 0; i < row.shown.size() && i < row.outcomes.size(); ++i)
        EXPECT_EQ(std::filesystem::exists(m.host(row.shown[i])), row.outcomes[i] != Recycled) << row.shown[i];
    // Nothing is deleted for good: what went is in a Recycle Bin, whole.
    for (size_t i = 0; i < row.shown.size() && i < row.outcomes.size(); ++i)
        if (row.outcomes[i] == Recycled) {
            // The Recycle Bin of the path's drive, the drive letter being the Windows path's first
            // character, under the fixture's hosted drives.
            const auto bin = m.root() / "drives" / row.shown[i].substr(0, 1) / "$Recycle.Bin";
            bool found = false;
            // Every slot of that bin is searched for the path's own file name, whichever slot the
            // deletion used.
            for (const auto& slot : std::filesystem::directory_iterator(bin))
                found = found || std::filesystem::exists(slot.path() / m.host(row.shown[i]).filename());
            EXPECT_TRUE(found) << row.shown[i];
        }
}

// Rows are named by index, as their why texts hold characters a gtest name cannot.
INSTANTIATE_TEST_SUITE_P(Rows, LeftoverDeletion, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return "Row" + std::to_string(info.index); });

}  // namespace
