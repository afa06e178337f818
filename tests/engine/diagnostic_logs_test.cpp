/*
 * Tests the two writers that append to logs in the application folder. The startup log gets CR LF
 * ended UTF-8 lines and is cut to a tail once it grows past 65536 bytes. The detection log gets
 * one JSON object per line, with keys in alphabetical order and a UTC timestamp in milliseconds,
 * and is cut once it grows past 1048576 bytes. A last test shows that neither writer reports a
 * failed write in any way.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "engine/engine.h"
#include "tests/support/fixture_machine.h"
#include "tests/support/qt_files.h"

namespace {

// Lines of 9 characters plus CR LF, padded to exactly size bytes.
QByteArray logOfSize(qint64 size) {
    QByteArray out;
    int n = 0;
    while (out.size() + 11 <= size) out += QByteArray::number(100000000 + n++) + "\r\n";
    out += QByteArray(size - out.size(), 'x');
    return out;
}

}  // namespace

TEST(StartupLog, AppendsCrLfLinesAndCreatesTheFile) {
    FixtureMachine m;
    const QString path = applicationFolder() + "/startup.log";
    EXPECT_FALSE(QFile::exists(path));
    // An empty message still produces its own CR LF line.
    appendStartupLog("[scan] first");
    appendStartupLog("");
    appendStartupLog(QString::fromUtf8("\xE5\x90\xAF\xE5\x8A\xA8"));
    EXPECT_EQ(readFile(path), "[scan] first\r\n\r\n\xE5\x90\xAF\xE5\x8A\xA8\r\n");
}

TEST(StartupLog, CutToTailOnlyPastTheCap) {
    FixtureMachine m;
    const QString path = applicationFolder() + "/startup.log";

    ASSERT_TRUE(writeFile(path, logOfSize(65536)));
    appendStartupLog("new");
    // The cap is inclusive: a file of exactly 65536 bytes only grows by "new" plus CR LF, which is
    // 5 bytes.
    EXPECT_EQ(QFile(path).size(), 65536 + 5) << "a file of exactly the cap is not cut";

    const QByteArray big = logOfSize(65537);
    ASSERT_TRUE(writeFile(path, big));
    appendStartupLog("new");
    // The expected tail is counted on LF endings: the last 32768 bytes of the LF form are taken,
    // then converted back to CR LF before the new line is added.
    QByteArray text = QByteArray(big).replace("\r\n", "\n");
    QByteArray expected = text.right(32768).replace("\n", "\r\n") + "new\r\n";
    EXPECT_EQ(readFile(path), expected);
}

TEST(DetectionLog, JsonLineWithSortedKeysAndUtcStamp) {
    FixtureMachine m;
    const QString path = applicationFolder() + "/detection.log";
    const QString detail = QString::fromUtf8("\xE5\xB0\x9D\xE8\xAF\x95 C:\\Windows \"x\"");
    // Taking the start time 1 ms early, with a further second of slack on each side below, keeps
    // the range check from failing on clock rounding.
    QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    logDetectionEvent("R5", "protected_path_delete_blocked", detail);
    QByteArray file = readFile(path);
    ASSERT_TRUE(file.endsWith("\r\n"));
    QByteArray line = file.chopped(2);
    // Backslashes and quotes in the detail are JSON-escaped, while the non-ASCII characters appear
    // as literal UTF-8 rather than as escapes.
    QRegularExpression re(QString::fromUtf8(
        R"re(^\{"detail":"尝试 C:\\\\Windows \\"x\\"","event":"protected_path_delete_blocked",)re"
        R"re("rule":"R5","ts":"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)"\}$)re"));
    auto match = re.match(QString::fromUtf8(line));
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();
    QDateTime ts = QDateTime::fromString(match.captured(1), Qt::ISODateWithMs);
    EXPECT_EQ(ts.timeSpec(), Qt::UTC);
    EXPECT_GE(ts, before.addSecs(-1));
    EXPECT_LE(ts, QDateTime::currentDateTimeUtc().addSecs(1));
}

TEST(DetectionLog, CutAtItsOwnCap) {
    FixtureMachine m;
    const QString path = applicationFolder() + "/detection.log";
    ASSERT_TRUE(writeFile(path, logOfSize(1048576)));
    logDetectionEvent("R3", "e", "d");
    // At exactly the cap the event is simply appended. One byte more makes the writer cut, leaving
    // a size above half the cap and below half plus a tenth, with 200 bytes allowed for the new
    // line.
    EXPECT_GT(QFile(path).size(), 1048576);
    ASSERT_TRUE(writeFile(path, logOfSize(1048577)));
    logDetectionEvent("R3", "e", "d");
    qint64 size = QFile(path).size();
    EXPECT_GT(size, 524288);
    EXPECT_LT(size, 524288 + 524288 / 10 + 200);
}

// Neither writer tells anyone when it cannot write: no exception, no message
// on the console, no file written anywhere else.
TEST(Logs, UnwritableFolderIsSilent) {
    FixtureMachine m;
    const QDir appFolder(QString::fromStdString(m.appFolder().string()));
    // Log names taken by folders: the files cannot be opened for writing.
    ASSERT_TRUE(appFolder.mkpath("taken/startup.log") && appFolder.mkpath("taken/detection.log"));
    struct Case {
        const char* what;
        QString folder;
    } cases[] = {
        {"a folder that cannot be made", "/proc/no-such-folder"},
        {"log names taken by folders", appFolder.filePath("taken")},
    };
    // TALVORAN_APP_DIR chooses the folder both writers use, so it is saved here and restored after
    // the cases.
    const QByteArray appDir = qgetenv("TALVORAN_APP_DIR");
    const QStringList cwdBefore = QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // A lambda passed to qInstallMessageHandler must convert to a plain function pointer and so
    // cannot capture anything, which is why the counter is static.
    static int messages = 0;
    messages = 0;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) { ++messages; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qputenv("TALVORAN_APP_DIR", c.folder.toUtf8());
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        EXPECT_NO_THROW(appendStartupLog("line"));
        EXPECT_NO_THROW(logDetectionEvent("R5", "e", "d"));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(messages, 0);
    }
    qInstallMessageHandler(previous);
    qputenv("TALVORAN_APP_DIR", appDir);
    // Nothing else was written: the application folder holds only "taken", the folder named
    // startup.log is still empty, and the working directory lists the same entries as before.
    EXPECT_EQ(appFolder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"taken"});
    EXPECT_TRUE(QDir(appFolder.filePath("taken/startup.log")).isEmpty());
    EXPECT_EQ(QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), cwdBefore);
}
