// Leftovers go on evidence, also where a stale entry's own values point at
// what is not its own: the folder its key records holds other programs or the
// user's files, or is spelled with dots; its uninstaller was a setup program
// in the user's Downloads; its install folder is only a guess; its vendor's
// folder holds a folder whose name begins like its own, or differs only in
// how a version is written, or the publisher is its name without a number; a
// Windows Installer product's folder is named by a key path with a blank;
// the program came back while the user confirmed. Each row also holds a real
// leftover nobody else holds, which still goes, to the Recycle Bin, and
// nothing else on the machine changes.
#include "tests/workflows/leftover_evidence.h"

namespace {

using enum LeftoverFlow;

const std::string kDocuments = "C:\\Users\\User\\Documents";
const std::string kPictures = "C:\\Users\\User\\Pictures";
const std::string kDownloads = "C:\\Users\\User\\Downloads";

enum class Shape {
    RecordedFolder,           // the key records a folder of another name, holding others' programs or the user's files
    RecordedVendorFolder,     // the key records its vendor's folder, where a live sibling keeps its templates
    SetupInUserFolder,        // the uninstaller is the setup program, in a vendor-named folder of Downloads
    GuessedFolder,            // the recorded folder is gone; an unregistered one named like the program is found
    VendorChildBeginsLikeName,  // the vendor's folder holds a live program's folder named like the entry's end
    PublisherIsNameWithoutNumber,  // "Contoso 2" by "Contoso": the vendor's folder holds a live program's folder
    NumbersWithSeparators,    // the vendor's folder holds another version's folder, its numbers written otherwise
    CameBack,                 // the program is put back where its unchanged key points while the user confirms
    InstallerKeyPath,         // a live Windows Installer product's key path ends in a blank, or has one inside
    RecordedFolderAfterUninstall,  // the uninstaller leaves settings and logs in the folder the key recorded
    RecycleBinOff,                 // the Recycle Bin of the drive a leftover lies on takes nothing
};

struct Row {
    const char* name;
    Shape shape;
    // What varies within the shape: the recorded folder (RecordedFolder),
    // the unregistered program's folder (GuessedFolder), the live program's
    // publisher (VendorChildBeginsLikeName), the product's key path
    // (InstallerKeyPath).
    std::string variant = {};
    std::string stale = {};                // the stale entry's name, where it varies
    std::vector<std::string> files = {};   // what lies where the variant points
    std::string other = {};                // another version's folder name; the folder the stale entry records
    std::vector<std::string> alsoGoes = {};  // real leftovers besides the one every row has
    std::vector<LeftoverFlow> flows = kLeftoverFlows;
};

const std::vector<std::string> kGames = {"D:\\Games\\Pinball\\pinball.exe", "D:\\Games\\saves\\slot1.sav"};

const Row kRows[] = {
    // The folder the key records goes only when it is evidently the program's.
    {.name = "RecordedGamesFolder", .shape = Shape::RecordedFolder, .variant = "D:\\Games", .stale = "Old Racer",
     .files = kGames},
    {.name = "RecordedToolsFolder", .shape = Shape::RecordedFolder, .variant = "C:\\Tools", .stale = "HexPad",
     .files = {"C:\\Tools\\Sysinternals\\procexp.exe", "C:\\Tools\\notes.txt"}},
    {.name = "RecordedDocumentsFolder", .shape = Shape::RecordedFolder, .variant = kDocuments + "\\Projects",
     .stale = "Project Planner", .files = {kDocuments + "\\Projects\\thesis.docx"}},
    {.name = "RecordedPicturesFolder", .shape = Shape::RecordedFolder, .variant = kPictures + "\\Screenshots",
     .stale = "Snap Shooter", .files = {kPictures + "\\Screenshots\\shot1.png"}},
    {.name = "RecordedParentSpelledWithDots", .shape = Shape::RecordedFolder, .variant = "D:\\Games\\Old Racer\\..",
     .stale = "Old Racer", .files = kGames},
    {.name = "RecordedOwnFolderSpelledWithDots", .shape = Shape::RecordedFolder,
     .variant = "D:\\Apps\\Old Racer\\bin\\..", .stale = "Old Racer",
     .files = {"D:\\Apps\\Old Racer\\bin\\racer.cfg", "D:\\Apps\\Old Racer\\replays\\r1.rpl"},
     .alsoGoes = {"D:\\Apps\\Old Racer"}},
    {.name = "RecordedVendorFolder", .shape = Shape::RecordedVendorFolder},
    {.name = "SetupInDownloadsVendorFolder", .shape = Shape::SetupInUserFolder, .flows = kEveryFlow},
    {.name = "GuessedSibling", .shape = Shape::GuessedFolder, .variant = "D:\\Apps\\Contoso Draw",
     .files = {"bin\\CDraw.exe", "drawings\\plan.drw"}},
    // The found program's own .exe makes the entry no leftover: only forced deletion reaches it.
    {.name = "GuessedByDiskSearch", .shape = Shape::GuessedFolder,
     .variant = "D:\\PortableApps\\Contoso Draw Portable", .files = {"ContosoDraw.exe", "drawings\\plan.drw"},
     .flows = {Forced}},
    {.name = "VendorChildBeginsLikeNameNoPublisher", .shape = Shape::VendorChildBeginsLikeName, .flows = kEveryFlow},
    {.name = "VendorChildBeginsLikeNamePublisherInKatakana", .shape = Shape::VendorChildBeginsLikeName,
     .variant = "コントソ", .flows = kEveryFlow},
    {.name = "PublisherIsNameWithoutNumber", .shape = Shape::PublisherIsNameWithoutNumber, .flows = kEveryFlow},
    {.name = "Version3_11Beside31_1", .shape = Shape::NumbersWithSeparators, .stale = "Contoso Draw 3.11",
     .other = "Contoso Draw 31.1", .flows = kEveryFlow},
    {.name = "Version2_0Beside20_1", .shape = Shape::NumbersWithSeparators, .stale = "Contoso Draw 2.0",
     .other = "Contoso Draw 20.1", .flows = kEveryFlow},
    {.name = "Version1_2Beside12", .shape = Shape::NumbersWithSeparators, .stale = "Contoso Draw 1.2",
     .other = "Contoso Draw 12", .flows = kEveryFlow},
    {.name = "CameBack", .shape = Shape::CameBack, .flows = {CleanAll, BatchLeftovers, Single, Batch}},
    {.name = "KeyPathEndingInABlank", .shape = Shape::InstallerKeyPath, .variant = "E:\\Apps\\Quill Draw\\ ",
     .files = {"E:\\Apps\\Quill Draw\\templates\\letter.tpl"}, .other = "E:\\Apps\\Quill Draw"},
    {.name = "KeyPathWithABlankInside", .shape = Shape::InstallerKeyPath,
     .variant = "C:\\Apps\\Quill Draw \\f.exe",
     .files = {"C:\\Apps\\Quill Draw \\f.exe", "C:\\Apps\\Quill Draw \\data.bin"},
     .other = "C:\\Apps\\Quill Draw", .alsoGoes = {"C:\\Apps\\Quill Draw"}},
    {.name = "RecordedFolderAfterUninstall", .shape = Shape::RecordedFolderAfterUninstall, .flows = {Single, Batch}},
    {.name = "RecordedFolderAfterUninstallFromTheCache", .shape = Shape::RecordedFolderAfterUninstall,
     .variant = "cache", .flows = {Single, Batch}},
    {.name = "RecycleBinOff", .shape = Shape::RecycleBinOff},
};

class LeftoverClassEvidence : public LeftoverEvidenceTest, public ::testing::WithParamInterface<RowInFlow<Row>> {
protected:
    LeftoverFlow flow() const override { return GetParam().flow; }

    // Builds the row's machine for the flow.
    void build(const Row& row) {
        for (const std::string& folder : row.alsoGoes) realLeftover(folder);
        switch (row.shape) {
        case Shape::RecordedFolder:
            for (const std::string& file : row.files) m.file(file, file.ends_with(".exe") ? "MZ" : "");
            staleEntry(row.stale, row.variant);
            realLeftover(kRoaming + "\\" + row.stale);
            break;
        case Shape::RecordedVendorFolder:
            liveProgram(kUserUninstall, "Contoso Paint", "Contoso Paint", "C:\\Program Files\\Contoso Paint",
                        "\"Publisher\"=\"Contoso\"");
            m.file("D:\\Contoso\\Paint Templates\\card.tpl");
            staleEntry("Contoso Draw", "D:\\Contoso", "\"Publisher\"=\"Contoso\"");
            realLeftover(kRoaming + "\\Contoso Draw");
            break;
        case Shape::SetupInUserFolder: {
            // The user keeps the vendor's downloads together: a licence key, an
            // invoice, another product's installer, and the setup program that
            // also uninstalls (it stays after an uninstall).
            const std::string folder = kDownloads + "\\Contoso";
            m.file(folder + "\\licence-key.txt", "XXXX-XXXX").file(folder + "\\invoice.pdf");
            m.file(folder + "\\ContosoPaint.msi");
            target(kUserUninstall, "Contoso Draw", "Contoso Draw", folder + "\\ContosoDrawSetup.exe", "/uninstall",
                   "\"Publisher\"=\"Contoso\"", false);
            built.stale.push_back("Contoso Draw");
            if (uninstallsFirst(flow())) built.mustStay.push_back(folder + "\\ContosoDrawSetup.exe");
            realLeftover(kLocal + "\\Contoso Draw");
            break;
        }
        case Shape::GuessedFolder: {
            // A program nobody registered, named like the stale one, whose
            // program file is named like the one the stale entry's icon names.
            // (The disk search remembers what it found by that name for the
            // process: each row's name is its own.)
            std::string program;
            for (const std::string& file : row.files) {
                m.file(row.variant + "\\" + file, file.ends_with(".exe") ? "MZ" : "");
                if (file.ends_with(".exe")) program = file.substr(file.find_last_of('\\') + 1);
            }
            staleEntry("Contoso Draw 2018", "D:\\Apps\\Contoso Draw 2018",
                       "\"Publisher\"=\"Contoso\"\n\"DisplayIcon\"=\"" +
                           reg("D:\\Apps\\Contoso Draw 2018\\" + program) + ",0\"");
            realLeftover(kRoaming + "\\Contoso Draw 2018");
            break;
        }
        case Shape::VendorChildBeginsLikeName:
            liveProgram(kUserUninstall, "Draw Companion", "Draw Companion", "C:\\Program Files\\Draw Companion",
                        row.variant.empty() ? "" : "\"Publisher\"=\"" + row.variant + "\"");
            m.file(kRoaming + "\\Contoso\\Draw Companion\\companion.ini");
            staleEntry("Contoso Draw", "D:\\Apps\\Contoso Draw", "\"Publisher\"=\"Contoso\"");
            realLeftover(kRoaming + "\\Contoso\\Contoso Draw");
            break;
        case Shape::PublisherIsNameWithoutNumber:
            liveProgram(kUserUninstall, "PhotoBox", "PhotoBox", "C:\\Program Files\\PhotoBox",
                        "\"Publisher\"=\"コントソ\"");
            m.file(kRoaming + "\\Contoso\\PhotoBox\\albums.db");
            staleEntry("Contoso 2", "D:\\Apps\\Contoso 2", "\"Publisher\"=\"Contoso\"");
            realLeftover(kRoaming + "\\Contoso\\Contoso 2");
            break;
        case Shape::NumbersWithSeparators:
            // A portable build of another version, which nobody registered, keeps its settings beside it.
            m.file(kRoaming + "\\Contoso\\" + row.other + "\\draw.ini");
            staleEntry(row.stale, "D:\\Apps\\" + row.stale, "\"Publisher\"=\"Contoso\"");
            realLeftover(kRoaming + "\\Contoso\\" + row.stale);
            break;
        case Shape::CameBack: {
            const std::string folder = "D:\\Apps\\Tarn";
            m.file(folder + "\\data\\tarn.db").file(kRoaming + "\\Tarn\\settings.ini");
            staleEntry("Tarn", folder);
            // Another stale program, whose leftover goes, where the flow takes more than one entry.
            if (flow() != Single) staleCompanion();
            const std::vector<std::string> program = {folder + "\\uninst.exe", folder + "\\tarn.exe"};
            built.mustStay = {folder + "\\data\\tarn.db", kRoaming + "\\Tarn\\settings.ini", program[0], program[1]};
            built.whileAsked = [this, folder, program] {
                for (const std::string& file : program) m.file(file, "MZ");
                // After an uninstall the setup writes the key again, as it was.
                if (uninstallsFirst(flow()))
                    key(kUserUninstall + "Tarn", entryValues("Tarn", program[0], "", staleValues(folder, "")));
            };
            break;
        }
        case Shape::InstallerKeyPath:
            for (const std::string& file : row.files) m.file(file, file.ends_with(".exe") ? "MZ" : "");
            installerProduct(kMachineUninstall, "S-1-5-18", "{6A1F0C2B-3D4E-4F50-8A61-7B8C9D0E1F23}",
                             "Inkpot Templates", row.variant);
            staleEntry("Quill Draw", row.other);
            realLeftover(kRoaming + "\\Quill Draw");
            break;
        case Shape::RecycleBinOff:
            // Its folder on D, whose bin is off, stays whole: nothing goes for good.
            m.file("D:\\Apps\\Tern\\tern.cfg").file("D:\\Apps\\Tern\\maps\\harbour.map");
            m.setting("recycle-bin", "D", "off");
            staleEntry("Tern", "D:\\Apps\\Tern");
            built.mustStay.insert(built.mustStay.end(), {"D:\\Apps\\Tern\\tern.cfg", "D:\\Apps\\Tern\\maps\\harbour.map"});
            realLeftover(kRoaming + "\\Tern");
            break;
        case Shape::RecordedFolderAfterUninstall: {
            // Its uninstaller removes the program and itself, and leaves the
            // settings and logs in the folder the key recorded.
            const std::string folder = "D:\\Programs\\Northwind Writer 3";
            m.file(folder + "\\nw3.exe", "MZ").file(folder + "\\settings.ini").file(folder + "\\logs\\nw3.log");
            target(kUserUninstall, "Northwind Writer 3_is1", "Northwind Writer 3", folder + "\\unins000.exe", "",
                   staleValues(folder, ""), true, {folder + "\\nw3.exe"});
            built.mustGo.push_back(folder);
            realLeftover(kRoaming + "\\Northwind Writer 3");
            built.fromCache = row.variant == "cache";
            break;
        }
        }
    }
};

}  // namespace

TEST_P(LeftoverClassEvidence, OnlyWhatIsEvidentlyTheEntrysOwnGoes) {
    build(*GetParam().row);
    runAndCheck();
}

INSTANTIATE_TEST_SUITE_P(Classes, LeftoverClassEvidence, ::testing::ValuesIn(everyRowInItsFlows(kRows)),
                         rowInFlowName<Row>);
