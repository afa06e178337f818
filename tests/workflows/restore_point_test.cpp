/*
 * Tests createRestorePoint and endRestorePoint against the fixture's emulated System Restore. The
 * emulation is set up per case through m.setting("system-restore", ...) and appends each call that
 * reaches it to restore-points.log under the fixture root. The helpers read back the program's
 * startup.log and that journal. The cases cover how the library loads and answers, which sequence
 * number closes a point, and how the description is cut to its 255-unit field after a fixed
 * prefix.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "tests/app/app_fixture.h"
#include "workflows/restore_point.h"

namespace {

QStringList startupLog(const AppFixture& m) {
    // startup.log ends each line with "\r\n", so the split leaves a trailing empty entry, which is
    // dropped here.
    QStringList lines = QString::fromStdString(FixtureMachine::readHostFile(m.appFolder() / "startup.log")).split("\r\n");
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The machine's restore-point journal: one tab-separated line per call that
// reached System Restore (event, sequence number, status, type, description).
QList<QStringList> journal(const AppFixture& m) {
    QList<QStringList> calls;
    const QString text = QString::fromStdString(FixtureMachine::readHostFile(m.root() / "restore-points.log"));
    // SkipEmptyParts drops the empty piece after the final newline; each remaining line becomes
    // its five tab-separated fields.
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) calls.append(line.split('\t'));
    return calls;
}

}  // namespace

// Every way System Restore can answer gives its log lines, and only a point
// that Windows accepted hands back a sequence number.
TEST(RestorePoint, OutcomesAndTheirLogLines) {
    // dll picks a missing library, one without the entry point, or a present one. An empty status
    // or returns leaves the emulation's default, and journaled counts calls that got as far as
    // System Restore (none when loading fails).
    struct Case {
        const char* what;
        const char* dll;
        const char* status;
        const char* returns;
        bool accepted;
        const char* lastLine;
        int journaled;
    } cases[] = {
        {"no library", "missing", "", "", false, "[restore] SrClient.dll load failed", 0},
        {"no entry point", "no-entry-point", "", "", false, "[restore] SRSetRestorePointW not found", 0},
        {"refused", "present", "1058", "", false, "[restore] result=fail nStatus=1058", 1},
        {"true with a status", "present", "5", "true", false, "[restore] result=fail nStatus=5", 1},
        {"false without a status", "present", "0", "false", false, "[restore] result=fail nStatus=0", 1},
        {"accepted", "present", "", "", true, "[restore] result=ok nStatus=0", 1},
    };
    // Success needs both a true return and a zero status: "true with a status" and "false without
    // a status" each fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppFixture m;
        m.setting("system-restore", "dll", c.dll);
        // Testing the first character skips the setting for an empty string.
        if (*c.status) m.setting("system-restore", "status", c.status);
        if (*c.returns) m.setting("system-restore", "returns", c.returns);
        // The sentinel -7 shows whether the call wrote the out parameter at all.
        qint64 sequence = -7;
        EXPECT_EQ(createRestorePoint("卸载 Foo", &sequence), c.accepted);
        // Every outcome logs exactly two lines: the request with the undecorated text, then its
        // result.
        EXPECT_EQ(startupLog(m), QStringList({"[restore] create for '卸载 Foo'", c.lastLine}));
        EXPECT_EQ(journal(m).size(), c.journaled);
        if (c.accepted)
            EXPECT_GT(sequence, 0);
        else
            EXPECT_EQ(sequence, -7) << "a refused point hands back no number";
    }
}

// A point is opened as an application install with the program's description
// and closed with the number its opening handed back; closing logs nothing.
TEST(RestorePoint, ClosesWithTheNumberItsOpeningGot) {
    AppFixture m;
    qint64 first = 0, second = 0;
    ASSERT_TRUE(createRestorePoint("卸载 Foo", &first));
    ASSERT_TRUE(createRestorePoint("批量卸载 3 个程序", &second));
    EXPECT_NE(first, second);
    endRestorePoint("批量卸载 3 个程序", second);
    endRestorePoint("卸载 Foo", first);
    // The sequence pointer is optional; without it the call still opens a point.
    EXPECT_TRUE(createRestorePoint("no number wanted"));

    const QString a = QString::number(first), b = QString::number(second);
    const QList<QStringList> calls = journal(m);
    // Five entries: two begins, their two ends in reverse order, and the begin of the third point,
    // which is never closed.
    ASSERT_EQ(calls.size(), 5);
    // Fields are event, sequence, status, type and description; both begin and end use type 0, and
    // the description carries the prefix on both.
    EXPECT_EQ(calls[0], QStringList({"begin", a, "0", "0", "Talvoran: 卸载 Foo"}));
    EXPECT_EQ(calls[1], QStringList({"begin", b, "0", "0", "Talvoran: 批量卸载 3 个程序"}));
    EXPECT_EQ(calls[2], QStringList({"end", b, "0", "0", "Talvoran: 批量卸载 3 个程序"}));
    EXPECT_EQ(calls[3], QStringList({"end", a, "0", "0", "Talvoran: 卸载 Foo"}));
    // Three creates at two log lines each; the two ends add nothing.
    EXPECT_EQ(startupLog(m).size(), 6);
}

// The description holds 255 UTF-16 units with the "Talvoran: " prefix; a cut
// through a surrogate pair drops the whole pair.
TEST(RestorePoint, DescriptionIsCutToItsField) {
    // The prefix is 10 units, so 244 characters of text make a 254-unit description.
    const QString prefix = "Talvoran: ";
    // One character outside the BMP: two UTF-16 units.
    const QString pair = QString::fromUcs4(U"\U0001F600");
    struct Case {
        const char* what;
        QString text;
        QString description;
    } cases[] = {
        {"254 units", QString(244, 'a'), prefix + QString(244, 'a')},
        {"255 units", QString(245, 'a'), prefix + QString(245, 'a')},
        {"256 units", QString(246, 'a'), prefix + QString(245, 'a')},
        {"pair ends at the limit", QString(243, 'a') + pair + "b", prefix + QString(243, 'a') + pair},
        {"pair across the limit", QString(244, 'a') + pair, prefix + QString(244, 'a')},
    };
    // 10 + 243 + 2 = 255 fits, so the pair stays and "b" is cut. 10 + 244 + 2 = 256 does not fit,
    // and cutting at 255 would split the pair, so the whole pair goes and 254 units remain.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppFixture m;
        ASSERT_TRUE(createRestorePoint(c.text));
        const QList<QStringList> calls = journal(m);
        ASSERT_EQ(calls.size(), 1);
        EXPECT_EQ(calls[0].value(4), c.description);
        EXPECT_LE(calls[0].value(4).size(), 255);
        // Only the description is cut; the log line keeps the full text.
        EXPECT_EQ(startupLog(m).value(0), "[restore] create for '" + c.text + "'");
    }
}
