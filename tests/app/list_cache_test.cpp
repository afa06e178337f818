/*
 * Tests the saved software-list cache. The fixture fills a window's list with two records and
 * saves them; each test then reads, edits or rewrites that JSON file and checks whether a new
 * window's loadCache accepts it. The file holds items, a timestamp and an integrity digest over
 * the items. rewrite can re-sign edited items with cacheDigest, so a test can exercise one check
 * (age, digest, size or key) without tripping the others. A digest mismatch writes a line to
 * detection.log, while unreadable files and empty lists are rejected without one.
 */
#include <gtest/gtest.h>

#include <limits>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/list_cache.h"
#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"
#include "tests/support/qt_files.h"

namespace {

// A file that is unreadable or not a JSON object gives an empty object.
QJsonObject cacheObject() { return QJsonDocument::fromJson(readFile(listCachePath())).object(); }

// A window whose list holds two records, one from each hive, saved to the cache.
class ListCache : public ::testing::Test {
protected:
    // The writer window is never built; it only fills its list and saves it. Record a carries a
    // size text that does not match its bytes, to show the text is stored rather than recomputed;
    // record b gets its text from ByteSize.
    void SetUp() override {
        UninstallerWindow writer;
        auto& list = WindowTestAccess::list(writer);
        SoftwareInfo a;
        a.displayName = "7-Zip";
        a.displayVersion = "23.01";
        a.publisher = "Igor";
        a.regPath = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\7-Zip";
        a.orgPath = "HKEY_LOCAL_MACHINE\\" + a.regPath;
        a.hive = platform::kHkeyLocalMachine;
        a.size.value = 1536;
        a.size.text = "stored text";
        a.isRunningTime = true;
        SoftwareInfo b;
        b.displayName = "\xE5\xBE\xAE\xE4\xBF\xA1";
        b.hive = platform::kHkeyCurrentUser;
        b.size = ByteSize(2048);
        b.isOrphaned = true;
        list = {a, b};
        writer.saveCache();
    }
    bool load(UninstallerWindow& w) { return w.loadCache(); }
    // With resign the digest is recomputed from the current items. Edits that only touch the
    // timestamp pass without it, as the age test shows, so the digest covers items only.
    void rewrite(const std::function<void(QJsonObject&)>& change, bool resign = false) {
        QJsonObject root = cacheObject();
        change(root);
        if (resign) root["integrity"] = QString::fromLatin1(cacheDigest(root["items"].toArray()));
        ASSERT_TRUE(writeFile(listCachePath(), QJsonDocument(root).toJson(QJsonDocument::Compact)));
    }
    // Members are constructed before SetUp runs, so the cache path and settings already point into
    // the fixture machine when the writer saves.
    AppFixture machine_;
};

}  // namespace

TEST_F(ListCache, RoundTripKeepsEveryMember) {
    const QJsonObject root = cacheObject();
    // The stored digest is 64 characters long.
    EXPECT_EQ(root["integrity"].toString().size(), 64);
    const QJsonObject first = root["items"].toArray()[0].toObject();
    // Each item is written with 18 members.
    EXPECT_EQ(first.size(), 18);
    EXPECT_EQ(first["hive"].toInteger(), -2147483646);
    EXPECT_EQ(root["items"].toArray()[1].toObject()["hive"].toInteger(), -2147483647);
    EXPECT_FALSE(readFile(listCachePath()).contains('\n')) << "compact form";

    UninstallerWindow w;
    ASSERT_TRUE(load(w));
    ASSERT_EQ(w.records().size(), 2u);
    const SoftwareInfo& a = w.records()[0];
    EXPECT_EQ(a.displayName, "7-Zip");
    EXPECT_EQ(a.displayVersion, "23.01");
    EXPECT_EQ(a.orgPath, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\7-Zip");
    EXPECT_EQ(a.hive, platform::kHkeyLocalMachine);
    EXPECT_EQ(a.size.value, 1536);
    EXPECT_EQ(a.size.text, "stored text") << "the size text is kept as stored";
    EXPECT_TRUE(a.isRunningTime);
    const SoftwareInfo& b = w.records()[1];
    EXPECT_EQ(b.displayName, "\xE5\xBE\xAE\xE4\xBF\xA1");
    EXPECT_EQ(b.hive, platform::kHkeyCurrentUser);
    EXPECT_TRUE(b.isOrphaned);
    // b's text is computed from 2048 bytes: 2048 / 1024 gives "2.00 KB".
    EXPECT_EQ(b.size.text, "2.00 KB");
}

TEST_F(ListCache, AgeLimitIsOneHour) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    struct Case {
        const char* what;
        QJsonValue timestamp;
        bool accepted;
    } cases[] = {{"59 minutes old", now - 59 * 60 * 1000, true},
                 {"61 minutes old", now - 61 * 60 * 1000, false},
                 {"an hour ahead", now + 3600 * 1000, true},
                 {"zero", 0, false},
                 {"text", "soon", false},
                 // Far past and future stamps, beyond what a difference with now can hold.
                 {"-9.3e18", -9.3e18, false},
                 {"+9.3e18", 9.3e18, true},
                 {"the least 64-bit integer", std::numeric_limits<qint64>::min(), false},
                 {"the greatest 64-bit integer", std::numeric_limits<qint64>::max(), true}};
    for (const auto& c : cases) {
        rewrite([&](QJsonObject& root) { root["timestamp"] = c.timestamp; });
        UninstallerWindow w;
        EXPECT_EQ(load(w), c.accepted) << c.what;
    }
    // A missing timestamp is rejected as well.
    rewrite([](QJsonObject& root) { root.remove("timestamp"); });
    UninstallerWindow w;
    EXPECT_FALSE(load(w));
}

TEST_F(ListCache, TamperedItemIsRejectedAndLogged) {
    // The item is changed without re-signing, so its digest no longer matches.
    rewrite([](QJsonObject& root) {
        QJsonArray items = root["items"].toArray();
        QJsonObject first = items[0].toObject();
        first["displayVersion"] = "23.02";
        items[0] = first;
        root["items"] = items;
    });
    UninstallerWindow w;
    EXPECT_FALSE(load(w));
    EXPECT_TRUE(w.records().empty());
    const QByteArray log = readFile(machine_.appPath("detection.log"));
    // Exactly one CRLF-terminated line is logged for the failure.
    EXPECT_EQ(log.count("\r\n"), 1);
    EXPECT_TRUE(log.contains(R"("event":"cache_integrity_fail")"));
    EXPECT_TRUE(log.contains(R"("rule":"R3")"));
    EXPECT_TRUE(log.contains(QString::fromUtf8("uninstaller_cache.json 完整性校验失败，疑似被篡改或损坏，已回退实时扫描").toUtf8()));

    rewrite([](QJsonObject&) {}, true);  // signed again: valid
    // Re-signing first makes the file valid again; upper-casing the digest alone then causes
    // rejection, so the comparison is case-sensitive.
    rewrite([](QJsonObject& root) { root["integrity"] = root["integrity"].toString().toUpper(); });
    UninstallerWindow upper;
    EXPECT_FALSE(load(upper)) << "upper-case digest";
}

TEST_F(ListCache, SilentRejections) {
    const QByteArray cases[] = {"not json", "[1,2,3]", ""};
    for (const QByteArray& bytes : cases) {
        ASSERT_TRUE(writeFile(listCachePath(), bytes));
        UninstallerWindow w;
        EXPECT_FALSE(load(w)) << bytes.toStdString();
    }
    // A correctly signed but empty item list is still rejected.
    rewrite([](QJsonObject& root) { root["items"] = QJsonArray(); }, true);
    UninstallerWindow empty;
    EXPECT_FALSE(load(empty));
    EXPECT_FALSE(QFile::exists(machine_.appPath("detection.log"))) << "only a failed digest is logged";
}

TEST_F(ListCache, SizeLimitIsFiftyMebibytes) {
    QByteArray valid = readFile(listCachePath());
    const qint64 limit = 50 * 1024 * 1024;
    // Spaces after the JSON keep it parseable at exactly 50 MiB.
    QByteArray padded = valid + QByteArray(limit - valid.size(), ' ');
    ASSERT_TRUE(writeFile(listCachePath(), padded));
    UninstallerWindow atLimit;
    EXPECT_TRUE(load(atLimit));
    ASSERT_TRUE(writeFile(listCachePath(), padded + ' '));
    UninstallerWindow over;
    EXPECT_FALSE(load(over));
}

// Key order and indentation do not matter, because the digest is taken from the parsed items
// rather than the raw bytes; the timestamp is refreshed to one second ago.
TEST_F(ListCache, PrettyPrintedAndReorderedFileIsAccepted) {
    QJsonObject root = cacheObject();
    root["timestamp"] = QDateTime::currentMSecsSinceEpoch() - 1000;
    ASSERT_TRUE(writeFile(listCachePath(), QJsonDocument(root).toJson(QJsonDocument::Indented)));
    UninstallerWindow w;
    EXPECT_TRUE(load(w));
}

TEST_F(ListCache, IntegrityKeyComesFromTheSettings) {
    UninstallerWindow withDefaultKey;
    ASSERT_TRUE(load(withDefaultKey));
    // Once a key is stored in the settings, a file signed with the default key fails, and
    // saveCache signs with the stored key.
    AppFixture::storeSetting("cacheIntegrityKey", "another key of this installation");
    UninstallerWindow w;
    EXPECT_FALSE(load(w)) << "written with the default key";
    withDefaultKey.saveCache();
    UninstallerWindow again;
    EXPECT_TRUE(load(again)) << "written and read with the configured key";
}
