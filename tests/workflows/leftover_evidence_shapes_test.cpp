// A path goes only when its own name says it is the stale program's and
// nothing says it could be anyone else's. The machines below are shaped like
// users' machines where one sign alone lies: a recorded folder of another name
// that holds no program (the user's work, backups, drivers, host keys, a
// shared Windows folder, however the value spells it); a program still
// installed whose cached setup program was cleaned away; a vendor's folder
// holding a live product's loose file or child; a folder named after the
// vendor reached as the recorded or icon folder; a desktop shortcut named
// after the vendor; a generic name; a recorded name ending in a blank. Each
// row also holds the stale program's own leftover that nobody else bears,
// which still goes, to the Recycle Bin, and nothing else on the machine
// changes. Of a program still installed nothing goes, unless the user forces
// the deletion of its entry.
#include <filesystem>

#include "tests/workflows/leftover_evidence.h"

namespace {

using enum LeftoverFlow;

const std::string kProgramData = "C:\\ProgramData";
const std::string kPublicDesktop = "C:\\Users\\Public\\Desktop";
const std::string kPackageCache = kProgramData + "\\Package Cache";

// The variants of a shape run in the forced deletion and the leftover check;
// one row of each shape runs in every flow that reaches it.
const std::vector<LeftoverFlow> kForcedAndCheck = {Forced, CleanAll};

enum class Shape {
    RecordedFolder,     // the key records a folder of another name that holds no program
    LinksOnly,          // the recorded folder holds only links named like programs
    StillInstalled,     // its cached setup program is gone, its program still in its own folder
    VendorLooseFile,    // the vendor's folder holds a live product's file; its publisher is spelt otherwise
    VendorChildNumbersLeftOut,  // a live product's child in the vendor's folder: the stale one's name without numbers
    IconInVendorFolder,         // the gone icon lay in a vendor-named folder of the user's
    RecordedVendorFolder,       // the recorded folder is named after the vendor and holds an unregistered program
    RecordedNameBeginning,      // the recorded folder is named like the beginning of the program's name
    VendorShortcut,             // desktop shortcuts named after the vendor
    GenericName,                // the stale entry's name is generic; folders of that name hold others' files
    BlankEnded,                 // the recorded folder's name ends in a blank; a folder without it is the user's
};

struct Row {
    std::string name;
    Shape shape;
    // What varies within the shape: the folder as the key records it
    // (RecordedFolder), the live product's publisher (VendorLooseFile), the
    // entry's generic name (GenericName).
    std::string variant = {};
    std::string stale = {};   // the stale entry's name
    // Where the files lie, as Windows opens it (RecordedFolder, StillInstalled,
    // VendorLooseFile: the vendor's name).
    std::string folder = {};
    std::vector<std::string> files = {};  // what lies there, relative to folder
    std::string data = {};                // the program's data folder (StillInstalled)
    // The uninstaller's folder, where it is not folder (RecordedFolder); its
    // file name, a setup program cached at install (StillInstalled).
    std::string uninstaller = {};
    bool recorded = false;                // the key records folder (StillInstalled)
    bool machineWide = false;             // the entry is machine-wide (StillInstalled)
    bool listed = true;                   // the list shows the entry (it hides those named like updates)
    std::vector<LeftoverFlow> flows = kLeftoverFlows;
};

// The user's work folder, recorded as spelling spells it. The program itself
// lay in a folder of its own below it. (The gone uninstaller's folder name is
// taken for the program's process name: "Work" would find any running
// workflow_tests, and the entry would not be stale.)
Row workFolder(const std::string& name, const std::string& spelling,
               std::vector<LeftoverFlow> flows = kForcedAndCheck) {
    return {.name = name, .shape = Shape::RecordedFolder, .variant = spelling, .stale = "Office Pal",
            .folder = "D:\\Work", .files = {"Budget 2024.xlsx", "Report.docx", "drafts\\Letter.docx"},
            .uninstaller = "D:\\Work\\Office Pal", .flows = std::move(flows)};
}

// A stale entry named by the generic word, beside folders of that name.
Row genericName(const std::string& word, std::vector<LeftoverFlow> flows = kForcedAndCheck, bool listed = true) {
    std::string name = "Generic" + word;
    std::erase(name, ' ');
    return {.name = name, .shape = Shape::GenericName, .variant = word, .listed = listed, .flows = std::move(flows)};
}

const Row kRows[] = {
    // A recorded folder of another name holds no program, yet is another's or the user's.
    workFolder("RecordedWorkFolder", "D:\\Work", kEveryFlow),
    workFolder("RecordedWorkFolderLongPrefix", "\\\\?\\D:\\Work"),
    workFolder("RecordedWorkFolderDevicePrefix", "\\\\.\\D:\\Work"),
    workFolder("RecordedWorkFolderForwardSlashes", "D:/Work/"),
    workFolder("RecordedWorkFolderDotBlank", "D:\\Work\\. "),
    {.name = "RecordedParentOfOwnFolder", .shape = Shape::RecordedFolder, .variant = "D:\\Data\\Dot Tool\\..",
     .stale = "Dot Tool", .folder = "D:\\Data", .files = {"taxes.pdf", "photos\\beach.jpg"},
     .uninstaller = "D:\\Data\\Dot Tool", .flows = kForcedAndCheck},
    {.name = "RecordedBackups", .shape = Shape::RecordedFolder, .variant = "E:\\Backups", .stale = "Snapshot Pro",
     .folder = "E:\\Backups", .files = {"2024-01.zip", "2024-02.7z"}, .flows = kForcedAndCheck},
    {.name = "RecordedScripts", .shape = Shape::RecordedFolder, .variant = "C:\\Scripts", .stale = "Deploy Pilot",
     .folder = "C:\\Scripts",
     .files = {"deploy.ps1", "build.bat", "sync.py", "report\\report.jar", "installers\\agent.msi"},
     .flows = kForcedAndCheck},
    {.name = "RecordedDrivers", .shape = Shape::RecordedFolder, .variant = "D:\\Drivers", .stale = "Netcard Utility",
     .folder = "D:\\Drivers", .files = {"lan\\netlan.sys", "lan\\netlan.inf", "lan\\netlan.cat"},
     .flows = kForcedAndCheck},
    {.name = "RecordedHostKeys", .shape = Shape::RecordedFolder, .variant = kProgramData + "\\ssh",
     .stale = "Portable SSH", .folder = kProgramData + "\\ssh",
     .files = {"ssh_host_ed25519_key", "ssh_host_ed25519_key.pub", "sshd_config"}, .flows = kForcedAndCheck},
    {.name = "RecordedUserFonts", .shape = Shape::RecordedFolder, .variant = kLocal + "\\Microsoft\\Windows\\Fonts",
     .stale = "Glyph Studio", .folder = kLocal + "\\Microsoft\\Windows\\Fonts",
     .files = {"Inter-Regular.ttf", "FiraCode.otf"}, .flows = kForcedAndCheck},
    {.name = "RecordedPackageCache", .shape = Shape::RecordedFolder,
     .variant = kPackageCache + "\\{5B0F6A1E-2C3D-4E5F-8091-A2B3C4D5E6F7}", .stale = "Orbit Mirror",
     .folder = kPackageCache + "\\{5B0F6A1E-2C3D-4E5F-8091-A2B3C4D5E6F7}", .files = {"runtime.msi", "cab1.cab"},
     .flows = kForcedAndCheck},
    {.name = "RecordedSavedGame", .shape = Shape::RecordedFolder, .variant = "C:\\Users\\User\\Saved Games\\Pinball",
     .stale = "Flipper Mods", .folder = "C:\\Users\\User\\Saved Games\\Pinball",
     .files = {"slot1.sav", "slot2.sav", "profile.cfg"}, .flows = kForcedAndCheck},
    // Links named like programs keep the entry from being a leftover: only the
    // flows that do not ask whether it is one reach it.
    {.name = "RecordedLinksOnly", .shape = Shape::LinksOnly, .stale = "Shim Manager",
     .flows = {Forced, Single, Batch}},
    // The program is still installed; only its cached setup program was cleaned away.
    {.name = "StillInstalledInLocalPrograms", .shape = Shape::StillInstalled, .stale = "Kite Notes",
     .folder = kLocal + "\\Programs\\Kite Notes", .files = {"KiteNotes.exe", "resources\\app.asar"},
     .data = kRoaming + "\\Kite Notes", .uninstaller = "KiteNotesSetup.exe"},
    {.name = "StillInstalledInProgramDataBin", .shape = Shape::StillInstalled, .stale = "Kite Relay",
     .folder = kProgramData + "\\Kite Relay", .files = {"bin\\KiteRelay.exe", "logs\\relay.log"},
     .uninstaller = "KiteRelaySetup.exe", .machineWide = true},
    {.name = "StillInstalledInRecordedBin", .shape = Shape::StillInstalled, .stale = "Kite Studio",
     .folder = "D:\\Apps\\Kite Studio", .files = {"bin\\KiteStudio.exe", "bin\\kite.dll", "config.ini"},
     .data = kRoaming + "\\Kite Studio", .recorded = true},
    // The vendor's folder holds a live product's loose file; its publisher does not read as the vendor.
    {.name = "VendorRenamed", .shape = Shape::VendorLooseFile, .variant = "Fabrikam, Inc.", .folder = "Contoso",
     .flows = kEveryFlow},
    {.name = "VendorNameJoined", .shape = Shape::VendorLooseFile, .variant = "ContosoSoft", .folder = "Contoso",
     .flows = kForcedAndCheck},
    {.name = "VendorFullWidth", .shape = Shape::VendorLooseFile,
     .variant = "Ｃｏｎｔｏｓｏ", .folder = "Contoso", .flows = kForcedAndCheck},
    {.name = "VendorSharpS", .shape = Shape::VendorLooseFile, .variant = "STRASSE", .folder = "Straße",
     .flows = kForcedAndCheck},
    {.name = "VendorDottedCapitalI", .shape = Shape::VendorLooseFile, .variant = "İnkpot", .folder = "INKPOT",
     .flows = kForcedAndCheck},
    // A live product keeps a child of the vendor's folder named like the stale one's, numbers left out.
    {.name = "VendorChildNumbersLeftOut", .shape = Shape::VendorChildNumbersLeftOut, .flows = kEveryFlow},
    // A vendor-named folder reached as the icon's or the recorded folder holds what is not the program's.
    {.name = "IconInVendorFolder", .shape = Shape::IconInVendorFolder, .flows = kEveryFlow},
    // The viewer keeps the entry from being a leftover, as the links above do.
    {.name = "RecordedVendorFolderWithProgram", .shape = Shape::RecordedVendorFolder,
     .flows = {Forced, Single, Batch}},
    {.name = "RecordedNameBeginning", .shape = Shape::RecordedNameBeginning},
    // Desktop shortcuts named after the vendor.
    {.name = "VendorShortcuts", .shape = Shape::VendorShortcut, .flows = kEveryFlow},
    // Generic names name nobody.
    genericName("Launcher", kLeftoverFlows),
    genericName("Data"),
    genericName("Cache"),
    genericName("Logs"),
    genericName("Plugins"),
    genericName("Backup"),
    genericName("Tools"),
    genericName("Common Files"),
    genericName("Programs"),
    genericName("Installer"),
    genericName("Setup"),
    genericName("Client"),
    genericName("Shared"),
    genericName("Settings"),
    // The list hides an entry named like an update; the leftover check takes it all the same.
    genericName("Update", {CleanAll}, false),
    genericName("Crashpad"),
    // A recorded name ending in a blank names its own folder, not the one without the blank.
    {.name = "BlankEndedRecordedFolder", .shape = Shape::BlankEnded, .flows = kEveryFlow},
};

class LeftoverShapeEvidence : public LeftoverEvidenceTest, public ::testing::WithParamInterface<RowInFlow<Row>> {
protected:
    LeftoverFlow flow() const override { return GetParam().flow; }

    // A stale entry named name whose key records the folder as written, its
    // uninstaller (gone where the flow does not uninstall) in uninstallerFolder.
    void staleRecording(const std::string& name, const std::string& recorded, const std::string& uninstallerFolder,
                        const std::string& values = "") {
        target(kUserUninstall, name, name, uninstallerFolder + "\\uninst.exe", "", staleValues(recorded, values));
        built.stale.push_back(name);
    }

    void files(const std::string& folder, const std::vector<std::string>& names) {
        for (const std::string& name : names) m.file(folder + "\\" + name, name.ends_with(".exe") ? "MZ" : "data");
    }

    // Builds the row's machine for the flow.
    void build(const Row& row) {
        switch (row.shape) {
        case Shape::RecordedFolder:
            files(row.folder, row.files);
            if (row.uninstaller.empty()) {
                staleRecording(row.stale, row.variant, row.folder);
            } else {
                // Once uninstalled, the folder its uninstaller lay in is its own to change.
                staleRecording(row.stale, row.variant, row.uninstaller);
                if (uninstallsFirst(flow())) built.mayChange.push_back(row.uninstaller);
            }
            realLeftover(kRoaming + "\\" + row.stale);
            break;
        case Shape::LinksOnly: {
            // The user's folder of command-line shims: links to programs kept elsewhere.
            const std::string shims = "D:\\Shims";
            m.file("D:\\Apps\\ripgrep\\rg.exe", "MZ").file("D:\\Apps\\fd\\fd.exe", "MZ").folder(shims);
            std::filesystem::create_symlink(m.host("D:\\Apps\\ripgrep\\rg.exe"), m.host(shims + "\\rg.exe"));
            std::filesystem::create_symlink(m.host("D:\\Apps\\fd\\fd.exe"), m.host(shims + "\\fd.exe"));
            staleRecording(row.stale, shims, shims);
            realLeftover(kRoaming + "\\" + row.stale);
            break;
        }
        case Shape::StillInstalled: {
            // Its uninstaller was the setup program cached at install, which a
            // clean-up took away; the program itself is still there.
            files(row.folder, row.files);
            if (!row.data.empty()) m.file(row.data + "\\notebooks\\ideas.md", "# ideas");
            const std::string uninstaller =
                row.recorded ? row.folder + "\\uninst.exe"
                             : kPackageCache + "\\{9D2C4B6A-1E3F-4A5B-9C7D-8E0F1A2B3C4D}\\" + row.uninstaller;
            target(row.machineWide ? kMachineUninstall : kUserUninstall, row.stale, row.stale, uninstaller,
                   row.recorded ? "" : "/uninstall",
                   row.recorded ? staleValues(row.folder, "") : "");
            built.stale.push_back(row.stale);
            // Only the forced deletion of the program the user picked may take
            // its own folders, programs and all; the flows that rest on the
            // entry being stale take nothing of it.
            if (flow() == Forced) {
                built.mustGo.push_back(row.folder);
                if (!row.data.empty()) built.mustGo.push_back(row.data);
            } else {
                staleCompanion();
            }
            break;
        }
        case Shape::VendorLooseFile: {
            // A product of the vendor's, now sold under another name, keeps its licence in the vendor's folder.
            const std::string& vendor = row.folder;
            liveProgram(kUserUninstall, "Sketchbook", "Sketchbook", "C:\\Program Files\\Sketchbook",
                        "\"Publisher\"=\"" + row.variant + "\"");
            m.file(kRoaming + "\\" + vendor + "\\license.dat", "KEY");
            staleEntry(vendor + " Draw", "D:\\Apps\\" + vendor + " Draw", "\"Publisher\"=\"" + vendor + "\"");
            realLeftover(kRoaming + "\\" + vendor + "\\" + vendor + " Draw");
            break;
        }
        case Shape::VendorChildNumbersLeftOut:
            liveProgram(kUserUninstall, "Fabrikam Draw 2024", "Fabrikam Draw 2024",
                        "C:\\Program Files\\Fabrikam Draw 2024", "\"Publisher\"=\"Fabrikam\"");
            m.file(kRoaming + "\\Contoso\\Draw\\draw.ini", "[brushes]");
            staleEntry("Contoso Draw 2018", "D:\\Apps\\Contoso Draw 2018", "\"Publisher\"=\"Contoso\"");
            realLeftover(kRoaming + "\\Contoso\\Contoso Draw 2018");
            break;
        case Shape::IconInVendorFolder:
            // The user's own folder for the vendor's papers, where the icon once lay too.
            m.file("D:\\Contoso\\contract.pdf", "%PDF").file("D:\\Contoso\\notes.txt", "call back");
            staleEntry("Contoso Draw", "D:\\Apps\\Contoso Draw",
                       "\"Publisher\"=\"Contoso\"\n\"DisplayIcon\"=\"" + reg("D:\\Contoso\\draw.ico") + "\"");
            realLeftover(kRoaming + "\\Contoso Draw");
            break;
        case Shape::RecordedVendorFolder:
            // A viewer nobody registered lies where the key records the program.
            m.file("D:\\Contoso\\ContosoViewer.exe", "MZ").file("D:\\Contoso\\viewer.cfg", "zoom=1");
            staleRecording("Contoso Draw", "D:\\Contoso", "D:\\Contoso", "\"Publisher\"=\"Contoso\"");
            realLeftover(kRoaming + "\\Contoso Draw");
            break;
        case Shape::RecordedNameBeginning:
            m.file("D:\\Photos\\IMG_0001.jpg", "JPEG").file("D:\\Photos\\IMG_0002.jpg", "JPEG");
            staleRecording("Photos Organizer", "D:\\Photos", "D:\\Photos");
            realLeftover(kRoaming + "\\Photos Organizer");
            break;
        case Shape::VendorShortcut:
            m.file(kDesktop + "\\Contoso.lnk", "LNK").file(kPublicDesktop + "\\Contoso.lnk", "LNK");
            m.file(kDesktop + "\\Contoso Draw.lnk", "LNK");
            staleEntry("Contoso Draw", "D:\\Apps\\Contoso Draw", "\"Publisher\"=\"Contoso\"");
            built.mustGo.push_back(kDesktop + "\\Contoso Draw.lnk");
            break;
        case Shape::GenericName: {
            // Other software keeps folders of that name. The stale program's key
            // bears its full name and records its own folder, where its settings stayed.
            for (const std::string& place : {kLocal, kRoaming, kProgramData})
                m.file(place + "\\" + row.variant + "\\Northwind\\state.dat", "state");
            const std::string key = "Contoso " + row.variant;
            const std::string folder = "D:\\Apps\\" + key;
            m.file(folder + "\\settings.ini", "[ui]");
            target(kUserUninstall, key, row.variant, folder + "\\uninst.exe", "", staleValues(folder, ""));
            built.stale.push_back(row.variant);
            built.mustGo.push_back(folder);
            // An entry the list hides has no row to pick.
            if (!row.listed) std::erase(built.names, row.variant);
            break;
        }
        case Shape::BlankEnded:
            // The user's own project folder, named like the program.
            m.file("C:\\Apps\\Gizmo\\sketches\\robot.svg", "<svg/>").file("C:\\Apps\\Gizmo\\notes.txt", "gears");
            staleRecording("Gizmo", "C:\\Apps\\Gizmo \\", "C:\\Apps\\Gizmo ");
            realLeftover(kRoaming + "\\Gizmo");
            break;
        }
    }
};

}  // namespace

TEST_P(LeftoverShapeEvidence, OnlyWhatIsEvidentlyTheEntrysOwnGoes) {
    build(*GetParam().row);
    runAndCheck();
}

INSTANTIATE_TEST_SUITE_P(Shapes, LeftoverShapeEvidence, ::testing::ValuesIn(everyRowInItsFlows(kRows)),
                         rowInFlowName<Row>);
