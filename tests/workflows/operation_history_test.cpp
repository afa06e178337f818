#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <ctime>
#include <vector>

#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"

namespace {

constexpr qint64 kCap = 2097152;
constexpr qint64 kTail = 1048576;

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A history record of exactly `length` bytes, told apart by its index.
QByteArray recordLine(int index, qsizetype length) {
    const QByteArray head = R"({"detail":")";
    const QByteArray tail = QString(R"(","name":"App %1","op":"卸载","success":true,"ts":"2025-03-01T17:15:30.123"})")
                                .arg(index)
                                .toUtf8();
    return head + QByteArray(length - head.size() - tail.size(), 'x') + tail;
}

// Records of varied length whose lines, each with `lineEnd` bytes of line end,
// take exactly `bytes` bytes.
std::vector<QByteArray> recordsFilling(qint64 bytes, int lineEnd, int firstIndex) {
    std::vector<QByteArray> lines;
    int index = firstIndex;
    while (bytes > 0) {
        qsizetype length = 140 + (index * 7919) % 400;
        if (bytes - (length + lineEnd) < 600) length = bytes - lineEnd;
        lines.push_back(recordLine(index++, length));
        bytes -= length + lineEnd;
    }
    return lines;
}

QByteArray joined(const std::vector<QByteArray>& lines, const QByteArray& lineEnd) {
    QByteArray out;
    for (const QByteArray& line : lines) out += line + lineEnd;
    return out;
}

}  // namespace

// One record is one compact JSON line with the keys in a fixed order, local
// time, a bare boolean and every value escaped, and it makes the folder.
TEST(OperationHistory, RecordIsOneEscapedJsonLine) {
    AppFixture m;
    UninstallerWindow w;
    const QString path = WindowTestAccess::historyLogPath(w);
    EXPECT_EQ(path, QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/op_history.log");
    ASSERT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath()));

    // A time zone eight hours east of UTC tells local time from UTC.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "UTC-8");
    tzset();
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(8 * 3600).addSecs(-1);
    WindowTestAccess::appendHistory(w, "开机自启动", "(设置)", true, "已开启");
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(8 * 3600).addSecs(1);
    if (oldTz.isNull()) qunsetenv("TZ"); else qputenv("TZ", oldTz);
    tzset();

    const QString oddName = "Tool \"Pro\" C:\\Apps\n第二行\t\x01\r";
    WindowTestAccess::appendHistory(w, "卸载", oddName, false, "卸载返回失败");

    const QByteArray raw = fileBytes(path);
    const QList<QByteArray> lines = raw.split('\n');
    ASSERT_EQ(lines.size(), 3) << raw.constData();  // two lines and the empty rest after the last line end
    EXPECT_TRUE(lines[0].endsWith('\r') && lines[1].endsWith('\r') && lines[2].isEmpty());
    EXPECT_EQ(raw.count('\r'), 2);

    EXPECT_TRUE(lines[0].startsWith(R"x({"detail":"已开启","name":"(设置)","op":"开机自启动","success":true,"ts":")x"))
        << lines[0].constData();
    const QString ts = AppFixture::historyRecords()[0]["ts"].toString();
    ASSERT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}$)").match(ts).hasMatch()) << ts.toStdString();
    const QDateTime stamped = QDateTime::fromString(ts, "yyyy-MM-dd'T'HH:mm:ss.zzz");
    const QDateTime asUtcClock(stamped.date(), stamped.time(), Qt::UTC);
    EXPECT_GE(asUtcClock, QDateTime(before.date(), before.time(), Qt::UTC));
    EXPECT_LE(asUtcClock, QDateTime(after.date(), after.time(), Qt::UTC));

    EXPECT_TRUE(lines[1].startsWith(R"({"detail":"卸载返回失败","name":"Tool \"Pro\" C:\\Apps\n第二行\t)"))
        << lines[1].constData();
    EXPECT_TRUE(lines[1].contains(R"("success":false,)"));
    const QJsonObject odd = AppFixture::historyRecords()[1];
    EXPECT_EQ(odd["name"].toString(), oddName);
    EXPECT_EQ(odd["op"].toString(), "卸载");
    EXPECT_TRUE(odd["success"].isBool());
}

// Past its size limit the history keeps its newest whole records: the cut
// never leaves part of a record, and a record that starts exactly at the cut
// is kept.
TEST(OperationHistory, CutKeepsWholeNewestRecords) {
    struct Case {
        const char* what;
        qint64 diskSize;
        bool cutOnLineStart;  // the newest kTail bytes of text are whole records
    } cases[] = {
        {"at the limit", kCap, false},
        {"one byte over", kCap + 1, false},
        {"over, cut on a line start", kCap + 5000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppFixture m;
        UninstallerWindow w;
        std::vector<QByteArray> lines;
        if (c.cutOnLineStart) {
            const std::vector<QByteArray> newest = recordsFilling(kTail, 1, 100000);
            const qint64 newestOnDisk = kTail + static_cast<qint64>(newest.size());
            lines = recordsFilling(c.diskSize - newestOnDisk, 2, 0);
            lines.insert(lines.end(), newest.begin(), newest.end());
        } else {
            lines = recordsFilling(c.diskSize, 2, 0);
            const QByteArray text = joined(lines, "\n");
            ASSERT_NE(text.at(text.size() - kTail - 1), '\n') << "the fixture must cut inside a record";
        }
        const QString path = WindowTestAccess::historyLogPath(w);
        writeFile(path, joined(lines, "\r\n"));
        ASSERT_EQ(QFileInfo(path).size(), c.diskSize);

        WindowTestAccess::appendHistory(w, "删除残留", "Newest", true, "3 个文件/目录");

        std::vector<QByteArray> expected = lines;
        if (c.diskSize > kCap) {
            qint64 kept = 0;
            size_t first = lines.size();
            while (first > 0 && kept + lines[first - 1].size() + 1 <= kTail) kept += lines[--first].size() + 1;
            expected.assign(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end());
            ASSERT_LT(expected.size(), lines.size());
        }
        const QByteArray after = fileBytes(path);
        const QByteArray kept = joined(expected, "\r\n");
        ASSERT_TRUE(after.startsWith(kept));
        const QByteArray added = after.mid(kept.size());
        EXPECT_TRUE(added.startsWith(R"({"detail":"3 个文件/目录","name":"Newest",)")) << added.left(80).constData();
        EXPECT_TRUE(added.endsWith("\r\n"));
        EXPECT_EQ(added.count('\n'), 1);
        EXPECT_EQ(AppFixture::historyRecords().size(), static_cast<qsizetype>(expected.size() + 1));
    }
}

// A history that is damaged or cannot be written is no reason to fail: the
// record starts on a line of its own after damage, and an unwritable history
// is left alone.
TEST(OperationHistory, DamagedOrUnwritableHistory) {
    {
        AppFixture m;
        UninstallerWindow w;
        const QString path = WindowTestAccess::historyLogPath(w);
        writeFile(path, QByteArray("{\"detail\":\"cut off", 17) + QByteArray("\0\xff\xfe", 3));
        WindowTestAccess::appendHistory(w, "删除注册表项", "App", true, "");
        const QList<QJsonObject> records = AppFixture::historyRecords();
        ASSERT_EQ(records.size(), 2);
        EXPECT_TRUE(records[0].isEmpty());
        EXPECT_EQ(records[1]["op"].toString(), "删除注册表项");
    }
    {
        AppFixture m;
        UninstallerWindow w;
        const QString path = WindowTestAccess::historyLogPath(w);
        ASSERT_TRUE(QDir().mkpath(path));  // a folder where the file should be
        WindowTestAccess::appendHistory(w, "删除注册表项", "App", false, "删除失败");
        EXPECT_TRUE(QFileInfo(path).isDir());
        EXPECT_TRUE(QDir(path).isEmpty());
    }
}
