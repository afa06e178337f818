// Leftovers go on evidence, in every flow that deletes them: the machines
// below are shaped like users' machines, where a stale entry's search reaches
// what is evidently another's (a vendor's folder a live program shares, a live
// twin's files, a Windows Installer product's folder, the folder the user ran
// a setup program from, a program whose name merely begins like the entry's,
// a program registered while the user confirms, a file in use, a program on a
// drive the search does not look into). Each row also holds a real leftover
// nobody else holds, which still goes, to the Recycle Bin; nothing else on the
// machine changes, and no box counts as deleted what stayed.
#include "tests/workflows/leftover_evidence.h"

namespace {

enum class Shape {
    VendorFolder,            // a stale program's vendor folder also holds a live program's data
    Twins,                   // a stale machine-wide entry and a live per-user one of the same name
    InstallerProductInside,  // the folder a stale entry records holds a live Windows Installer product
    SetupFolder,             // the uninstaller was the setup program, in a folder of the user's
    LooseTie,                // a live program's folder whose name only begins like the stale entry's
    RegisteredWhileAsked,    // a reinstall registers while the flow's question is open
    FileInUse,               // a leftover folder holds a file in use
    RunningProgram,          // a leftover folder holds a running program
    RemovableDrive,          // a program on a removable drive, its uninstaller gone, its .exe there
    CommaInIcon,             // a live program's DisplayIcon holds a comma in its path
    RecordedFolderOfItsOwn,  // the key records an existing folder with a name of its own, which stays
};

using enum LeftoverFlow;

struct Row {
    const char* name;
    Shape shape;
    // What varies within the shape: the live program's publisher
    // (VendorFolder), the folder the stale entry records
    // (InstallerProductInside), the folder the setup program lay in
    // (SetupFolder), the live program's folder name (LooseTie).
    std::string variant = {};
    std::string live = "Northwind Writer";  // the live program sharing the vendor's folders, if any (VendorFolder)
    std::string stale = {};      // the stale entry's name, where the shape lets it vary (LooseTie)
    std::string publisher = {};  // the stale entry's publisher (LooseTie)
    std::vector<LeftoverFlow> flows = kEveryFlow;
};

const Row kRows[] = {
    {.name = "VendorFolderLivePublisherEmpty", .shape = Shape::VendorFolder, .variant = ""},
    {.name = "VendorFolderLivePublisherWithAWord", .shape = Shape::VendorFolder, .variant = "Northwind Software"},
    {.name = "VendorFolderLivePublisherLegalForm", .shape = Shape::VendorFolder,
     .variant = "Northwind Holding GmbH & Co. KG"},
    {.name = "VendorFolderLivePublisherChinese", .shape = Shape::VendorFolder,
     .variant = "上海Northwind信息技术有限公司"},
    {.name = "VendorFolderHoldsAnotherName", .shape = Shape::VendorFolder, .variant = "Inkpot",
     .live = "Inkpot Writer"},
    {.name = "VendorFolderOnlyItsOwn", .shape = Shape::VendorFolder, .live = ""},
    {.name = "Twins", .shape = Shape::Twins},
    {.name = "InstallerProductOnAnotherDrive", .shape = Shape::InstallerProductInside, .variant = "E:\\Northwind"},
    {.name = "InstallerProductPerUser", .shape = Shape::InstallerProductInside,
     .variant = kLocal + "\\Programs\\Northwind"},
    {.name = "SetupFolderOnADrive", .shape = Shape::SetupFolder, .variant = "E:\\Setups"},
    {.name = "SetupFolderInDocuments", .shape = Shape::SetupFolder,
     .variant = "C:\\Users\\User\\Documents\\Installers"},
    {.name = "SetupFolderInChinese", .shape = Shape::SetupFolder, .variant = "C:\\Users\\User\\Downloads\\安装包"},
    {.name = "ShorterName", .shape = Shape::LooseTie, .variant = "Padlock Pro", .stale = "Pad",
     .flows = kLeftoverFlows},
    {.name = "OtherYear", .shape = Shape::LooseTie, .variant = "Contoso Draw 2024", .stale = "Contoso Draw 2018",
     .publisher = "Contoso",
     .flows = kLeftoverFlows},
    {.name = "RegisteredWhileAsked", .shape = Shape::RegisteredWhileAsked},
    {.name = "FileInUse", .shape = Shape::FileInUse},
    {.name = "RunningProgram", .shape = Shape::RunningProgram},
    {.name = "RemovableDrive", .shape = Shape::RemovableDrive, .flows = kLeftoverFlows},
    {.name = "CommaInIcon", .shape = Shape::CommaInIcon},
    {.name = "RecordedFolderOfItsOwn", .shape = Shape::RecordedFolderOfItsOwn, .flows = kLeftoverFlows},
};

class DeletionOnEvidence : public LeftoverEvidenceTest, public ::testing::WithParamInterface<RowInFlow<Row>> {
protected:
    LeftoverFlow flow() const override { return GetParam().flow; }

    // Builds the row's machine for the flow.
    void build(const Row& row) {
        switch (row.shape) {
        case Shape::VendorFolder: {
            // The stale program keeps its data in its vendor's folders, under its own name.
            const std::vector<std::string> vendorFolders = {kRoaming + "\\Northwind", kLocal + "\\Northwind",
                                                            "C:\\ProgramData\\Northwind",
                                                            kStartPrograms + "\\Northwind"};
            for (size_t i = 0; i < 3; ++i) m.file(vendorFolders[i] + "\\Northwind Studio\\studio.ini");
            m.file(vendorFolders[3] + "\\Northwind Studio.lnk");
            // The live program keeps its own there too.
            if (!row.live.empty()) {
                liveProgram(kUserUninstall, row.live, row.live, "C:\\Program Files\\" + row.live,
                            row.variant.empty() ? "" : "\"Publisher\"=\"" + row.variant + "\"");
                for (size_t i = 0; i < 3; ++i) m.file(vendorFolders[i] + "\\Writer\\writer.ini");
                m.file(vendorFolders[3] + "\\" + row.live + ".lnk");
            }
            stale("Northwind Studio", "D:\\Apps\\Northwind Studio", "\"Publisher\"=\"Northwind\"");
            realLeftover(kLocal + "\\Northwind Studio");
            // A vendor folder holding nothing but what is named after the program
            // is its own; in one shared with another program, its own child is.
            if (row.live.empty()) {
                built.mustGo.insert(built.mustGo.end(), vendorFolders.begin(), vendorFolders.end());
            } else {
                for (size_t i = 0; i < 3; ++i) built.mustGo.push_back(vendorFolders[i] + "\\Northwind Studio");
                built.mustGo.push_back(vendorFolders[3] + "\\Northwind Studio.lnk");
            }
            break;
        }
        case Shape::Twins: {
            // The live per-user Qux records only its folder, so the scan cannot
            // tell which twin's program is there: it keeps the machine-wide
            // one, listed first, and drops this one from the list.
            const std::string liveFolder = kLocal + "\\Programs\\Qux";
            m.file(liveFolder + "\\program.exe", "MZ");
            key(kUserUninstall + "Qux", "\"DisplayName\"=\"Qux\"\n\"InstallLocation\"=\"" + reg(liveFolder) + "\"");
            m.file(kRoaming + "\\Qux\\profile.db").file(kDesktop + "\\Qux.lnk");
            // Program Files and all below it are never deleted: the machine-wide
            // one lived elsewhere. The live twin bears its name, so nothing
            // named so is the stale one's alone, not even the folder it records.
            const std::string folder = "D:\\Apps\\Qux";
            target(kMachineUninstall, "Qux", "Qux", folder + "\\uninst.exe", "",
                   "\"InstallLocation\"=\"" + reg(folder) + "\"");
            m.file(folder + "\\saves\\slot1.sav");
            built.mustStay.push_back(folder + "\\saves\\slot1.sav");
            built.asks = flow() == Forced;  // forced deletion asks before it deletes the entry
            break;
        }
        case Shape::InstallerProductInside: {
            const bool perUser = row.variant.rfind(kLocal, 0) == 0;
            installerProduct(perUser ? kUserUninstall : kMachineUninstall, perUser ? kUserSid : "S-1-5-18",
                             "{3F2A9C41-7B6D-4E20-9A15-C0FFEE000036}", "Inkpot Writer",
                             row.variant + "\\Writer\\writer.exe");
            m.file(row.variant + "\\Writer\\writer.exe", "MZ").file(row.variant + "\\Writer\\letters\\draft.doc");
            m.file(row.variant + "\\Studio\\studio.dat");
            target(kUserUninstall, "Northwind Studio", "Northwind Studio", row.variant + "\\Studio\\uninst.exe", "",
                   "\"InstallLocation\"=\"" + reg(row.variant) + "\"");
            realLeftover(kRoaming + "\\Northwind Studio");
            // The recorded folder is its vendor's, shared with another product:
            // its own child there, named without the vendor's words, is its own.
            built.mustGo.push_back(row.variant + "\\Studio");
            break;
        }
        case Shape::SetupFolder:
            m.file(row.variant + "\\vacation.jpg").file(row.variant + "\\drivers\\readme.txt");
            target(kUserUninstall, "Lumen Reader", "Lumen Reader", row.variant + "\\ReaderSetup.exe", "/uninstall", "");
            realLeftover(kRoaming + "\\Lumen Reader");
            break;
        case Shape::LooseTie:
            // A portable program nobody registered.
            m.file("E:\\Apps\\" + row.variant + "\\program.exe", "MZ").file("E:\\Apps\\" + row.variant + "\\vault.db");
            stale(row.stale, "E:\\Apps\\" + row.stale, "\"Publisher\"=\"" + row.publisher + "\"");
            realLeftover(kRoaming + "\\" + row.stale);
            break;
        case Shape::RegisteredWhileAsked: {
            // An older per-user install left files where the reinstall goes.
            const std::string reinstalled = kLocal + "\\Programs\\Tarn";
            // Once it is registered, it bears the stale entry's name: what was
            // offered by that name stays.
            m.file(reinstalled + "\\old.log").file("D:\\Apps\\Tarn\\tarn.cfg");
            stale("Tarn", "D:\\Apps\\Tarn");
            built.mustStay.push_back("D:\\Apps\\Tarn\\tarn.cfg");
            if (flow() != Forced && flow() != Single) staleCompanion();
            built.whileAsked = [this, reinstalled] { liveProgram(kUserUninstall, "TarnSetup", "Tarn", reinstalled); };
            break;
        }
        case Shape::FileInUse:
            m.file(kRoaming + "\\Mailer\\accounts.db").file(kRoaming + "\\Mailer\\mail\\inbox.mbx");
            m.setting("faults", "in-use", kRoaming + "\\Mailer\\accounts.db");
            stale("Mailer", "D:\\Apps\\Mailer");
            realLeftover(kLocal + "\\Mailer");
            break;
        case Shape::RunningProgram:
            // A sync agent kept in the stale program's data folder still runs.
            m.file(kLocal + "\\Quarry\\sync\\state.db").runningProgram(kLocal + "\\Quarry\\sync\\agent.exe");
            stale("Quarry", "D:\\Apps\\Quarry");
            realLeftover(kRoaming + "\\Quarry");
            break;
        case Shape::RemovableDrive:
            m.setting("drives", "E", "removable");
            m.file("E:\\Porta\\porta.exe", "MZ").file("E:\\Porta\\notes.db");
            stale("Porta", "E:\\Porta");
            // Forced deletion takes what lies on the drives it looks at; the
            // flows that clean every leftover entry find a real one beside it.
            if (flow() == Forced) {
                realLeftover(kRoaming + "\\Porta");
            } else {
                m.file(kRoaming + "\\Porta\\porta.ini");
                stale("Vireo", "D:\\Apps\\Vireo");
                realLeftover(kRoaming + "\\Vireo");
            }
            break;
        case Shape::CommaInIcon: {
            const std::string live = "E:\\Apps\\Draw, Paint & Print";
            m.file(live + "\\dpp.exe", "MZ").file(live + "\\pictures.db");
            m.file("C:\\ProgramData\\DPP Setup\\dpp-setup.exe", "MZ");
            key(kUserUninstall + "DPP", "\"DisplayName\"=\"Draw, Paint & Print\"\n\"DisplayIcon\"=\"" + reg(live) +
                                            "\\\\dpp.exe,0\"\n\"UninstallString\"=\"\\\"C:\\\\ProgramData\\\\DPP "
                                            "Setup\\\\dpp-setup.exe\\\" /uninstall\"");
            stale("Sketchbook", "E:\\Apps\\Sketchbook");
            realLeftover("E:\\Apps\\Sketchbook");
            break;
        }
        case Shape::RecordedFolderOfItsOwn:
            // A bundle's entry: its key is a code, its uninstaller lay in a cache now gone.
            target(kUserUninstall, "{5B0F3C2A-8E11-4C5A-9F0D-3A7B2C1D4E5F}", "Northwind Writer 3",
                   "C:\\ProgramData\\NW3 Cache\\{5B0F3C2A-8E11-4C5A-9F0D-3A7B2C1D4E5F}\\setup.exe", "/uninstall",
                   "\"InstallLocation\"=\"E:\\\\Programs\\\\NW3\"");
            // The folder its key records is named its own way: nothing says it
            // is the program's, so it stays; the one named after it goes.
            m.file("E:\\Programs\\NW3\\settings.ini");
            built.mustStay.push_back("E:\\Programs\\NW3\\settings.ini");
            realLeftover(kRoaming + "\\Northwind Writer 3");
            break;
        }
    }
};

}  // namespace

TEST_P(DeletionOnEvidence, OnlyWhatIsEvidentlyTheEntrysOwnGoes) {
    build(*GetParam().row);
    runAndCheck();
}

INSTANTIATE_TEST_SUITE_P(Rows, DeletionOnEvidence, ::testing::ValuesIn(everyRowInItsFlows(kRows)),
                         rowInFlowName<Row>);
