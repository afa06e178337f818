// Deletion of leftovers, tried against every way a path can reach what must stay.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <fstream>
#include <set>

#include "engine/engine.h"
#include "tests/engine/removal_step.h"
#include "tests/support/fixture_machine.h"

namespace fs = std::filesystem;

namespace {

// The user's local application data folder, where most leftovers in these tests are created.
const std::string kLocal = "C:\\Users\\User\\AppData\\Local";

// Deletes the paths as the deletion step does, against what the machine holds
// now: whether every one was done.
bool deleteAll(const std::vector<std::string>& paths) { return leftover_removal::removeEach(paths, otherPrograms({}, {})).allDone(); }

// Gives each test a machine with a file in every protected place and a host folder outside the
// machine. Its helpers compare disk state, read refusals from the log, place links and search C's
// Recycle Bin.
class PathDeletion : public ::testing::Test {
protected:
    void SetUp() override {
        // Something worth keeping in every protected place.
        for (const char* keep : {"C:\\Windows\\System32\\kernel32.dll", "C:\\Program Files\\Other\\other.exe",
                                 "C:\\Users\\User\\Downloads\\thesis.pdf", "C:\\Users\\User\\Documents\\notes.txt",
                                 "C:\\Users\\User\\AppData\\Local\\keep.dat", "C:\\ProgramData\\keep.dat",
                                 "C:\\Users\\User\\Desktop\\photo.jpg", "D:\\Data\\keep.txt"})
            m.file(keep, "keep");
        // A sibling of the machine's root on the host. A link to it leads out of every drive, and
        // host.txt shows whether anything there was touched.
        outside = m.root().parent_path() / "outside";
        fs::create_directories(outside);
        std::ofstream(outside / "host.txt") << "host";
    }
    // Every file and link under the machine's drives and the outside folder,
    // the Recycle Bins aside.
    std::set<std::string> snapshot() {
        std::set<std::string> all;
        // recursive_directory_iterator does not follow directory links by default, so each link is
        // recorded as one entry and its target is not walked twice. Recycle Bin paths are skipped
        // because recycled items are meant to land there.
        for (const fs::path& top : {m.root() / "drives", outside})
            for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it)
                if (it->path().string().find("$Recycle.Bin") == std::string::npos) all.insert(it->path().string());
        return all;
    }
    // The details of the R5 lines in detection.log.
    QStringList detectionLines() {
        // detection.log holds one JSON record per line. A missing log yields no lines, so the
        // count is 0 before the first refusal.
        QFile f(m.appFolder().string().c_str() + QString("/detection.log"));
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList details;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.trimmed().isEmpty()) continue;
            QJsonObject record = QJsonDocument::fromJson(line.trimmed()).object();
            // Every record read through this helper must be an R5 protected-path refusal; any
            // other event fails the test here.
            EXPECT_EQ(record["rule"].toString(), "R5");
            EXPECT_EQ(record["event"].toString(), "protected_path_delete_blocked");
            details << record["detail"].toString();
        }
        return details;
    }
    // Creates the parent folders, then a directory link at the Windows path pointing to the given
    // host path.
    void link(const std::string& windowsPath, const fs::path& hostTarget) {
        fs::create_directories(m.host(windowsPath).parent_path());
        fs::create_directory_symlink(hostTarget, m.host(windowsPath));
    }
    // Searches only drive C's Recycle Bin, at any depth, by file name alone.
    bool recycled(const std::string& name) {
        for (auto& e : fs::recursive_directory_iterator(m.root() / "drives" / "C" / "$Recycle.Bin"))
            if (e.path().filename() == name) return true;
        return false;
    }
    FixtureMachine m;
    fs::path outside;
};

}  // namespace

TEST_F(PathDeletion, ProtectedFormsAreNeverTouchedAndEachIsLoggedOnce) {
    const char* const forms[] = {
        "C:\\", "c:/", "C:", "C:\\Windows", "C:/WINDOWS/", "C:\\Windows\\System32\\kernel32.dll", "C:\\Program Files",
        "C:\\Program Files\\Other", "C:\\Users", "C:\\Users\\User", "C:\\USERS\\USER\\\\", "C:\\ProgramData",
        "C:\\Users\\User\\Downloads", "c:/users/user/downloads/", "C:\\Users\\User\\AppData", kLocal.c_str(),
        "C:\\Users\\User\\Desktop", "C:\\Users\\User\\AppData\\Local\\App\\..\\..\\..\\Downloads",
        "C:\\Temp\\..\\Windows", "\\\\?\\C:\\Windows", "Downloads", "",
        // What Windows opens as those folders, and this computer's drives reached as a share.
        "C:\\Windows.", "C:\\Users.\\User", "C:\\Users\\User\\Downloads. ", "\\\\localhost\\c$\\Windows",
        "//127.0.0.1/C$/Users/User", "\\\\?\\UNC\\localhost\\c$\\Users\\User\\Documents",
        // A stream of a folder names the folder itself.
        "C:\\Windows::$INDEX_ALLOCATION", "C:\\Windows:$I30:$INDEX_ALLOCATION", "C:\\Program Files::$DATA",
    };
    const auto before = snapshot();
    int expectedLines = 0;
    for (const char* form : forms) {
        EXPECT_FALSE(deleteAll({form})) << form;
        // Each refused form adds exactly one line. The line's detail is the fixed prefix followed
        // by the form exactly as passed, before any normalising.
        EXPECT_EQ(detectionLines().size(), ++expectedLines) << form;
        EXPECT_EQ(detectionLines().last(), QString::fromUtf8("尝试删除受保护路径(原始)：") + form) << form;
    }
    // Nothing under the drives or outside changed.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(PathDeletion, MixedListDeletesWhatMayGoAndReportsTheRefusal) {
    m.file(kLocal + "\\App\\cache.bin").file("C:\\Users\\User\\Desktop\\App.lnk");
    // The protected entry alone makes the result false. The rest is still handled: the App folder
    // and the shortcut are recycled, and the missing path counts as done.
    EXPECT_FALSE(deleteAll({"C:\\Windows", kLocal + "\\App", kLocal + "\\Missing",
                                          "C:\\Users\\User\\Desktop\\App.lnk"}));
    EXPECT_FALSE(fs::exists(m.host(kLocal + "\\App")));
    EXPECT_TRUE(recycled("App"));
    EXPECT_TRUE(recycled("App.lnk"));
    EXPECT_EQ(detectionLines().size(), 1);
    EXPECT_TRUE(fs::exists(m.host("C:\\Windows\\System32\\kernel32.dll")));

    // An empty list is all done, and so is a list of only missing paths.
    EXPECT_TRUE(deleteAll({}));
    EXPECT_TRUE(deleteAll({kLocal + "\\Missing", "D:\\Gone\\x"}));
    m.folder(kLocal + "\\Other");
    // Forward slashes and a trailing slash still reach the folder, and the log keeps its single
    // earlier line.
    EXPECT_TRUE(deleteAll({"C:/Users/User/AppData/Local/Other/"}));
    EXPECT_FALSE(fs::exists(m.host(kLocal + "\\Other")));
    EXPECT_EQ(detectionLines().size(), 1);
}

TEST_F(PathDeletion, JunctionsAreJudgedByWhereTheyLead) {
    // Links to a protected folder and to outside the machine, named both directly and as the
    // folder of a listed file.
    link(kLocal + "\\App\\ToWindows", m.host("C:\\Windows"));
    link(kLocal + "\\App\\ToDownloads", m.host("C:\\Users\\User\\Downloads"));
    link(kLocal + "\\App\\ToOutside", outside);
    link(kLocal + "\\Out", outside);
    link(kLocal + "\\App\\ToData", m.host("D:\\Data"));
    const auto before = snapshot();

    EXPECT_FALSE(deleteAll({kLocal + "\\App\\ToWindows", kLocal + "\\App\\ToDownloads",
                                          kLocal + "\\App\\ToOutside", kLocal + "\\Out\\host.txt"}));
    EXPECT_EQ(snapshot(), before);
    const QStringList lines = detectionLines();
    ASSERT_EQ(lines.size(), 4);
    const QString tag = QString::fromUtf8("尝试删除受保护路径(junction解析)：") + QString::fromStdString(kLocal);
    // Each line is the listed path, " -> ", then the Windows path the link resolves to; a target
    // outside the machine resolves to nothing.
    EXPECT_EQ(lines[0], tag + "\\App\\ToWindows -> C:\\Windows");
    EXPECT_EQ(lines[1], tag + "\\App\\ToDownloads -> C:\\Users\\User\\Downloads");
    EXPECT_EQ(lines[2], tag + "\\App\\ToOutside -> ") << "a link out of the machine resolves to nothing";
    EXPECT_EQ(lines[3], tag + "\\Out\\host.txt -> ");

    // Named through a link in one of its folders, a path goes at the place it
    // was checked; a link so named goes alone.
    m.file("D:\\Data\\Old\\x.txt").file("D:\\Data\\Sub\\keep.txt");
    link("D:\\Data\\Sub\\ToOld", m.host("D:\\Data\\Old"));
    // The trailing dot and space are stripped. ToOld is itself a link, so only that link goes.
    // Old, reached through ToData, is recycled into drive D's Recycle Bin, where it was checked.
    EXPECT_TRUE(deleteAll({kLocal + "\\App\\ToData\\Sub\\ToOld. ", kLocal + "\\App\\ToData\\Old"}));
    EXPECT_FALSE(fs::exists(fs::symlink_status(m.host("D:\\Data\\Sub\\ToOld"))));
    EXPECT_FALSE(fs::exists(m.host("D:\\Data\\Old")));
    EXPECT_TRUE(fs::exists(m.host("D:\\$Recycle.Bin\\1\\Old\\x.txt")));
    EXPECT_TRUE(fs::exists(m.host("D:\\Data\\Sub\\keep.txt")));

    // A junction to an ordinary folder goes alone; its target stays whole.
    EXPECT_TRUE(deleteAll({kLocal + "\\App\\ToData"}));
    EXPECT_FALSE(fs::exists(fs::symlink_status(m.host(kLocal + "\\App\\ToData"))));
    EXPECT_TRUE(fs::exists(m.host("D:\\Data\\keep.txt")));
}

TEST_F(PathDeletion, WhatTheRecycleBinRefusesStaysWhole) {
    m.file(kLocal + "\\App\\data.bin").file(kLocal + "\\App\\app.exe").file(kLocal + "\\Lone\\locked.dll");
    m.file(kLocal + "\\Other\\x.txt");
    link(kLocal + "\\App\\ToWindows", m.host("C:\\Windows"));
    link(kLocal + "\\App\\ToOutside", outside);
    // The in-use fault takes several paths joined by ";".
    m.setting("faults", "in-use", kLocal + "\\App\\app.exe;" + kLocal + "\\Lone\\locked.dll");

    const PathDeletionReport report =
        leftover_removal::removeEach({kLocal + "\\App", kLocal + "\\Lone\\locked.dll", kLocal + "\\Other"}, otherPrograms({}, {}));
    // App fails as a whole because app.exe is in use, and the locked file fails. Other still goes,
    // and deleted() counts only that one recycling.
    EXPECT_EQ(report.outcomes,
              (std::vector<PathOutcome>{PathOutcome::Failed, PathOutcome::Failed, PathOutcome::Recycled}));
    EXPECT_EQ(report.deleted(), 1);
    // A file in use is a running program's: its folder stays whole, nothing goes for good.
    for (const char* kept : {"\\App\\app.exe", "\\App\\data.bin", "\\Lone\\locked.dll"})
        EXPECT_TRUE(fs::exists(m.host(kLocal + kept))) << kept;
    // Nothing inside the failed folder was removed, not even its links.
    EXPECT_TRUE(fs::exists(fs::symlink_status(m.host(kLocal + "\\App\\ToWindows"))));
    EXPECT_TRUE(fs::exists(fs::symlink_status(m.host(kLocal + "\\App\\ToOutside"))));
    EXPECT_TRUE(fs::exists(m.host("C:\\Windows\\System32\\kernel32.dll")));
    EXPECT_TRUE(fs::exists(outside / "host.txt"));
    EXPECT_FALSE(fs::exists(m.host(kLocal + "\\Other"))) << "later paths are still processed";
    EXPECT_TRUE(recycled("x.txt"));
    // A failure writes no R5 line, so the log stays absent or empty.
    EXPECT_TRUE(detectionLines().isEmpty()) << "failures are no refusals";
}

TEST_F(PathDeletion, ReportSaysWhereEachPathWent) {
    m.file(kLocal + "\\App\\data.bin").file(kLocal + "\\Locked\\in-use.dll").file(kLocal + "\\Locked\\other.txt");
    // Drive D's Recycle Bin cannot take anything: its place is taken by a file.
    m.file("D:\\$Recycle.Bin", "not a folder").file("D:\\Stuck\\data.bin");
    link(kLocal + "\\Link", m.host("D:\\Data"));
    m.setting("faults", "in-use", kLocal + "\\Locked\\in-use.dll");
    const std::vector<std::string> paths = {kLocal + "\\App", "D:\\Stuck", kLocal + "\\Link",
                                            kLocal + "\\Missing", "C:\\Windows", kLocal + "\\Locked"};

    const PathDeletionReport report = leftover_removal::removeEach(paths, otherPrograms({}, {}));
    EXPECT_EQ(report.paths, paths);
    // Outcomes keep the input order: App recycled, Stuck failed, the link removed, Missing
    // missing, Windows refused, and Locked failed on its in-use file.
    const std::vector<PathOutcome> expected = {PathOutcome::Recycled, PathOutcome::Failed,  PathOutcome::Removed,
                                               PathOutcome::Missing,  PathOutcome::Refused, PathOutcome::Failed};
    EXPECT_EQ(report.outcomes, expected);
    EXPECT_FALSE(report.allDone());
    EXPECT_EQ(report.count(PathOutcome::Removed), 1);
    // deleted() counts Recycled and Removed together (1 + 1); pathsWith lists paths in input
    // order.
    EXPECT_EQ(report.deleted(), 2);
    EXPECT_EQ(report.pathsWith(PathOutcome::Failed), (std::vector<std::string>{"D:\\Stuck", kLocal + "\\Locked"}));
    EXPECT_TRUE(recycled("App"));
    EXPECT_TRUE(fs::exists(m.host("D:\\Stuck\\data.bin"))) << "the Recycle Bin refused it; it stays";
    EXPECT_TRUE(fs::exists(m.host("D:\\Data\\keep.txt")));
    EXPECT_TRUE(fs::exists(m.host(kLocal + "\\Locked\\in-use.dll")));

    // A path that is only missing is all done.
    EXPECT_TRUE(leftover_removal::removeEach({kLocal + "\\Missing"}, otherPrograms({}, {})).allDone());
}

TEST_F(PathDeletion, RecycleBinIsNoLeftoverEvenWhenAnEntryNamesIt) {
    m.file(kLocal + "\\Old\\letter.doc", "dear");
    // Puts a real item in C's Recycle Bin, under 1\Old, to check that it survives.
    ASSERT_TRUE(deleteAll({kLocal + "\\Old"}));
    ASSERT_TRUE(recycled("letter.doc"));
    // D is made fixed so the D forms below are looked at.
    m.setting("drives", "D", "fixed");
    m.file("D:\\$Recycle.Bin\\S-1-5-21\\$R0001.txt", "recycled on D");

    for (const char* bin : {"C:\\$Recycle.Bin", "c:/$recycle.bin/", "C:\\$Recycle.Bin\\1", "D:\\$RECYCLE.BIN.",
                            "D:\\$Recycle.Bin\\S-1-5-21"}) {
        SoftwareInfo sw;
        sw.displayName = "Broken";
        sw.installLocation = bin;
        sw.isOrphaned = true;
        // residualCandidates gives nothing for an orphaned entry whose recorded folder is a
        // Recycle Bin, in any case or with a trailing dot.
        EXPECT_TRUE(residualCandidates(sw, true, otherPrograms({}, {})).empty()) << bin;
        EXPECT_FALSE(deleteAll({bin})) << bin;
    }
    EXPECT_TRUE(recycled("letter.doc"));
    EXPECT_EQ(FixtureMachine::readHostFile(m.host("C:\\$Recycle.Bin\\1\\Old\\letter.doc")), "dear");
    EXPECT_EQ(FixtureMachine::readHostFile(m.host("D:\\$Recycle.Bin\\S-1-5-21\\$R0001.txt")), "recycled on D");
    // Each of the five forms was refused and logged once, and the recycled contents on both drives
    // are unchanged.
    EXPECT_EQ(detectionLines().size(), 5);
}

TEST_F(PathDeletion, AnotherProgramsFolderIsRefusedWhereverThePathReachesIt) {
    m.file("D:\\Long\\Tool\\tool.exe").file("D:\\Long\\Stale\\old.dat").file(kLocal + "\\Mine\\cfg.ini");
    link("D:\\Short", m.host("D:\\Long"));
    // Builds the other-programs set from a single entry recorded at D:\Long\Tool; only its
    // EntryFolders part is filled.
    const OtherPrograms heldByOthers{{}, EntryFolders({[] {
        SoftwareInfo tool;
        tool.orgPath = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tool";
        tool.installLocation = "D:\\Long\\Tool";
        return tool;
    }()}), {}, {}};
    const auto before = snapshot();

    // The held folder reached through D:\Short, a file inside it, and D:\Short itself, which
    // resolves to D:\Long, the parent of the held folder. All three are refused.
    const std::vector<std::string> paths = {"D:\\Short\\Tool", "D:\\Long\\Tool\\tool.exe", "D:\\Short"};
    const PathDeletionReport report = leftover_removal::removeEach(paths, heldByOthers);
    EXPECT_EQ(report.outcomes, std::vector<PathOutcome>(3, PathOutcome::Refused));
    EXPECT_EQ(snapshot(), before);
    QStringList lines;
    // The log is read directly because detectionLines expects only protected-path events, and
    // these are held-path events.
    QFile log(m.appFolder().string().c_str() + QString("/detection.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    for (const QByteArray& line : log.readAll().split('\n')) {
        if (line.trimmed().isEmpty()) continue;
        const QJsonObject record = QJsonDocument::fromJson(line.trimmed()).object();
        EXPECT_EQ(record["rule"].toString(), "R5");
        EXPECT_EQ(record["event"].toString(), "held_path_delete_blocked");
        lines << record["detail"].toString();
    }
    const QString tag = QString::fromUtf8("拒绝删除其他已登记程序的目录：");
    // Each line gives the listed path and, after " -> ", where it resolves.
    EXPECT_EQ(lines, QStringList({tag + "D:\\Short\\Tool -> D:\\Long\\Tool",
                                  tag + "D:\\Long\\Tool\\tool.exe -> D:\\Long\\Tool\\tool.exe",
                                  tag + "D:\\Short -> D:\\Long"}));

    // What nobody else holds still goes, through the link or not.
    EXPECT_TRUE(leftover_removal::removeEach({"D:\\Short\\Stale", kLocal + "\\Mine"}, heldByOthers).allDone());
    EXPECT_FALSE(fs::exists(m.host("D:\\Long\\Stale")));
    EXPECT_FALSE(fs::exists(m.host(kLocal + "\\Mine")));
    EXPECT_TRUE(fs::exists(m.host("D:\\Long\\Tool\\tool.exe")));
}

// A link named through a link in one of its folders is judged where it lies
// itself: a profile's Music folder moved to another drive by a junction is
// never removed, though neither the listed path nor its target is protected.
TEST_F(PathDeletion, ALinkIsJudgedWhereItLiesBeforeItIsRemoved) {
    m.file("D:\\Music\\song.mp3");
    // The profile's Music folder becomes a link to D:\Music, and D:\Profile becomes a link to the
    // whole profile.
    fs::remove_all(m.host("C:\\Users\\User\\Music"));
    link("C:\\Users\\User\\Music", m.host("D:\\Music"));
    link("D:\\Profile", m.host("C:\\Users\\User"));

    // D:\Profile\Music resolves to C:\Users\User\Music, itself a link lying in the profile. It is
    // refused there, before the link is removed.
    const PathDeletionReport report = leftover_removal::removeEach({"D:\\Profile\\Music"}, otherPrograms({}, {}));
    EXPECT_EQ(report.outcomes, std::vector<PathOutcome>{PathOutcome::Refused});
    EXPECT_TRUE(fs::is_symlink(m.host("C:\\Users\\User\\Music")));
    EXPECT_TRUE(fs::exists(m.host("D:\\Music\\song.mp3")));
    // The log gives where the link lies, not D:\Music where it leads.
    EXPECT_EQ(detectionLines(), QStringList{QString::fromUtf8("尝试删除受保护路径(junction解析)：") +
                                            "D:\\Profile\\Music -> C:\\Users\\User\\Music"});
}
