// Every flow that deletes an entry's leftovers leaves the folders of the
// machine's other programs alone: those the list leaves out (a twin, a
// program installed since the list was made), those the detail reader no
// longer names (an installer product living in bin\), and those reached
// through a link. What is really the entry's own still goes.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <optional>
#include <utility>

#include "tests/support/machine_tree.h"
#include "tests/workflows/uninstall_fixture.h"
#include "workflows/flow_dialog.h"

namespace {

const std::string kLocal = "C:\\Users\\User\\AppData\\Local";
const std::string kRoamingFolder = "C:\\Users\\User\\AppData\\Roaming";
const std::string kStaleUninstaller = "D:\\Uninst\\Stale";
const char kProductCode[] = "{7D2F3A10-0000-4000-8000-0000000000AB}";

enum class Shape { DroppedTwin, InstalledSinceTheList, ReplacedInstallLocation, LinkInAParent };
enum class Flow { ForcedDeletion, LeftoverCheck, SingleUninstall, BatchUninstall };

struct Row {
    Shape shape;
    Flow flow;
};
void PrintTo(const Row& row, std::ostream* os) { *os << "shape " << int(row.shape) << ", flow " << int(row.flow); }

// The stale entry's name in each shape (one stem per shape, so that the
// executable search's process-wide cache answers every row of a shape alike).
std::string staleName(Shape shape) {
    switch (shape) {
    case Shape::DroppedTwin: return "Qux";
    case Shape::InstalledSinceTheList: return "Quill";
    case Shape::ReplacedInstallLocation: return "Prod";
    case Shape::LinkInAParent: return "Lynx";
    }
    return {};
}

// The live program's folder that the stale entry's leftover search reaches.
std::string liveFolder(Shape shape) {
    switch (shape) {
    case Shape::DroppedTwin: return kLocal + "\\Programs\\Qux";
    case Shape::InstalledSinceTheList: return kLocal + "\\Programs\\Quill";
    case Shape::ReplacedInstallLocation: return "C:\\ProgramData\\Prod";
    case Shape::LinkInAParent: return kRoamingFolder + "\\Lynx";
    }
    return {};
}

class OtherProgramsFolders : public ::testing::TestWithParam<Row> {
protected:
    OtherProgramsFolders() { m.setting("drives", "D", "fixed"); }
    ~OtherProgramsFolders() override {
        setDialogShownHook({});
        MessageBox::setAnsweredBoxHook({});
        MessageBox::clearAnswers();
    }

    void entry(const std::string& root, const std::string& key, const std::string& values) {
        m.registry("[" + root + "\\" + key + "]\n" + values + "\n");
    }
    static std::string userRoot() { return "HKEY_CURRENT_USER\\" + kUninstallKey.substr(0, kUninstallKey.size() - 1); }
    static std::string machineRoot() { return "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"; }
    static std::string wowRoot() {
        return "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    }
    static std::string reg(const std::string& text) { return UninstallMachine::escaped(text); }

    // The entry whose leftovers are looked for: its recorded folder is gone;
    // for the uninstall flows its uninstaller is there (and removes itself
    // and the entry), for the others it is gone too, which makes it a leftover.
    void staleEntry(Shape shape, bool uninstallable) {
        const std::string name = staleName(shape);
        entry(userRoot(), "Stale",
              "\"DisplayName\"=\"" + name + "\"\n\"Publisher\"=\"Stalecorp\"\n\"InstallLocation\"=\"" + reg("D:\\Apps\\" + name) +
                  "\"\n\"UninstallString\"=\"\\\"" + reg(kStaleUninstaller) + "\\\\uninst.exe\\\" /S\"");
        if (uninstallable)
            m.program(kStaleUninstaller + "\\uninst.exe",
                      "rm -rf '" + m.host(kStaleUninstaller).string() + "'\n\"$TALVORAN_MACHINE/drives/C/Windows/System32/"
                      "reg.exe\" delete 'HKCU\\" + kUninstallKey + "Stale' /f >/dev/null\nexit 0\n");
        // What is really its own: its vendor's folder, left empty. Every other
        // program here bears its name, so no folder found by that name, nor
        // one holding such a folder, is its alone.
        m.folder(realLeftover());
    }
    static std::string realLeftover() { return kLocal + "\\Stalecorp"; }

    // The live program the stale entry's search reaches, shaped as the row says.
    void liveProgram(Shape shape) {
        const std::string folder = liveFolder(shape);
        switch (shape) {
        case Shape::DroppedTwin:
            // A reinstall for the current user, recorded in the 32-bit view under
            // the same name: the scan keeps the stale entry and drops this one.
            m.file(folder + "\\qux.exe", "MZ").file(folder + "\\profile.db", "data");
            entry(wowRoot(), "QuxNew", "\"DisplayName\"=\"Qux\"\n\"InstallLocation\"=\"" + reg(folder) + "\"");
            break;
        case Shape::InstalledSinceTheList:
            m.file(folder + "\\quill.exe", "MZ").file(folder + "\\profile.db", "data");
            entry(userRoot(), "QuillNew", "\"DisplayName\"=\"Quill\"\n\"InstallLocation\"=\"" + reg(folder) + "\"");
            break;
        case Shape::ReplacedInstallLocation: {
            // Nothing runnable at the top of its folder: the detail reader
            // settles on its icon's folder instead.
            const std::string icon = std::string("C:\\Windows\\Installer\\") + kProductCode + "\\ARPPRODUCTICON.exe";
            m.file(folder + "\\bin\\prod.exe", "MZ").file(folder + "\\data\\prod.db", "data").file(icon, "MZ");
            entry(machineRoot(), kProductCode,
                  "\"DisplayName\"=\"Prod Server\"\n\"InstallLocation\"=\"" + reg(folder) + "\\\\\"\n\"DisplayIcon\"=\"" +
                      reg(icon) + "\"\n\"UninstallString\"=\"MsiExec.exe /X" + kProductCode +
                      "\"\n\"WindowsInstaller\"=dword:00000001");
            break;
        }
        case Shape::LinkInAParent:
            // A portable program recorded by a folder whose parent is a
            // junction to the user's Roaming folder.
            m.file(folder + "\\lynx.exe", "MZ").file(folder + "\\profile.db", "data");
            std::filesystem::create_directories(m.host("D:\\"));
            std::filesystem::create_directory_symlink(m.host(kRoamingFolder), m.host("D:\\Data"));
            entry(userRoot(), "LynxPortable",
                  "\"DisplayName\"=\"Lynx Portable\"\n\"InstallLocation\"=\"D:\\\\Data\\\\Lynx\"");
            break;
        }
    }

    // Runs the flow on the stale entry, answering Yes to every confirmation
    // and cleaning every leftover it lists.
    void runFlow(Flow flow, UninstallWindow& u, const QString& name) {
        u.pick(name);
        setDialogShownHook([&](QDialog* dialog) {
            ++dialogs;
            answer({QMessageBox::Yes, QMessageBox::Ok});
            for (const char* button : {"cleanAllButton", "deleteAllButton"})
                if (auto* b = dialog->findChild<QPushButton*>(button)) b->click();
            if (dialog->isVisible()) dialog->reject();
        });
        switch (flow) {
        case Flow::ForcedDeletion:
            answer({QMessageBox::Yes, QMessageBox::Ok});
            u.invoke("forceDeleteEntry");
            break;
        case Flow::LeftoverCheck: u.invoke("scanAllResiduals"); break;
        case Flow::SingleUninstall:
            answer({QMessageBox::Yes});
            u.invoke("uninstallSelected");
            break;
        case Flow::BatchUninstall:
            u.select({name});
            answer({QMessageBox::Yes, QMessageBox::Ok});
            u.invoke("batchUninstall");
            break;
        }
        setDialogShownHook({});
    }

    UninstallMachine m;
    int dialogs = 0;
};

}  // namespace

TEST_P(OtherProgramsFolders, OnlyTheEntrysOwnLeftoversGo) {
    const Row row = GetParam();
    const bool uninstalls = row.flow == Flow::SingleUninstall || row.flow == Flow::BatchUninstall;
    staleEntry(row.shape, uninstalls);
    if (row.shape != Shape::InstalledSinceTheList) liveProgram(row.shape);
    UninstallWindow u;
    // Installed after the list was made: the window still shows its old list.
    if (row.shape == Shape::InstalledSinceTheList) liveProgram(row.shape);
    const std::string live = liveFolder(row.shape);
    ASSERT_TRUE(m.exists(live + "\\profile.db") || m.exists(live + "\\data\\prod.db"));
    const std::vector<std::string> owned = {realLeftover(), kStaleUninstaller};
    const auto before = machineTreeOutside(m, owned);

    runFlow(row.flow, u, QString::fromStdString(staleName(row.shape)));

    EXPECT_EQ(dialogs, row.flow == Flow::ForcedDeletion ? 0 : 1) << shownBoxes().join("\n").toStdString();
    EXPECT_EQ(machineTreeOutside(m, owned), before) << "another program's files were touched";
    EXPECT_FALSE(m.exists(realLeftover())) << "the entry's own leftover stayed";
}

std::vector<Row> everyShapeThroughEveryFlow() {
    std::vector<Row> rows;
    for (Shape shape :
         {Shape::DroppedTwin, Shape::InstalledSinceTheList, Shape::ReplacedInstallLocation, Shape::LinkInAParent})
        for (Flow flow : {Flow::ForcedDeletion, Flow::LeftoverCheck, Flow::SingleUninstall, Flow::BatchUninstall})
            rows.push_back({shape, flow});
    return rows;
}

std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    const char* const shapes[] = {"DroppedTwin", "InstalledSinceTheList", "ReplacedInstallLocation", "LinkInAParent"};
    const char* const flows[] = {"ForcedDeletion", "LeftoverCheck", "SingleUninstall", "BatchUninstall"};
    return std::string(shapes[static_cast<int>(info.param.shape)]) + "_" + flows[static_cast<int>(info.param.flow)];
}

INSTANTIATE_TEST_SUITE_P(Shapes, OtherProgramsFolders, ::testing::ValuesIn(everyShapeThroughEveryFlow()), rowName);

// The paths are judged again as they are deleted, against the guard the flow
// built when it listed them: a folder that a junction swapped in meanwhile
// turned into another program's is refused, in every flow that lists a
// leftover entry's paths.
TEST(OtherProgramsFoldersAtDeletion, AFolderThatBecameAnothersWhileTheUserConfirmedStays) {
    for (const char* slot : {"forceDeleteEntry", "scanAllResiduals", "batchDeleteResiduals", "scanResiduals"}) {
        SCOPED_TRACE(slot);
        UninstallMachine m;
        m.setting("drives", "D", "fixed");
        // A leftover entry whose recorded folder is there but empty, and a live program.
        m.registry("[HKEY_CURRENT_USER\\" + kUninstallKey + "Stale]\n\"DisplayName\"=\"Stale Tool 1\"\n"
                   "\"DisplayVersion\"=\"1\"\n\"InstallLocation\"=\"D:\\\\Portable\\\\Stale Tool 1\"\n\n"
                   "[HKEY_CURRENT_USER\\" + kUninstallKey + "Live]\n\"DisplayName\"=\"Live Tool\"\n"
                   "\"InstallLocation\"=\"D:\\\\Live\\\\Stale Tool 1\"\n");
        m.folder("D:\\Portable\\Stale Tool 1").file(kLocal + "\\Stale Tool 1\\left.dat", "left");
        m.file("D:\\Live\\Stale Tool 1\\tool.exe", "MZ");
        UninstallWindow u;
        bool swapped = false;
        MessageBox::setAnsweredBoxHook([&](QMessageBox&) {
            if (std::exchange(swapped, true)) return;
            std::filesystem::remove_all(m.host("D:\\Portable"));
            std::filesystem::create_directory_symlink(m.host("D:\\Live"), m.host("D:\\Portable"));
        });
        setDialogShownHook([&](QDialog* dialog) {
            answer({QMessageBox::Yes, QMessageBox::Ok});
            for (const char* button : {"cleanAllButton", "deleteAllButton"})
                if (auto* b = dialog->findChild<QPushButton*>(button)) b->click();
            if (dialog->isVisible()) dialog->reject();
        });
        u.pick("Stale Tool 1");
        if (std::string(slot) != "scanAllResiduals" && std::string(slot) != "scanResiduals")
            answer({QMessageBox::Yes, QMessageBox::Ok});
        u.invoke(slot);
        setDialogShownHook({});
        MessageBox::setAnsweredBoxHook({});

        EXPECT_TRUE(swapped);
        EXPECT_TRUE(m.exists("D:\\Live\\Stale Tool 1\\tool.exe")) << shownBoxes().join("\n").toStdString();
        // Where the leftover entry's folder now holds a program, the entry is no
        // leftover any more: the flows that offered its files because it was
        // one delete nothing of it. The forced deletion takes its own folder.
        EXPECT_EQ(m.exists(kLocal + "\\Stale Tool 1"), std::string(slot) != "forceDeleteEntry");
        MessageBox::clearAnswers();
    }
}
