// The harness of the leftover evidence tables: a machine built for one row,
// one flow that deletes leftovers run on it through the real window, and the
// checks every row shares. The machine's whole tree is compared before and
// after: what the row says must go went to the Recycle Bin, nothing else
// changed, no box counts as deleted what stayed, and every path the flow
// showed names the folder it deletes.
#pragma once

#include <QRegularExpression>
#include <functional>
#include <tuple>

#include "tests/workflows/leftover_flow_runner.h"

inline const std::string kLocal = "C:\\Users\\User\\AppData\\Local";
inline const std::string kStartPrograms = kRoaming + "\\Microsoft\\Windows\\Start Menu\\Programs";
inline const std::string kDesktop = "C:\\Users\\User\\Desktop";
inline const std::string kMachineUninstall =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
inline const std::string kUserUninstall = std::string("HKEY_CURRENT_USER\\") + kUninstallKey;
inline const std::string kUserSid = "S-1-5-21-3623811015-3361044348-30300820-1013";

inline const std::vector<LeftoverFlow> kEveryFlow = {LeftoverFlow::Forced, LeftoverFlow::CleanAll,
                                                     LeftoverFlow::BatchLeftovers, LeftoverFlow::Single,
                                                     LeftoverFlow::Batch};
// The flows of a leftover entry that cannot be uninstalled.
inline const std::vector<LeftoverFlow> kLeftoverFlows = {LeftoverFlow::Forced, LeftoverFlow::CleanAll,
                                                         LeftoverFlow::BatchLeftovers};

// One row of a table, run in one of its flows.
template <typename Row>
struct RowInFlow {
    const Row* row;
    LeftoverFlow flow;
};
template <typename Row>
void PrintTo(const RowInFlow<Row>& c, std::ostream* os) {
    *os << c.row->name << " / " << flowName(c.flow);
}
template <typename Row, size_t N>
std::vector<RowInFlow<Row>> everyRowInItsFlows(const Row (&rows)[N]) {
    std::vector<RowInFlow<Row>> cases;
    for (const Row& row : rows)
        for (LeftoverFlow flow : row.flows) cases.push_back({&row, flow});
    return cases;
}
template <typename Row>
std::string rowInFlowName(const ::testing::TestParamInfo<RowInFlow<Row>>& info) {
    return std::string(info.param.row->name) + "_" + flowName(info.param.flow);
}

// What a row built: the entries the flow acts on (the first one current),
// what must go, and what the flow (or the uninstaller it runs) may change
// besides.
struct Machine {
    std::vector<std::string> names;
    std::vector<std::string> mustGo;
    std::vector<std::string> mayChange;
    // Paths that must still be there afterwards, also inside what may change.
    std::vector<std::string> mustStay{};
    // The list is loaded from the list cache after the scan, as at a start
    // soon after the last one: its records hold what the cache keeps.
    bool fromCache = false;
    // Whether the flow asks before it deletes: a flow that finds nothing to
    // delete asks nothing, unless it deletes the entry itself.
    bool asks = true;
    // Entries the scan must judge leftovers where the flow takes leftover
    // entries as they are (the leftover check, 批量删残留).
    std::vector<std::string> stale{};
    // Run while the flow's question before the deletion is open.
    std::function<void()> whileAsked{};
};

class LeftoverEvidenceTest : public LeftoverFlowTest {
protected:
    LeftoverEvidenceTest() {
        m.installSystemTools();
        m.setting("machine", "elevated", "true");
        m.setting("drives", "E", "fixed");
    }
    ~LeftoverEvidenceTest() override { MessageBox::setAnsweredBoxHook({}); }

    virtual LeftoverFlow flow() const = 0;

    static std::string reg(const std::string& text) { return FixtureMachine::regEscaped(text); }
    void key(const std::string& path, const std::string& values) { m.registry("[" + path + "]\n" + values + "\n"); }

    // The lines of an entry named name whose uninstaller is the given file.
    static std::string entryValues(const std::string& name, const std::string& uninstaller,
                                   const std::string& arguments, const std::string& values) {
        return "\"DisplayName\"=\"" + name + "\"\n\"UninstallString\"=\"\\\"" + reg(uninstaller) + "\\\"" +
               (arguments.empty() ? "" : " " + arguments) + "\"\n" + values;
    }

    // An entry whose leftovers the flow deletes (the flow acts on the entries
    // in the order made), named name under root. In the flows that uninstall
    // first its uninstaller is there and removes the entry, itself (unless
    // it is a setup program, which stays) and the files named in removes;
    // in the others it is gone, which makes the entry a leftover. values:
    // further lines of the entry.
    void target(const std::string& root, const std::string& keyName, const std::string& name,
                const std::string& uninstaller, const std::string& arguments, const std::string& values,
                bool removesItself = true, const std::vector<std::string>& removes = {}) {
        key(root + keyName, entryValues(name, uninstaller, arguments, values));
        built.names.push_back(name);
        if (!uninstallsFirst(flow())) return;
        const std::string hive = root.rfind("HKEY_LOCAL_MACHINE", 0) == 0 ? "HKLM\\" : "HKCU\\";
        const std::string keyPath = hive + root.substr(root.find('\\') + 1) + keyName;
        std::string script;
        for (const std::string& file : removes) script += "rm -f '" + m.host(file).string() + "'\n";
        if (removesItself) {
            script += "rm -f '" + m.host(uninstaller).string() + "'\n";
            built.mayChange.push_back(uninstaller);
        }
        m.program(uninstaller, script + "\"$TALVORAN_MACHINE/drives/C/Windows/System32/reg.exe\" delete '" + keyPath +
                                   "' /f >/dev/null\nexit 0");
    }

    // target() under the current user's key named after it, recording folder
    // with its uninstaller in it; once uninstalled, that folder is its own to change.
    void stale(const std::string& name, const std::string& folder, const std::string& values = "") {
        target(kUserUninstall, name, name, folder + "\\uninst.exe", "", staleValues(folder, values));
        if (uninstallsFirst(flow())) built.mayChange.push_back(folder);
    }
    // A stale entry (see stale()) that the leftover flows must find a leftover entry.
    void staleEntry(const std::string& name, const std::string& folder, const std::string& values = "") {
        stale(name, folder, values);
        built.stale.push_back(name);
    }
    static std::string staleValues(const std::string& folder, const std::string& values) {
        return "\"InstallLocation\"=\"" + reg(folder) + "\"\n" + values;
    }

    // A program still installed: its folder holds its program and uninstaller.
    void liveProgram(const std::string& root, const std::string& keyName, const std::string& name,
                     const std::string& folder, const std::string& values = "") {
        m.file(folder + "\\program.exe", "MZ").file(folder + "\\uninst.exe", "MZ");
        key(root + keyName, "\"DisplayName\"=\"" + name + "\"\n\"InstallLocation\"=\"" + reg(folder) +
                                "\"\n\"UninstallString\"=\"\\\"" + reg(folder) + "\\\\uninst.exe\\\"\"\n" + values);
    }

    // A Windows Installer product as Windows records it: its Uninstall entry
    // names no folder, its icon lies in the Installer's cache, and the
    // Installer's own records name its files by their key paths (a file, or a
    // folder ending in a separator).
    void installerProduct(const std::string& uninstallRoot, const std::string& sid, const std::string& code,
                          const std::string& name, const std::string& keyPath) {
        const std::string icon = "C:\\Windows\\Installer\\" + code + "\\ARPPRODUCTICON.exe";
        m.file(icon, "MZ");
        key(uninstallRoot + code, "\"DisplayName\"=\"" + name + "\"\n\"DisplayIcon\"=\"" + reg(icon) +
                                      "\"\n\"UninstallString\"=\"MsiExec.exe /X" + code +
                                      "\"\n\"WindowsInstaller\"=dword:00000001");
        m.installerProduct(code, {keyPath, "02:\\Software\\Inkpot\\Writer\\"}, "", sid);
    }

    // A real leftover nobody else holds: a folder with a file in it, which must go.
    void realLeftover(const std::string& folder) {
        m.file(folder + "\\left.dat", "left");
        built.mustGo.push_back(folder);
    }

    // Another stale program beside the row's, whose own leftover goes: a flow
    // that takes several entries has something to delete where the row's
    // entry leaves nothing.
    void staleCompanion() {
        staleEntry("Vireo", "D:\\Apps\\Vireo");
        realLeftover(kRoaming + "\\Vireo");
    }

    // Whether the item at the Windows path lies in its drive's Recycle Bin.
    bool recycled(const std::string& windowsPath) {
        const auto bin = m.root() / "drives" / windowsPath.substr(0, 1) / "$Recycle.Bin";
        const std::string name = m.host(windowsPath).filename().string();
        if (!std::filesystem::is_directory(bin)) return false;
        for (const auto& slot : std::filesystem::directory_iterator(bin))
            if (std::filesystem::exists(std::filesystem::symlink_status(slot.path() / name))) return true;
        return false;
    }

    // What changed between two trees, "" when nothing did.
    std::string changes(const std::set<std::string>& before, const std::set<std::string>& after) {
        const std::string root = (m.root() / "drives").string();
        std::string text;
        using Side = std::tuple<const std::set<std::string>*, const std::set<std::string>*, const char*>;
        for (const auto& [from, to, sign] : {Side{&before, &after, "gone: "}, Side{&after, &before, "new: "}})
            for (const std::string& path : *from)
                if (!to->count(path)) text += sign + path.substr(root.size()) + "\n";
        return text;
    }

    // How many items the Recycle Bins of the machine's drives hold.
    int recycledItems() {
        int count = 0;
        for (const auto& drive : std::filesystem::directory_iterator(m.root() / "drives"))
            if (std::filesystem::is_directory(drive.path() / "$Recycle.Bin"))
                for (const auto& slot : std::filesystem::directory_iterator(drive.path() / "$Recycle.Bin"))
                    count += slot.is_directory() ? 1 : 0;
        return count;
    }

    // The number of items each box says were deleted ("已删除 N 个", "已一并删除
    // N 个", "已清理 N 个").
    static std::vector<int> countsSaidDeleted() {
        static const QRegularExpression said(u("已(?:一并)?(?:删除|清理) *(\\d+) *个"));
        std::vector<int> counts;
        for (const MessageBox::Shown& box : boxes())
            for (const QString& text : {box.text, box.informativeText}) {
                auto it = said.globalMatch(text);
                while (it.hasNext()) counts.push_back(it.next().captured(1).toInt());
            }
        return counts;
    }

    // The paths the flow showed (in its dialogs' lists and its boxes) that
    // name their folder otherwise than Windows opens it: with a "." or ".."
    // component, or ending in a blank or a dot.
    QStringList pathsShownOtherwise() const {
        static const QRegularExpression drivePath(u("^\\s*([A-Za-z]:[\\\\/].*)$"));
        static const QRegularExpression separator(u("[\\\\/]"));
        QStringList texts = listsShown;
        for (const MessageBox::Shown& box : boxes()) texts << box.text << box.informativeText << box.detailedText;
        QStringList odd;
        for (const QString& text : texts)
            for (const QString& line : text.split('\n')) {
                const auto match = drivePath.match(line);
                if (!match.hasMatch()) continue;
                QString path = match.captured(1);
                bool otherwise = path.endsWith(' ') || path.endsWith('.');
                while (path.endsWith('\\') || path.endsWith('/')) path.chop(1);
                otherwise = otherwise || path.endsWith(' ') || path.endsWith('.');
                for (const QString& part : path.split(separator)) otherwise = otherwise || part == "." || part == "..";
                if (otherwise) odd << match.captured(1);
            }
        return odd;
    }

    // Runs the flow on the machine built and checks what became of it.
    void runAndCheck() {
        scan();
        if (built.fromCache) {
            QMetaObject::invokeMethod(&w, "built_list", Qt::DirectConnection, Q_ARG(bool, true));
            QMetaObject::invokeMethod(&w, "loadSoftwareList", Qt::DirectConnection);
        }
        for (const std::string& name : built.names) ASSERT_NE(record(name), nullptr) << name;
        if (flow() == LeftoverFlow::CleanAll || flow() == LeftoverFlow::BatchLeftovers) {
            for (const std::string& name : built.stale)
                ASSERT_TRUE(record(name) && record(name)->isOrphaned) << name << " is a leftover entry";
        }
        std::vector<std::string> changing = built.mustGo;
        changing.insert(changing.end(), built.mayChange.begin(), built.mayChange.end());
        for (const std::string& path : built.mustGo) ASSERT_TRUE(exists(path)) << path;
        auto before = treeOutside(changing);
        bool asked = false;
        MessageBox::setAnsweredBoxHook([&](QMessageBox& box) {
            if (asked || box.windowTitle() != deletionQuestionTitle(flow())) return;
            asked = true;
            if (!built.whileAsked) return;
            built.whileAsked();
            before = treeOutside(changing);
        });

        runFlow(flow(), built.names);
        MessageBox::setAnsweredBoxHook({});

        QStringList texts;
        for (const MessageBox::Shown& box : boxes()) texts << box.title + "|" + box.text + "|" + box.informativeText;
        const std::string shown = texts.join("\n").toStdString();
        EXPECT_EQ(asked, built.asks) << (built.asks ? "the flow never asked to delete: " : "the flow asked: ") << shown;
        EXPECT_EQ(changes(before, treeOutside(changing)), "") << "nothing but the real leftover goes\n" << shown;
        for (const std::string& path : built.mustGo) {
            EXPECT_FALSE(exists(path)) << path << " is a real leftover nobody else holds\n" << shown;
            EXPECT_TRUE(recycled(path)) << path << " goes to the Recycle Bin";
        }
        for (const std::string& path : built.mustStay) EXPECT_TRUE(exists(path)) << path << " stays\n" << shown;
        for (int count : countsSaidDeleted())
            EXPECT_LE(count, recycledItems()) << "a box counts as deleted what stayed\n" << shown;
        EXPECT_EQ(pathsShownOtherwise().join("\n").toStdString(), "")
            << "a path is shown as the folder it names\n" << listsShown.join("\n").toStdString();
    }

    Machine built;
};
