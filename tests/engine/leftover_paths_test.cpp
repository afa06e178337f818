/*
 * Checks which paths residualCandidates and planLeftovers offer as a leaving entry's leftovers,
 * each test or row building its own FixtureMachine first. The early tests call residualCandidates
 * directly. They go either through candidates, which takes the other entries from otherPrograms,
 * or through a hand-made initializer whose first list holds other entries' names or publishers and
 * whose second part is empty. Those tests check order, the install folder's evidence, and the name
 * and publisher rules. LeftoverPlanRules then scans the whole machine, loads each entry's details
 * and compares the sorted stale and forced plans with each row's expected paths.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "engine/engine.h"
#include "engine/installer_records.h"
#include "tests/support/fixture_machine.h"

namespace {

const std::string kLocal = "C:\\Users\\User\\AppData\\Local";
const std::string kRoaming = "C:\\Users\\User\\AppData\\Roaming";
// The user's own Start menu under Roaming; kCommonStartMenu is the one under ProgramData.
const std::string kStartMenu = kRoaming + "\\Microsoft\\Windows\\Start Menu";
const std::string kCommonStartMenu = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu";

// A leftover entry whose key recorded installLocation.
SoftwareInfo orphan(const std::string& name, const std::string& publisher, const std::string& installLocation = {},
                    const std::string& uninstallString = {}) {
    SoftwareInfo sw;
    sw.displayName = name;
    sw.publisher = publisher;
    sw.installLocation = installLocation;
    // Both fields take the same value, so the install folder counts as the one the key recorded;
    // isOrphaned marks the entry stale so the non-forced path considers it.
    sw.recordedInstallLocation = installLocation;
    sw.uninstallString = uninstallString;
    sw.isOrphaned = true;
    return sw;
}

// The entry's leftovers judged against what the machine holds now.
std::vector<std::string> candidates(const SoftwareInfo& sw, bool force) {
    // Passes the entry's own orgPath to otherPrograms with an empty first argument; what it
    // returns is what residualCandidates weighs the entry's paths against.
    return residualCandidates(sw, force, otherPrograms({}, {sw.orgPath}));
}

}  // namespace

// Folders of the program's name and of its vendor exist in each searched place, plus the recorded
// folder on D. The expected list fixes the order: the name's folders in Local, Local\Programs,
// ProgramData and the common Start menu, then its desktop link, then the vendor's folders, and the
// recorded install folder last.
TEST(LeftoverPaths, EveryPlaceInOrderEachOnce) {
    FixtureMachine m;
    m.setting("drives", "D", "fixed");
    // The Desktop's Acme folder is created yet never expected: on the desktop only shortcuts named
    // after the program are looked for.
    for (const std::string& dir : std::vector<std::string>{kLocal + "\\Acme Tool", kLocal + "\\Programs\\Acme Tool", kRoaming + "\\Acme", "C:\\ProgramData\\Acme Tool",
          kCommonStartMenu + "\\Acme Tool", kStartMenu + "\\Programs\\Acme", "C:\\Users\\User\\Desktop\\Acme",
          "D:\\Tools\\Acme Tool"})
        m.folder(dir);
    m.file("C:\\Users\\User\\Desktop\\Acme Tool.lnk").file("C:\\Users\\Public\\Desktop\\Acme.lnk");

    // The public desktop's Acme.lnk is named after the vendor, not the program: it stays.
    const std::vector<std::string> expected = {
        kLocal + "\\Acme Tool", kLocal + "\\Programs\\Acme Tool", "C:\\ProgramData\\Acme Tool",
        kCommonStartMenu + "\\Acme Tool", "C:\\Users\\User\\Desktop\\Acme Tool.lnk", kRoaming + "\\Acme",
        kStartMenu + "\\Programs\\Acme", "D:\\Tools\\Acme Tool",
    };
    SoftwareInfo sw = orphan("Acme Tool", "Acme", "D:\\Tools\\Acme Tool");
    EXPECT_EQ(candidates(sw, false), expected);

    // A live entry offers nothing unless forced; forced, it offers the same list in the same
    // order.
    sw.isOrphaned = false;
    EXPECT_TRUE(candidates(sw, false).empty());
    EXPECT_EQ(candidates(sw, true), expected);

    // With the name Acme, the Acme Tool folders no longer match, and the public desktop's Acme.lnk
    // now bears the program's own name, so it comes last.
    EXPECT_EQ(candidates(orphan("Acme", "Acme"), false),
              (std::vector<std::string>{kRoaming + "\\Acme", kStartMenu + "\\Programs\\Acme",
                                        "C:\\Users\\Public\\Desktop\\Acme.lnk"}));
}

TEST(LeftoverPaths, InstallFolderOrTheUninstallersFolder) {
    FixtureMachine m;
    m.setting("drives", "D", "fixed");
    m.folder("C:\\Program Files\\Acme").folder("D:\\Apps\\Acme").file("C:\\Windows\\unins.exe");
    EXPECT_TRUE(candidates(orphan("Acme", "", "C:\\Program Files\\Acme"), false).empty());
    // An uninstaller in the Windows folder gives no candidate, even though its folder exists.
    EXPECT_TRUE(candidates(orphan("X", "", "", "C:\\Windows\\unins.exe /S"), false).empty());
    // The quoted uninstaller's folder, named after the entry, is the one candidate; the /S switch
    // after the quotes is no part of the path.
    EXPECT_EQ(candidates(orphan("Acme", "", "", "\"D:\\Apps\\Acme\\unins.exe\" /S"), false),
              std::vector<std::string>{"D:\\Apps\\Acme"});
    // Nothing ties the uninstaller's folder to an entry of another name.
    EXPECT_TRUE(candidates(orphan("X", "", "", "\"D:\\Apps\\Acme\\unins.exe\" /S"), false).empty());
    // An install folder written as one of its NTFS streams names the folder
    // (C:\Windows, D:\Apps\Acme) itself: never offered in that form.
    for (const char* folder : {"C:\\Windows::$INDEX_ALLOCATION", "D:\\Apps\\Acme:$I30:$INDEX_ALLOCATION",
                               "D:\\Apps\\Acme::$DATA"}) {
        m.folder(folder);  // the hosted drives keep such names as plain folders
        // Every stream spelling, including a file's ::$DATA one, is expected to give nothing,
        // whatever folder it stands for.
        EXPECT_TRUE(candidates(orphan("X", "", folder), false).empty()) << folder;
    }
    // A broken entry whose install folder is a user's well-known folder lists nothing.
    for (const char* folder : {"C:\\Users\\User\\Downloads", "C:\\Users\\User\\AppData", "C:\\Users\\User\\Documents\\",
                               "C:\\Users\\User\\Desktop\\..\\Downloads"})
        EXPECT_TRUE(candidates(orphan("X", "", folder), false).empty()) << folder;
}

// Each name doubles as publisher. Dots, blanks, separators and '..' climbs would reach real
// folders made here: Sub\Dir and Sub/Dir reach Local\Sub\Dir, and ..\Local from Roaming reaches
// Local itself. Every one of them must give nothing.
TEST(LeftoverPaths, NamesThatAreNoFolderNameMakeNoCandidate) {
    FixtureMachine m;
    m.folder(kLocal + "\\Sub\\Dir").folder(kRoaming + "\\Microsoft\\Crypto").folder("C:\\ProgramData\\x");
    for (const char* name : {".", "..", "...", " ", ". .", "Sub\\Dir", "Sub/Dir", "..\\..\\..", "..\\Local"})
        EXPECT_TRUE(candidates(orphan(name, name), false).empty()) << name;
    // A publisher whose folder holds the user's Start menu is not offered either.
    EXPECT_TRUE(candidates(orphan("Nothing Here", "Microsoft"), false).empty());
}

TEST(LeftoverPaths, PublisherFoldersOnlyWhenNoOtherEntryShares) {
    FixtureMachine m;
    // Roaming's Mozilla folder holds Firefox's profiles, a program other than the leaving one.
    m.folder(kRoaming + "\\Mozilla\\Firefox\\Profiles").folder(kLocal + "\\Mozilla Thunderbird");
    m.folder("C:\\ProgramData\\Mozilla").folder(kLocal + "\\Mozilla");
    const SoftwareInfo sw = orphan("Mozilla Thunderbird", "Mozilla");
    const std::vector<std::string> own = {kLocal + "\\Mozilla Thunderbird"};
    // Roaming's Mozilla holds Firefox's profiles: a vendor's folder holding
    // what does not tie to the entry is not its own.
    const std::vector<std::string> withPublisher = {kLocal + "\\Mozilla Thunderbird", kLocal + "\\Mozilla",
                                                    "C:\\ProgramData\\Mozilla"};
    // expected refers to one of the two lists above, which outlive the cases array.
    struct Case {
        std::vector<std::string> otherPublishers;
        const std::vector<std::string>& expected;
    } cases[] = {
        {{}, withPublisher},
        {{"Acme", "Mozillas"}, withPublisher},
        {{"Acme", "Mozilla"}, own},
        {{"Mozilla Foundation"}, own},
        {{"  mozilla\t"}, own},
        {{"MOZILLA "}, own},
    };
    // Other publishers are compared with case and surrounding blanks ignored, and with a following
    // word such as Foundation allowed. Mozillas is another vendor and leaves the vendor folders
    // offered, while Mozilla, Mozilla Foundation, '  mozilla\t' and 'MOZILLA ' share it, leaving
    // only the name's own folder.
    for (const auto& c : cases) {
        EXPECT_EQ(residualCandidates(sw, false, {c.otherPublishers, {}}), c.expected)
            << ::testing::PrintToString(c.otherPublishers);
    }
    // A display name that is another entry's publisher names that vendor's folders too.
    EXPECT_EQ(residualCandidates(orphan("Mozilla", "Mozilla"), false, {{}, {}}),
              (std::vector<std::string>{kLocal + "\\Mozilla", kRoaming + "\\Mozilla", "C:\\ProgramData\\Mozilla"}));
    // A leaving entry named Mozilla with no publisher offers nothing once another entry's
    // publisher is Mozilla Corp.; above, with no other entry, Roaming's Mozilla came back as the
    // name's own folder.
    EXPECT_TRUE(residualCandidates(orphan("Mozilla", ""), false, {{"Mozilla Corp."}, {}}).empty());
    // The same holds in any case and with a comma before the legal form.
    EXPECT_TRUE(residualCandidates(orphan("mozilla", "Acme"), false, {{"MOZILLA, Inc"}, {}}).empty());
}

TEST(LeftoverPaths, PublishersComparedAsPeopleWriteThem) {
    FixtureMachine m;
    m.folder(kRoaming + "\\Fabrikam").folder(kLocal + "\\Stale Fabrikam Tool");
    const SoftwareInfo sw = orphan("Stale Fabrikam Tool", "Fabrikam");
    const std::vector<std::string> own = {kLocal + "\\Stale Fabrikam Tool"};
    // Each of these reads as the vendor Fabrikam once its legal form is put aside, so
    // Roaming\Fabrikam is shared and only the name's own folder is offered.
    for (const char* other : {"Fabrikam, Inc.", "FABRIKAM LLC", "Fabrikam GmbH", "fabrikam corporation", "Fabrikam S.A."})
        EXPECT_EQ(residualCandidates(sw, false, {{other}, {}}), own) << other;
    // A following word such as Studios still ties the other entry to Fabrikam; Fabrikams below is
    // another word, and the vendor folder comes back after the name's own.
    EXPECT_EQ(residualCandidates(sw, false, {{"Fabrikam Studios"}, {}}), own);
    EXPECT_EQ(residualCandidates(sw, false, {{"Fabrikams"}, {}}),
              (std::vector<std::string>{kLocal + "\\Stale Fabrikam Tool", kRoaming + "\\Fabrikam"}));
}

TEST(LeftoverPaths, NameFoldersByTheNameBeforeItsVersion) {
    FixtureMachine m;
    m.folder(kRoaming + "\\Stale Tool").folder("C:\\ProgramData\\Stale Tool").file("C:\\Users\\User\\Desktop\\Stale Tool.lnk");
    // The display name ends in its version in parentheses, matching displayVersion. Every folder
    // and the shortcut set up above are named Stale Tool without it, and all three are offered.
    SoftwareInfo sw = orphan("Stale Tool (1.0)", "");
    sw.displayVersion = "1.0";
    EXPECT_EQ(candidates(sw, false),
              (std::vector<std::string>{kRoaming + "\\Stale Tool", "C:\\ProgramData\\Stale Tool",
                                        "C:\\Users\\User\\Desktop\\Stale Tool.lnk"}));
}

// The install folder goes on evidence that it is the entry's own: the folder
// its key records, its icon's or its uninstaller's folder, named after it or
// inside a folder so named. The folder the list settled on (installLocation
// here, a guess) is none, whatever its name.
TEST(LeftoverPaths, AnInstallFolderGoesOnlyOnEvidenceThatItIsTheEntrys) {
    FixtureMachine m;
    m.setting("drives", "D", "fixed").setting("environment", "SystemDrive", "C:");
    // The key's InstallLocation holds %SystemDrive%, which the SystemDrive setting turns into C:,
    // giving the recorded folder every case expects first.
    m.registry(R"([HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\StaleKey]
"DisplayName"="Stale Tool"
"InstallLocation"="%SystemDrive%\\Recorded\\Stale Tool")");
    for (const char* dir : {"D:\\Portable\\PortaChat", "D:\\Apps\\Stale-Tool_x64 2.1", "D:\\Apps\\StaleKey",
                            "C:\\Recorded\\Stale Tool", "D:\\Icons\\Here", "D:\\Apps\\Client", "D:\\Stale Tool\\bin",
                            "D:\\Stale Tool\\Cache\\bin\\x", "D:\\Setups", "D:\\Stale Tool\\uninst"})
        m.folder(dir);
    const std::string recorded = "C:\\Recorded\\Stale Tool";
    struct Case {
        const char* why;
        std::string installLocation, icon, uninstaller;
        std::vector<std::string> offered;
    } cases[] = {
        {"found by searching the disk for Client.exe", "D:\\Portable\\PortaChat", "D:\\Gone\\Client.exe,0", "", {recorded}},
        {"a generic name ties to nothing", "D:\\Apps\\Client", "", "", {recorded}},
        {"a guess whose name ties", "D:\\Apps\\Stale-Tool_x64 2.1", "", "", {recorded}},
        {"a guess named after the key", "D:\\Apps\\StaleKey\\", "", "", {recorded}},
        {"the key's InstallLocation, expanded", recorded, "", "", {recorded}},
        {"the same folder written otherwise", "c:/recorded/stale tool/", "", "", {recorded}},
        {"the icon's folder, nothing tying it", "D:\\Icons\\Here", "D:\\Icons\\Here\\Client.exe,0", "", {recorded}},
        {"the icon's folder in one named after it", "D:\\Stale Tool\\bin", "\"D:\\Stale Tool\\bin\\tool.exe\",0", "",
         {recorded, "D:\\Stale Tool\\bin"}},
        {"the icon's folder deeper in one named after it", "D:\\Stale Tool\\Cache",
         "D:\\Stale Tool\\Cache\\bin\\tool.exe", "", {recorded, "D:\\Stale Tool\\Cache\\bin"}},
        {"the setup program's folder", "", "", "D:\\Setups\\StaleToolSetup.exe /uninstall", {recorded}},
        {"a setup program in a folder named after it", "", "", "D:\\Stale Tool\\bin\\setup.exe /uninstall", {recorded}},
        {"the uninstaller's folder in one named after it", "", "", "\"D:\\Stale Tool\\uninst\\unins000.exe\"",
         {recorded, "D:\\Stale Tool\\uninst"}},
    };
    // recordedInstallLocation is never set here, yet every case expects the recorded folder: it
    // comes from the StaleKey key on the machine, through the path each SoftwareInfo is built
    // with.
    for (const auto& c : cases) {
        SoftwareInfo sw(std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\StaleKey"));
        // With this name, only folders named Stale Tool tie. Guesses named Stale-Tool_x64 2.1 or
        // after the key are not offered, while an icon's or uninstaller's folder inside D:\Stale
        // Tool is.
        sw.displayName = "Stale Tool (1.0)";
        sw.displayVersion = "1.0";
        sw.installLocation = c.installLocation;
        // Icons may be quoted and carry a ',0' resource index; their folder is what precedes the
        // file name. In the deeper case it is Cache\bin that is offered, not the guessed Cache.
        sw.displayIcon = c.icon;
        // An uninstall string carries switches after its program. A setup program's folder is
        // never offered, even under D:\Stale Tool, while unins000.exe's folder there is.
        sw.uninstallString = c.uninstaller;
        sw.installLocationInferred = true;  // a guess or not, evidence decides
        sw.isOrphaned = true;
        EXPECT_EQ(candidates(sw, false), c.offered) << c.why;
    }
}

// A folder only a name ties to the entry is not its own when another entry
// bears that name too: a live twin, or a program whose name holds it; the
// folder the entry's key recorded and its icon's folder, in a folder of that
// name, alike.
TEST(LeftoverPaths, AFolderTiedOnlyByANameAnotherBearsStays) {
    FixtureMachine m;
    m.setting("drives", "D", "fixed");
    m.folder("D:\\Apps\\Qux").folder(kRoaming + "\\Qux").folder("D:\\Qux\\bin");
    // The recorded D:\Apps\Qux bears the entry's name, so with an unrelated other entry it is
    // offered after Roaming\Qux.
    SoftwareInfo sw = orphan("Qux", "", "D:\\Apps\\Qux");
    EXPECT_EQ(residualCandidates(sw, true, {{"Other"}, {}}),
              (std::vector<std::string>{kRoaming + "\\Qux", "D:\\Apps\\Qux"}));
    // Another entry bearing Qux in any case, alone or as its first word, takes both folders back;
    // Quxi and Quick Qu do not hold the word.
    for (const char* other : {"Qux", "QUX", "Qux Helper", "Qux Labs Inc."})
        EXPECT_EQ(residualCandidates(sw, true, {{other}, {}}), std::vector<std::string>{}) << other;
    EXPECT_EQ(residualCandidates(sw, true, {{"Quxi", "Quick Qu"}, {}}),
              (std::vector<std::string>{kRoaming + "\\Qux", "D:\\Apps\\Qux"}));
    // With no recorded folder, the icon's folder D:\Qux\bin, inside a folder named Qux, is the
    // evidence, and a twin named Qux takes it back the same way.
    sw.recordedInstallLocation.clear();
    sw.installLocation = "D:\\Qux\\bin";
    sw.displayIcon = "D:\\Qux\\bin\\qux.exe";
    EXPECT_EQ(residualCandidates(sw, true, {{"Other"}, {}}),
              (std::vector<std::string>{kRoaming + "\\Qux", "D:\\Qux\\bin"}));
    EXPECT_EQ(residualCandidates(sw, true, {{"Qux"}, {}}), std::vector<std::string>{});
}

// The plans the flows make for one leaving entry, on a small machine for each
// rule: what its own name says is the entry's goes, nothing another entry or
// the user could own does, and where a program is still inside a stale
// entry's folders, nothing of it goes (the forced deletion aside).
namespace {

using Paths = std::vector<std::string>;

const std::string kUninstall = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::string kMachineUninstall = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// The machine's 32-bit view, the third of the roots tieBothWays writes under.
const std::string kMachine32Uninstall =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::string kProgramData = "C:\\ProgramData";
const std::string kStartPrograms = kStartMenu + "\\Programs";
const std::string kDesktop = "C:\\Users\\User\\Desktop";
const std::string kPublicDesktop = "C:\\Users\\Public\\Desktop";
const std::string kLeavingKey = "Leaving";
// Used as the key name of the row whose leaving entry is itself a Windows Installer product.
const std::string kProductCode = "{5B2C7D4E-1F3A-4B6C-9D8E-0A1B2C3D4E5F}";

// Escapes text for a .reg value string; value writes one name="text" line ending in the newline
// key's blocks rely on.
std::string reg(const std::string& text) { return FixtureMachine::regEscaped(text); }
std::string value(const std::string& name, const std::string& text) {
    return "\"" + name + "\"=\"" + reg(text) + "\"\n";
}
std::string publisher(const std::string& name) { return value("Publisher", name); }
std::string recording(const std::string& folder) { return value("InstallLocation", folder); }

void key(FixtureMachine& m, const std::string& path, const std::string& values) {
    m.registry("[" + path + "]\n" + values + "\n");
}

// The entry whose leftovers are planned, under the current user's key
// "Leaving"; its uninstaller is gone.
void leaving(FixtureMachine& m, const std::string& name, const std::string& values = "",
             const std::string& uninstaller = "D:\\Gone\\unins000.exe") {
    key(m, kUninstall + kLeavingKey,
        value("DisplayName", name) + value("UninstallString", "\"" + uninstaller + "\"") + values);
}

// A program still installed under the key at path, its program and uninstaller in folder.
void live(FixtureMachine& m, const std::string& path, const std::string& folder, const std::string& values) {
    // Both files get 'MZ' contents, like every .exe files writes, and the key records their folder
    // and names the uninstaller there.
    m.file(folder + "\\program.exe", "MZ").file(folder + "\\uninst.exe", "MZ");
    key(m, path, recording(folder) + value("UninstallString", "\"" + folder + "\\uninst.exe\"") + values);
}
// A live program under the current user's key of its name, in Program Files\name, with that
// display name and publisher.
void live(FixtureMachine& m, const std::string& name, const std::string& vendor) {
    live(m, kUninstall + name, "C:\\Program Files\\" + name, value("DisplayName", name) + publisher(vendor));
}

void files(FixtureMachine& m, const Paths& paths) {
    // Files ending in .exe get 'MZ' contents, all others 'data'.
    for (const std::string& path : paths) m.file(path, path.ends_with(".exe") ? "MZ" : "data");
}

// A symbolic link at a Windows path to another Windows path of the machine.
void link(FixtureMachine& m, const std::string& at, const std::string& target) {
    // The target is made first, and the link's parent folders are made on the host, since
    // create_symlink makes neither.
    m.file(target, "MZ");
    std::filesystem::create_directories(m.host(at).parent_path());
    std::filesystem::create_symlink(m.host(target), m.host(at));
}

// offered is compared sorted, so its order is free. An unset forced means the forced plan equals
// offered. forcedOnly skips the stale plan. leavingKey is the key under the current user's
// Uninstall root that the entry is read from.
struct PlanRow {
    std::string why;
    std::function<void(FixtureMachine&)> machine;
    Paths offered;                     // by the plan of every flow, in any order
    std::optional<Paths> forced = {};  // by the forced deletion's plan, where that differs
    bool forcedOnly = false;           // an entry only the forced deletion takes (a Windows Installer product)
    std::string leavingKey = kLeavingKey;
};

void PrintTo(const PlanRow& row, std::ostream* os) { *os << row.why; }

// A vendor's folder a live program of another publisher keeps using, under
// each of the keys Windows holds entries in.
PlanRow tieBothWays(const std::string& where, const std::string& otherKey, const std::string& otherValues) {
    // Roaming\Contoso\Draw is the leaving name without its vendor and numbers, but the live
    // Fabrikam Draw 2024 reduces to Draw too, so only the folder of the full name is offered.
    return {.why = "a child named like the program, numbers left out, that " + where + " bears",
            .machine =
                [=](FixtureMachine& m) {
                    leaving(m, "Contoso Draw 2018", publisher("Contoso"));
                    // otherKey and otherValues put the live program under whichever root and with
                    // whichever values each caller passes.
                    live(m, otherKey, "C:\\Program Files\\Fabrikam Draw 2024", otherValues);
                    files(m, {kRoaming + "\\Contoso\\Draw\\brushes.ini", kRoaming + "\\Contoso Draw 2018\\left.dat"});
                },
            .offered = {kRoaming + "\\Contoso Draw 2018"}};
}

std::vector<PlanRow> planRows() {
    // The live program's values, shared by the tieBothWays rows that give it a display name.
    const std::string fabrikamDraw = value("DisplayName", "Fabrikam Draw 2024") + publisher("Fabrikam");
    std::vector<PlanRow> rows = {
        // Only names are evidence: a recorded folder of another name is never offered.
        {.why = "a recorded folder of another name holding the user's files",
         .machine =
             [](FixtureMachine& m) {
                 // D:\Work holds the user's documents under a name other than the entry's, so it
                 // is no candidate.
                 leaving(m, "Stale Tool", recording("D:\\Work"));
                 files(m, {"D:\\Work\\report.docx", "D:\\Work\\budget.xlsx", kRoaming + "\\Stale Tool\\left.dat"});
             },
         .offered = {kRoaming + "\\Stale Tool"}},
        {.why = "a recorded folder named through '..' is its parent, of another name",
         .machine =
             [](FixtureMachine& m) {
                 // D:\Data\Dot Tool\.. resolves to D:\Data, whose name is not Dot Tool.
                 leaving(m, "Dot Tool", recording("D:\\Data\\Dot Tool\\.."));
                 files(m, {"D:\\Data\\notes.txt", kRoaming + "\\Dot Tool\\left.dat"});
             },
         .offered = {kRoaming + "\\Dot Tool"}},
        {.why = "a recorded folder of another name holding only links named like programs",
         .machine =
             [](FixtureMachine& m) {
                 leaving(m, "Stale Tool", recording("D:\\Bin"));
                 // Both links point into C:\Tools, and D:\Bin holds nothing of Stale Tool's name.
                 link(m, "D:\\Bin\\rg.exe", "C:\\Tools\\ripgrep\\rg.exe");
                 link(m, "D:\\Bin\\fd.exe", "C:\\Tools\\fd\\fd.exe");
                 files(m, {kRoaming + "\\Stale Tool\\left.dat"});
             },
         .offered = {kRoaming + "\\Stale Tool"}},
        {.why = "the program's own abbreviated folder is named otherwise: it stays",
         .machine =
             [](FixtureMachine& m) {
                 // LE2 does not spell out Lumen Editor 2, so the name-only rule leaves it.
                 leaving(m, "Lumen Editor 2", recording("D:\\Programs\\LE2"));
                 files(m, {"D:\\Programs\\LE2\\le2.ini", kRoaming + "\\Lumen Editor 2\\left.dat"});
             },
         .offered = {kRoaming + "\\Lumen Editor 2"}},
        {.why = "a recorded folder whose name ends in a blank is not the folder without it",
         .machine =
             [](FixtureMachine& m) {
                 // 'Gizmo ' with its trailing blank and 'Gizmo' are two folders on the host; the
                 // recorded one is not named Gizmo, and the other is recorded by nobody.
                 leaving(m, "Gizmo", recording("C:\\Apps\\Gizmo \\"));
                 files(m, {"C:\\Apps\\Gizmo \\settings.ini", "C:\\Apps\\Gizmo\\data.bin",
                           kRoaming + "\\Gizmo\\left.dat"});
             },
         .offered = {kRoaming + "\\Gizmo"}},

        // Ties are judged both ways.
        tieBothWays("a live program of another vendor", kUninstall + "FabrikamDraw", fabrikamDraw),
        tieBothWays("a hidden system component", kMachineUninstall + "FabrikamDraw",
                    fabrikamDraw + "\"SystemComponent\"=dword:00000001\n"),
        tieBothWays("an entry of the machine's 32-bit view", kMachine32Uninstall + "FabrikamDraw", fabrikamDraw),
        tieBothWays("an entry without a display name", kUninstall + "Fabrikam Draw 2024", publisher("Fabrikam")),
        {.why = "a child named like the program, numbers left out, that a product only Windows Installer records bears",
         .machine =
             [](FixtureMachine& m) {
                 leaving(m, "Contoso Draw 2018", publisher("Contoso"));
                 const std::string code = "{7E3A1B2C-4D5E-4F60-8172-93A4B5C6D7E8}";
                 const std::string folder = "C:\\Program Files\\Fabrikam Draw 2024\\";
                 // The product is known to Windows Installer alone: its file and folder are
                 // recorded, and its display name and publisher sit in its InstallProperties key,
                 // with no Uninstall entry.
                 m.installerProduct(code, {folder + "draw.exe"}, folder);
                 key(m,
                     "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18"
                     "\\Products\\" + packedProductCode(code) + "\\InstallProperties",
                     value("DisplayName", "Fabrikam Draw 2024") + publisher("Fabrikam"));
                 files(m, {folder + "draw.exe", kRoaming + "\\Contoso\\Draw\\brushes.ini",
                           kRoaming + "\\Contoso Draw 2018\\left.dat"});
             },
         .offered = {kRoaming + "\\Contoso Draw 2018"}},

        // A vendor's folder goes whole only when it holds nothing else.
        {.why = "a vendor's folder holding only the program's own goes whole",
         .machine =
             [](FixtureMachine& m) {
                 // Everything in Roaming\Contoso and in the Start menu's Contoso folder is Contoso
                 // Draw's, so both vendor folders are offered whole, not just their children.
                 leaving(m, "Contoso Draw", publisher("Contoso"));
                 files(m, {kRoaming + "\\Contoso\\Draw\\brushes.ini", kStartPrograms + "\\Contoso\\Contoso Draw.lnk"});
             },
         .offered = {kRoaming + "\\Contoso", kStartPrograms + "\\Contoso"}},
        {.why = "a vendor's folder holding a loose file: only the program's own child",
         .machine =
             [](FixtureMachine& m) {
                 leaving(m, "Contoso Draw", publisher("Contoso"));
                 // license.dat lies loose in the vendor folder, so only its Draw child goes.
                 files(m, {kRoaming + "\\Contoso\\Draw\\brushes.ini", kRoaming + "\\Contoso\\license.dat"});
             },
         .offered = {kRoaming + "\\Contoso\\Draw"}},
        {.why = "a vendor's folder reached as the gone icon's folder, holding the user's files",
         .machine =
             [](FixtureMachine& m) {
                 // The icon's folder holds the user's documents and no icon, so it stays, as the
                 // why says.
                 leaving(m, "Contoso Draw", publisher("Contoso") + value("DisplayIcon", "D:\\Contoso\\draw.ico"));
                 files(m, {"D:\\Contoso\\contract.pdf", "D:\\Contoso\\notes.txt",
                           kRoaming + "\\Contoso Draw\\left.dat"});
             },
         .offered = {kRoaming + "\\Contoso Draw"}},
        {.why = "a vendor's folder reached as the recorded folder, holding an unregistered program",
         .machine =
             [](FixtureMachine& m) {
                 // ContosoViewer.exe in the recorded D:\Contoso belongs to no entry, so the folder
                 // stays and only its Draw child is offered.
                 leaving(m, "Contoso Draw", publisher("Contoso") + recording("D:\\Contoso"));
                 files(m, {"D:\\Contoso\\ContosoViewer.exe", "D:\\Contoso\\Draw\\draw.cfg",
                           kRoaming + "\\Contoso Draw\\left.dat"});
             },
         .offered = {"D:\\Contoso\\Draw", kRoaming + "\\Contoso Draw"}},
        {.why = "a recorded folder named like the beginning of the program's name, holding photos",
         .machine =
             [](FixtureMachine& m) {
                 // D:\Photos matches only the first word of the name and holds photos: not
                 // offered.
                 leaving(m, "Photos Organizer", recording("D:\\Photos"));
                 files(m, {"D:\\Photos\\holiday.jpg", "D:\\Photos\\beach.jpg",
                           kRoaming + "\\Photos Organizer\\left.dat"});
             },
         .offered = {kRoaming + "\\Photos Organizer"}},

        // Where a program is still inside, a stale entry is no leftover.
        {.why = "its program in its name's folder, its cached setup program gone",
         .machine =
             [](FixtureMachine& m) {
                 // The uninstaller path lies in the Package Cache, not in a folder of the name,
                 // and is never created; KiteNotes.exe in Local\Programs\Kite Notes is what keeps
                 // the stale plan empty.
                 leaving(m, "Kite Notes", "",
                         "C:\\ProgramData\\Package Cache\\{0D1E2F3A-4B5C-4D6E-8F70-8192A3B4C5D6}\\KiteNotesSetup.exe");
                 files(m, {kLocal + "\\Programs\\Kite Notes\\KiteNotes.exe",
                           kRoaming + "\\Kite Notes\\notebooks\\n1.kn"});
             },
         .offered = {},
         .forced = Paths{kLocal + "\\Programs\\Kite Notes", kRoaming + "\\Kite Notes"}},
        {.why = "its program deep in its name's folder",
         .machine =
             [](FixtureMachine& m) {
                 leaving(m, "Kite Agent");
                 // The program lies two levels down, in bin, and still blocks the stale plan.
                 files(m, {kProgramData + "\\Kite Agent\\bin\\KiteAgent.exe", kRoaming + "\\Kite Agent\\agent.log"});
             },
         .offered = {},
         .forced = Paths{kProgramData + "\\Kite Agent", kRoaming + "\\Kite Agent"}},
        {.why = "its programs only below the top of its recorded folder",
         .machine =
             [](FixtureMachine& m) {
                 // The recorded folder's top holds no program, only its bin does, and that is
                 // enough to leave the stale plan empty.
                 leaving(m, "Kite Studio", recording("D:\\Apps\\Kite Studio"));
                 files(m, {"D:\\Apps\\Kite Studio\\bin\\KiteStudio.exe", "D:\\Apps\\Kite Studio\\bin\\ks.dll",
                           "D:\\Apps\\Kite Studio\\projects\\a.ksp", kRoaming + "\\Kite Studio\\prefs.ini"});
             },
         .offered = {},
         .forced = Paths{"D:\\Apps\\Kite Studio", kRoaming + "\\Kite Studio"}},
        {.why = "a symbolic link named like a program in its name's folder",
         .machine =
             [](FixtureMachine& m) {
                 leaving(m, "Kite Grep");
                 // A link named like a program blocks the stale plan as a program file would,
                 // though its target lies in C:\Tools.
                 link(m, kLocal + "\\Kite Grep\\bin\\rg.exe", "C:\\Tools\\ripgrep\\rg.exe");
                 files(m, {kRoaming + "\\Kite Grep\\history.txt"});
             },
         .offered = {},
         .forced = Paths{kLocal + "\\Kite Grep", kRoaming + "\\Kite Grep"}},
        {.why = "a driver in its name's folder",
         .machine =
             [](FixtureMachine& m) {
                 leaving(m, "Kite Guard");
                 // A .sys driver in the name's folder counts like a program.
                 files(m, {kProgramData + "\\Kite Guard\\drivers\\kguard.sys", kRoaming + "\\Kite Guard\\log.txt"});
             },
         .offered = {},
         .forced = Paths{kProgramData + "\\Kite Guard", kRoaming + "\\Kite Guard"}},
        {.why = "a part of its name's folder cannot be listed to its end",
         .machine =
             [](FixtureMachine& m) {
                 leaving(m, "Kite Sync");
                 files(m, {kRoaming + "\\Kite Sync\\cache\\a.bin", kRoaming + "\\Kite Sync\\cache\\b.bin",
                           kLocal + "\\Kite Sync\\state.db"});
                 // The listing fault on the cache folder leaves the stale plan empty; the forced
                 // plan still takes both folders whole.
                 m.setting("faults", "list-error", kRoaming + "\\Kite Sync\\cache");
             },
         .offered = {},
         .forced = Paths{kLocal + "\\Kite Sync", kRoaming + "\\Kite Sync"}},

        {.why = "a generic publisher names no vendor's folder",
         .machine =
             [](FixtureMachine& m) {
                 leaving(m, "Shared Draw", publisher("Shared"));
                 // Shared is a generic word, so Roaming\Shared\Draw is no vendor child.
                 files(m, {kRoaming + "\\Shared\\Draw\\draw.ini", kRoaming + "\\Shared Draw\\left.dat"});
             },
         .offered = {kRoaming + "\\Shared Draw"}},

        // Desktop shortcuts only by the program's own name.
        {.why = "desktop shortcuts named after the vendor stay",
         .machine =
             [](FixtureMachine& m) {
                 leaving(m, "Contoso Draw", publisher("Contoso"));
                 // Only the shortcuts named Contoso Draw are offered, on both desktops; the
                 // vendor's Contoso.lnk stays on each.
                 files(m, {kDesktop + "\\Contoso.lnk", kPublicDesktop + "\\Contoso.lnk",
                           kDesktop + "\\Contoso Draw.lnk", kPublicDesktop + "\\Contoso Draw.lnk"});
             },
         .offered = {kDesktop + "\\Contoso Draw.lnk", kPublicDesktop + "\\Contoso Draw.lnk"}},

        // A name without its version finds its folders, unless another version bears them.
        {.why = "the name and the vendor's child without the version",
         .machine =
             [](FixtureMachine& m) {
                 leaving(m, "Contoso Draw 2018", publisher("Contoso"));
                 // Contoso Paint is live under the same vendor, so Roaming\Contoso stays whole;
                 // its Draw child and Roaming\Contoso Draw, the name without 2018, are offered.
                 live(m, "Contoso Paint", "Contoso");
                 files(m, {kRoaming + "\\Contoso\\Paint\\palette.ini", kRoaming + "\\Contoso Draw\\draw.ini",
                           kRoaming + "\\Contoso\\Draw\\brushes.ini"});
             },
         .offered = {kRoaming + "\\Contoso Draw", kRoaming + "\\Contoso\\Draw"}},
        {.why = "the name without the version that another version bears",
         .machine =
             [](FixtureMachine& m) {
                 leaving(m, "Contoso Draw 2018", publisher("Contoso"));
                 // Contoso Draw 2024 reduces to Contoso Draw too, so only the folder named with
                 // 2018 is offered.
                 live(m, "Contoso Draw 2024", "Contoso");
                 files(m, {kRoaming + "\\Contoso Draw\\draw.ini", kRoaming + "\\Contoso\\Draw\\brushes.ini",
                           kRoaming + "\\Contoso Draw 2018\\left.dat"});
             },
         .offered = {kRoaming + "\\Contoso Draw 2018"}},

        // What another entry bears of the vendor's stays.
        {.why = "the vendor's child and shortcut another entry bears",
         .machine =
             [](FixtureMachine& m) {
                 leaving(m, "Contoso Draw", publisher("Contoso"));
                 // Contoso Paint shares the vendor, and Fabrikam Draw the word Draw. So
                 // Contoso\Draw, the Start menu's Draw.lnk and the desktop's Contoso.lnk all stay.
                 live(m, "Contoso Paint", "Contoso");
                 live(m, "Fabrikam Draw", "Fabrikam");
                 files(m, {kRoaming + "\\Contoso\\Paint\\palette.ini", kRoaming + "\\Contoso\\Draw\\brushes.ini",
                           kStartPrograms + "\\Contoso\\Draw.lnk", kDesktop + "\\Contoso.lnk",
                           kRoaming + "\\Contoso Draw\\left.dat"});
             },
         .offered = {kRoaming + "\\Contoso Draw"}},
        {.why = "a recorded folder of another name, part of which cannot be listed",
         .machine =
             [](FixtureMachine& m) {
                 leaving(m, "Stale Tool", recording("D:\\Work"));
                 files(m, {"D:\\Work\\archive\\a.txt", "D:\\Work\\archive\\b.txt",
                           kRoaming + "\\Stale Tool\\left.dat"});
                 // The listing fault changes nothing here: D:\Work is of another name whether
                 // listed or not.
                 m.setting("faults", "list-error", "D:\\Work\\archive");
             },
         .offered = {kRoaming + "\\Stale Tool"}},
        {.why = "another entry known by a key name other than its display name",
         .machine =
             [](FixtureMachine& m) {
                 leaving(m, "Stale Tool");
                 // The live entry's key is named Stale Tool, though it displays ST Suite 3; the
                 // key name alone claims the leaving entry's folder and shortcut, forced plan
                 // included.
                 live(m, kUninstall + "Stale Tool", "C:\\Program Files\\ST Suite", value("DisplayName", "ST Suite 3"));
                 files(m, {kRoaming + "\\Stale Tool\\settings.ini", kDesktop + "\\Stale Tool.lnk"});
             },
         .offered = {}},
        {.why = "the leaving entry's own Windows Installer product is its own to leave",
         .machine =
             [](FixtureMachine& m) {
                 // The leaving entry is a Windows Installer product keyed by its product code,
                 // with an MsiExec uninstall string and WindowsInstaller set; its records name its
                 // folder, offered by the forced plan only.
                 key(m, kUninstall + kProductCode,
                     value("DisplayName", "Stale Tool") + value("UninstallString", "MsiExec.exe /X" + kProductCode) +
                         recording("D:\\Apps\\Stale Tool") + "\"WindowsInstaller\"=dword:00000001\n");
                 m.installerProduct(kProductCode, {"D:\\Apps\\Stale Tool\\tool.cfg"}, "D:\\Apps\\Stale Tool\\");
                 files(m, {"D:\\Apps\\Stale Tool\\tool.cfg", kRoaming + "\\Stale Tool\\left.dat"});
             },
         .offered = {"D:\\Apps\\Stale Tool", kRoaming + "\\Stale Tool"},
         .forcedOnly = true,
         .leavingKey = kProductCode},
    };

    // The same folder spelt otherwise is the same folder of another name.
    for (const char* spelling : {"\\\\?\\D:\\Work", "\\\\.\\D:\\Work", "D:/Work/", "D:\\Work\\. "})
        rows.push_back({.why = std::string("a recorded folder of another name spelt ") + spelling,
                        .machine =
                            [spelling](FixtureMachine& m) {
                                leaving(m, "Stale Tool", recording(spelling));
                                files(m, {"D:\\Work\\report.docx", kRoaming + "\\Stale Tool\\left.dat"});
                            },
                        .offered = {kRoaming + "\\Stale Tool"}});

    // Names made only of generic words name nobody: their folders are other software's too.
    for (const char* name : {"Launcher", "Data", "Cache", "Logs", "Plugins", "Backup", "Tools", "Common Files",
                             "Programs", "Installer", "Setup", "Client", "Shared", "Settings", "Update", "Crashpad",
                             "Package Cache", "Temp"})
        rows.push_back({.why = std::string("a program named ") + name,
                        .machine =
                            [name](FixtureMachine& m) {
                                // The same file in all three places, none of them offered, under a
                                // name made only of generic words.
                                leaving(m, name);
                                const std::string n = name;
                                files(m, {kLocal + "\\" + n + "\\x.dat", kRoaming + "\\" + n + "\\x.dat",
                                          kProgramData + "\\" + n + "\\x.dat"});
                            },
                        .offered = {}});

    // The publisher's legal form is read away when its folders are looked for.
    for (const char* vendor : {"Contoso Ltd.", "Contoso, Ltd", "Contoso Inc", "Contoso, Inc.", "Contoso GmbH",
                               "Contoso Corp.", "Contoso Corporation", "Contoso, LLC", "Contoso Co.", "Contoso S.A.",
                               "Contoso AG", "Contoso KG", "Contoso GmbH & Co. KG"})
        rows.push_back({.why = std::string("the vendor's folders of the publisher ") + vendor,
                        .machine =
                            [vendor](FixtureMachine& m) {
                                // Each publisher reads as Contoso once its legal form is dropped,
                                // so both vendor folders go whole.
                                leaving(m, "Contoso Draw", publisher(vendor));
                                files(m, {kRoaming + "\\Contoso\\Draw\\brushes.ini",
                                          kStartPrograms + "\\Contoso\\Contoso Draw.lnk"});
                            },
                        .offered = {kRoaming + "\\Contoso", kStartPrograms + "\\Contoso"}});

    // Nothing in the user's own folders is a program's leftover, however it is named.
    for (const std::string folder : {"C:\\Users\\User\\Downloads", "C:\\Users\\Public\\Downloads",
                                     "C:\\Users\\User\\Music", "C:\\Users\\User\\Videos"})
        rows.push_back({.why = "a folder named after the program recorded in " + folder,
                        .machine =
                            [folder](FixtureMachine& m) {
                                // The recorded folder bears the program's name but lies in a
                                // user's own folder, so only the Roaming folder is offered.
                                leaving(m, "Stale Tool", recording(folder + "\\Stale Tool"));
                                files(m, {folder + "\\Stale Tool\\setup.log", kRoaming + "\\Stale Tool\\left.dat"});
                            },
                        .offered = {kRoaming + "\\Stale Tool"}});
    return rows;
}

// Plans are compared without their order.
Paths sorted(Paths paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

class LeftoverPlanRules : public ::testing::TestWithParam<PlanRow> {};

}  // namespace

// Drives D and E are set fixed before each row builds its machine. The list is scanned after that
// and every entry's details are loaded. The leaving entry is built from its own key path, as the
// deletion test does.
TEST_P(LeftoverPlanRules, OffersOnlyWhatItsNameSaysIsTheEntrysAndNobodyElseCouldOwn) {
    const PlanRow& row = GetParam();
    FixtureMachine m;
    m.setting("drives", "D", "fixed").setting("drives", "E", "fixed");
    row.machine(m);
    std::vector<SoftwareInfo> list = scanInstalledSoftware();
    for (SoftwareInfo& info : list) loadDetails(info, {});
    SoftwareInfo entry(kUninstall + row.leavingKey);
    loadDetails(entry, {});
    // An empty display name means the row wrote no key where leavingKey points.
    ASSERT_FALSE(entry.displayName.empty()) << "the leaving entry is read";

    // The same entry and list serve both plans; only the basis differs.
    auto planned = [&](LeftoverBasis basis) { return sorted(planLeftovers({entry}, list, basis).paths); };
    if (!row.forcedOnly) {
        EXPECT_EQ(planned(LeftoverBasis::Stale), sorted(row.offered)) << "a plan because it is stale";
    }
    // For rows that set no forced list, value_or makes offered the forced plan's expectation.
    EXPECT_EQ(planned(LeftoverBasis::Forced), sorted(row.forced.value_or(row.offered))) << "the forced deletion's plan";
}

// Rows are named by index, as their why texts hold characters a gtest name cannot.
INSTANTIATE_TEST_SUITE_P(Rows, LeftoverPlanRules, ::testing::ValuesIn(planRows()),
                         [](const ::testing::TestParamInfo<PlanRow>& info) {
                             return "Row" + std::to_string(info.index);
                         });
