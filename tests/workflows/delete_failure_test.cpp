// The explanation of a failed deletion.
#include <gtest/gtest.h>

#include <QString>

#include "engine/volume_access.h"
#include "tests/support/fixture_machine.h"
#include "workflows/delete_failure.h"

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }

const QString kReadOnly = u("部分文件位于只读磁盘（D: 盘可能被锁定 / 写保护），无法删除。请解锁或关闭写保护后重试。");
const QString kInUse = u("部分残留文件删除失败，可能正被其它程序占用。请关闭相关程序后重试。");
QString noAccess(const char* drive) {
    return u("部分文件无访问权限（") + u(drive) + u("可能被锁定或需要管理员权限）。请以管理员身份运行本程序后重试。");
}
}  // namespace

TEST(DeleteFailure, FirstExistingPathOnAnUnusableVolumeDecides) {
    FixtureMachine m;
    m.setting("drives", "D", "removable,readonly")
        .setting("drives", "E", "fixed")
        .setting("drives", "F", "cdrom,notready")
        .setting("drives", "G", "fixed");
    m.file("D:\\Locked\\a.txt").file("E:\\Here\\b.txt").file("F:\\Disc\\c.txt").file("C:\\Data\\in-use.dll");
    m.file("G:\\Here\\d.txt");

    struct Case {
        std::vector<std::string> paths;
        QString sentence;
    } cases[] = {
        {{"D:\\Locked\\a.txt", "F:\\Disc\\c.txt"}, kReadOnly},
        {{"C:\\Data\\in-use.dll", "F:\\Disc\\c.txt", "D:\\Locked\\a.txt"}, noAccess("F: 盘")},
        {{"\\\\server\\share\\App"}, noAccess("该磁盘")},
        {{"C:\\Data\\in-use.dll"}, kInUse},
        {{}, kInUse},
        // Deleted by the run: gone paths decide nothing, on any volume.
        {{"E:\\Gone\\x.txt", "E:\\Here\\b.txt"}, kInUse},
        {{"D:\\Gone\\y.txt", "F:\\Gone\\z.txt", "C:\\Data\\in-use.dll"}, kInUse},
    };
    for (const auto& c : cases) EXPECT_EQ(describeDeleteFailure(c.paths), c.sentence) << c.paths.size();
    EXPECT_EQ(volumeAccessStatus("E:\\Here\\b.txt"), kAccessible) << "the gone path did not mark drive E inaccessible";
    // The same list before any probe of G: the gone path is still not asked about.
    EXPECT_EQ(describeDeleteFailure({"G:\\Gone\\x.txt"}), kInUse);
    EXPECT_EQ(volumeAccessStatus("G:\\Here\\d.txt"), kAccessible);

    // From a report: the paths it failed on give the reason; paths it kept as
    // another's say so; paths it deleted decide nothing.
    const QString kept = u("部分目录属于其它程序或受系统保护，已保留未删除。");
    using O = PathOutcome;
    const std::vector<std::string> paths = {"D:\\Locked\\a.txt", "C:\\Data\\in-use.dll", "E:\\Here\\b.txt"};
    EXPECT_EQ(describeDeleteFailure(PathDeletionReport{paths, {O::Recycled, O::Failed, O::Refused}}), kInUse + kept);
    EXPECT_EQ(describeDeleteFailure(PathDeletionReport{paths, {O::Refused, O::Recycled, O::Refused}}), kept);
    EXPECT_EQ(describeDeleteFailure(PathDeletionReport{paths, {O::Failed, O::Failed, O::Recycled}}), kReadOnly);
}

TEST(DeleteFailure, DriveLabelAndRemainder) {
    struct Label {
        std::string path;
        const char* label;
    } labels[] = {
        {"D:\\x", "D: 盘"}, {"c:/Users", "c: 盘"}, {"Z:", "Z: 盘"},        {"\\\\server\\share", "该磁盘"},
        {"", "该磁盘"},     {"C", "该磁盘"},       {"盘:\\x", "该磁盘"},
    };
    for (const auto& l : labels) EXPECT_EQ(driveLabel(l.path), u(l.label)) << l.path;

    // Counted from what the deletion did: a refused, failed or missing path was not deleted by it.
    using O = PathOutcome;
    struct Remainder {
        std::vector<PathOutcome> outcomes;
        const char* sentence;
    } remainders[] = {
        {{O::Recycled, O::Failed, O::Refused}, "\n\n已删除 1 个，仍有 2 个残留未删除。"},
        {{O::Recycled, O::Removed, O::Missing}, "\n\n已删除 2 个残留。"},
        {{O::Failed, O::Refused}, "\n\n已删除 0 个，仍有 2 个残留未删除。"},
        {{O::Missing, O::Failed}, "\n\n已删除 0 个，仍有 1 个残留未删除。"},
        {{O::Missing}, ""},
        {{}, ""},
    };
    for (const auto& r : remainders) {
        const PathDeletionReport report{std::vector<std::string>(r.outcomes.size(), "C:\\x"), r.outcomes};
        EXPECT_EQ(remainderSentence(report), u(r.sentence)) << ::testing::PrintToString(r.outcomes);
    }
}
