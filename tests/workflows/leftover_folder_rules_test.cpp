// The folders no leftover flow takes from an entry, whatever names them: a
// folder the scan only guessed for it, a vendor's folder that another listed
// program's publisher names however it is written, and the shell's own
// folders. Each row runs one flow that deletes leftovers on a machine of one
// shape; the entry's real leftover goes, and nothing else on the machine changes.
#include "tests/workflows/leftover_flow_runner.h"

namespace {

using Flow = LeftoverFlow;
enum class Shape { GuessedFolder, PublisherWrittenOtherwise, ShellFolder };

struct Row {
    Shape shape;
    Flow flow;
};

std::ostream& operator<<(std::ostream& os, const Row& row) {
    const char* shapes[] = {"guessed folder", "publisher written otherwise", "shell folder"};
    return os << shapes[static_cast<int>(row.shape)] << " / " << flowName(row.flow);
}

const std::string kLocal = "C:\\Users\\User\\AppData\\Local";
const std::string kProductCode = "{0B7E57A1-1111-4222-8333-944455556666}";

class LeftoverFolderRules : public LeftoverFlowTest, public ::testing::WithParamInterface<Row> {
protected:
    LeftoverFolderRules() {
        m.installSystemTools();
        // The machine's Windows Installer: removes the product's entry and succeeds.
        m.program("C:\\Windows\\System32\\msiexec.exe",
                  std::string("\"$TALVORAN_MACHINE/drives/C/Windows/System32/reg.exe\" delete 'HKLM\\") + kUninstallKey +
                      "'\"$2\" /f >/dev/null\necho 0 > \"$TALVORAN_EXIT_CODE\"\nexit 0\n");
    }

    // The entry whose leftovers are looked for: a Windows Installer product
    // that can be uninstalled, or, for the leftover check, a leftover entry
    // whose uninstaller is gone.
    void target(const std::string& name, const std::string& values) {
        if (GetParam().flow == Flow::CleanAll) {
            entry("Stale " + name, "\"DisplayName\"=\"" + name + "\"\n\"UninstallString\"=\"D:\\\\Gone\\\\" + name +
                                       "\\\\uninst.exe\"\n" + values);
        } else {
            entry(kProductCode, "\"DisplayName\"=\"" + name + "\"\n\"UninstallString\"=\"MsiExec.exe /I" + kProductCode +
                                    "\"\n\"WindowsInstaller\"=dword:00000001\n" + values,
                  true);
        }
    }

    // Builds the shape; answers the name of the target and its own leftover.
    std::pair<std::string, std::string> build(Shape shape) {
        switch (shape) {
        case Shape::GuessedFolder:
            // A portable program nobody registered, holding a Client.exe, and
            // a folder of the user's named like the target's publisher, beside
            // the folder the target once recorded.
            m.file("D:\\Portable\\PortaChat\\Client.exe").file("D:\\Portable\\PortaChat\\chats.db");
            m.file("D:\\Apps\\Contoso\\notes.txt");
            target("Stale Chat", std::string("\"DisplayIcon\"=\"D:\\\\Gone\\\\Client.exe,0\"\n\"Publisher\"=\"Contoso\"") +
                                     (GetParam().flow == Flow::CleanAll ? "\n\"InstallLocation\"=\"D:\\\\Apps\\\\Stale Chat\"" : ""));
            m.file(kRoaming + "\\Stale Chat\\history.ini");
            return {"Stale Chat", kRoaming + "\\Stale Chat"};
        case Shape::PublisherWrittenOtherwise:
            entry("Studio", R"("DisplayName"="Fabrikam Studio"
"Publisher"="Fabrikam, Inc."
"InstallLocation"="D:\\Apps\\Fabrikam Studio")");
            m.file("D:\\Apps\\Fabrikam Studio\\studio.exe").file(kRoaming + "\\Fabrikam\\studio.ini");
            m.file("C:\\ProgramData\\Fabrikam\\license.dat");
            target("Old Paint", R"("Publisher"="FABRIKAM")");
            m.file(kRoaming + "\\Old Paint\\paint.ini");
            return {"Old Paint", kRoaming + "\\Old Paint"};
        case Shape::ShellFolder:
            m.file(kRoaming + "\\Microsoft\\Windows\\Start Menu\\Programs\\Startup\\Notes.lnk");
            m.file(kRoaming + "\\Microsoft\\Windows\\SendTo\\Mail.lnk");
            target("Startup", "");
            m.file(kLocal + "\\Startup\\state.dat");
            return {"Startup", kLocal + "\\Startup"};
        }
        return {};
    }
};

}  // namespace

TEST_P(LeftoverFolderRules, OnlyTheEntrysOwnLeftoverGoes) {
    const auto [name, own] = build(GetParam().shape);
    scan();
    ASSERT_NE(record(name), nullptr);
    const auto before = treeOutside({own});
    runFlow(GetParam().flow, {name});
    EXPECT_FALSE(exists(own)) << "the real leftover goes";
    EXPECT_EQ(treeOutside({own}), before) << "nothing else changes";
    // The leftover check deletes files only; every other flow removes the entry.
    EXPECT_EQ(record(name) == nullptr, GetParam().flow != Flow::CleanAll);
}

INSTANTIATE_TEST_SUITE_P(
    EveryShapeEveryFlow, LeftoverFolderRules,
    ::testing::Values(Row{Shape::GuessedFolder, Flow::Forced}, Row{Shape::GuessedFolder, Flow::CleanAll},
                      Row{Shape::GuessedFolder, Flow::Single}, Row{Shape::GuessedFolder, Flow::Batch},
                      Row{Shape::PublisherWrittenOtherwise, Flow::Forced},
                      Row{Shape::PublisherWrittenOtherwise, Flow::CleanAll},
                      Row{Shape::PublisherWrittenOtherwise, Flow::Single},
                      Row{Shape::PublisherWrittenOtherwise, Flow::Batch}, Row{Shape::ShellFolder, Flow::Forced},
                      Row{Shape::ShellFolder, Flow::CleanAll}, Row{Shape::ShellFolder, Flow::Single},
                      Row{Shape::ShellFolder, Flow::Batch}));
