/*
 * Tests the language table loader and its lookups. It covers the built-in table's sizes and
 * out-of-range results, and the shape every built-in translation must keep. It also covers how an
 * external lang/languages.json in the application folder replaces the built-in table, has its
 * families cut or padded to the language count, or is rejected in favour of the built-in one.
 * writeExternal and smallTable produce such files, and each test calls loadLanguageTable after
 * writing one. The loaded table and currentLanguage are globals, so the fixture puts both back.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include "app/language_table.h"
#include "tests/support/fixture_machine.h"

namespace {

// Expected text of entry 80 in language 1.
const QString kNotSoftware = QString::fromUtf8("(未命名软件)");


// Writes lang/languages.json into the fixture's application folder.
void writeExternal(const FixtureMachine& m, const QByteArray& bytes) {
    const QString dir = QString::fromStdString((m.appFolder() / "lang").string());
    QDir().mkpath(dir);
    QFile f(dir + "/languages.json");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Entry row 0 holds one text per language. Entry row 1 holds a number and then "x", so its
// language-0 cell is not a string. The only name row leaves language 1's cell empty. Families
// alternate between regions R0 and R1.
QByteArray smallTable(int languageCount, int familyCount) {
    QJsonArray langs, fams, row, names;
    for (int i = 0; i < languageCount; ++i) {
        langs.append(QString("Lang%1").arg(i));
        row.append("text %1 in " + QString::number(i));
        names.append(i == 1 ? QString() : QString("name%1").arg(i));
    }
    for (int i = 0; i < familyCount; ++i) fams.append(QString("R%1 Family").arg(i % 2));
    // Region name arrays are indexed by language. The tests below show that a missing or empty
    // name falls back to the English cell and then to the region key itself: R0 gives "Zero" for
    // language 1, and R1 gives "R1".
    QJsonObject regions{{"R0", QJsonArray{"Zero", ""}}, {"R1", QJsonArray{"", ""}}};
    QJsonObject table{{"languages", langs},
                      {"families", fams},
                      {"entries", QJsonArray{row, QJsonArray{1, "x"}}},
                      {"nameTable", QJsonArray{names}},
                      {"regions", regions}};
    return QJsonDocument(table).toJson(QJsonDocument::Compact);
}

class LanguageTable : public ::testing::Test {
protected:
    void SetUp() override { currentLanguage = 1; }
    void TearDown() override {
        // Later tests expect the built-in table.
        FixtureMachine clean;
        loadLanguageTable();
        currentLanguage = 1;
    }
};

}  // namespace

TEST_F(LanguageTable, BuiltInTableLookups) {
    FixtureMachine m;
    loadLanguageTable();
    // The built-in table, loaded when no external file exists, has 108 languages.
    ASSERT_EQ(languageCount(), 108);
    EXPECT_EQ(langText(80).toString(), kNotSoftware);
    EXPECT_EQ(langText(80, 0).toString(), "(Unnamed software)");
    EXPECT_EQ(langText(7).toString(), QString::fromUtf8("已找到：%1，总大小：%2"));
    // There are 85 entries, so 85 is the first id out of range; negative and large ids give an
    // empty value rather than a fallback.
    for (int id : {85, -2, 1000}) EXPECT_TRUE(langText(id).isEmpty()) << id;
    // A language index out of range also gives an empty value instead of falling back to English.
    EXPECT_TRUE(langText(7, 200).isEmpty());
    EXPECT_TRUE(langText(7, -5).isEmpty());
    // The one-argument langText reads currentLanguage.
    currentLanguage = 0;
    EXPECT_EQ(langText(3).toString(), "Cancel");

    // Language 70 has an empty name row, so the English name is returned.
    EXPECT_EQ(languageDisplayName(5, 70), "Spanish") << "the Armenian row is empty";
    EXPECT_EQ(languageDisplayName(5, 1), QString::fromUtf8("西班牙语"));
    EXPECT_EQ(languageDisplayName(108, 1), "");
    EXPECT_EQ(languageDisplayName(-1, 1), "");
    EXPECT_EQ(languageFamily(0), QString::fromUtf8("欧洲 Germanic"));
    EXPECT_EQ(languageFamily(108), "");
    EXPECT_EQ(languageRegions(), QString::fromUtf8("欧洲 东亚 西亚 南亚 东南亚 非洲 美洲 其他").split(' '));
    // Language 50 has no region names (only 0 to 40 have them), so the English one is used.
    EXPECT_EQ(regionDisplayName(QString::fromUtf8("欧洲"), 50), "Europe");
    EXPECT_EQ(regionDisplayName(QString::fromUtf8("欧洲"), 1), QString::fromUtf8("欧洲"));
    // An unknown region key is returned as it stands, and findRegion gives nullptr for it.
    EXPECT_EQ(regionDisplayName("nowhere", 1), "nowhere");
    EXPECT_EQ(findRegion("nowhere"), nullptr);
}

// The built-in table is complete and every translation keeps what the code fills in.
TEST_F(LanguageTable, BuiltInTableIsWellFormed) {
    // The resource is read directly rather than through the loader, so the raw file's shape is
    // checked independently of any fallbacks.
    QFile f(":/lang/languages.json");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject table = QJsonDocument::fromJson(f.readAll()).object();
    ASSERT_EQ(table.value("languages").toArray().size(), 108);
    const QJsonArray entries = table.value("entries").toArray();
    ASSERT_EQ(entries.size(), 85);
    // Placeholders are compared as sorted lists, so a translation may reorder %1 and %2 but may
    // not drop, add or repeat one.
    QRegularExpression placeholder("%[1-9]");
    auto placeholders = [&](const QString& s) {
        QStringList found;
        for (auto it = placeholder.globalMatch(s); it.hasNext();) found << it.next().captured();
        found.sort();
        return found;
    };
    for (int id = 0; id < entries.size(); ++id) {
        const QJsonArray row = entries[id].toArray();
        ASSERT_EQ(row.size(), 108) << "text " << id;
        const QString english = row[0].toString();
        // The two characters backslash and n must not appear in English texts.
        EXPECT_FALSE(english.contains("\\n")) << "text " << id;
        for (int lang = 0; lang < row.size(); ++lang) {
            const QString text = row[lang].toString();
            EXPECT_FALSE(text.trimmed().isEmpty()) << "text " << id << " language " << lang;
            EXPECT_EQ(placeholders(text), placeholders(english)) << "text " << id << " language " << lang;
        }
    }
    const QStringList regionWords = QString::fromUtf8("欧洲 东亚 西亚 南亚 东南亚 非洲 美洲 其他").split(' ');
    const QJsonArray families = table.value("families").toArray();
    ASSERT_EQ(families.size(), 108);
    for (const auto& family : families)
        EXPECT_TRUE(regionWords.contains(family.toString().section(' ', 0, 0))) << family.toString().toStdString();
    const QJsonObject regions = table.value("regions").toObject();
    ASSERT_EQ(regions.size(), 8);
    for (const QString& word : regionWords) {
        const QJsonArray names = regions.value(word).toArray();
        ASSERT_EQ(names.size(), 108) << word.toStdString();
        for (int lang = 0; lang < 108; ++lang)
            EXPECT_EQ(names[lang].toString().isEmpty(), lang > 40) << word.toStdString() << " " << lang;
    }
    const QJsonArray nameTable = table.value("nameTable").toArray();
    ASSERT_EQ(nameTable.size(), 108);
    for (int row : {70, 77, 81}) EXPECT_TRUE(nameTable[row].toArray().isEmpty()) << row;
}

TEST_F(LanguageTable, ExternalFileReplacesTheBuiltInOne) {
    FixtureMachine m;
    writeExternal(m, smallTable(3, 5));
    loadLanguageTable();
    ASSERT_EQ(languageCount(), 3);
    // Five families for three languages are cut to three; index 2 gives 2 % 2 = 0, hence "R0
    // Family".
    EXPECT_EQ(languageFamily(2), "R0 Family") << "extra families are dropped";
    EXPECT_EQ(languageFamily(3), "");
    EXPECT_EQ(langText(0, 2).toString(), "text %1 in 2");
    // Row 1's first cell is the number 1, which reads as an empty text.
    EXPECT_EQ(langText(1, 0).toString(), "") << "a value that is not a string is empty";
    EXPECT_EQ(langText(1, 1).toString(), "x");
    // Only two entry rows exist, so id 2 is out of range.
    EXPECT_EQ(langText(2, 0).toString(), "");
    EXPECT_EQ(languageDisplayName(1, 0), "Lang1") << "empty name cell falls back to English";
    EXPECT_EQ(languageDisplayName(2, 0), "name2");
    // The single name row belongs to language 0, so language 1 falls back to the languages array.
    EXPECT_EQ(languageDisplayName(2, 1), "Lang2") << "no such name-table row";
    EXPECT_EQ(regionDisplayName("R0", 1), "Zero");
    EXPECT_EQ(regionDisplayName("R1", 1), "R1");

    writeExternal(m, smallTable(3, 2));
    loadLanguageTable();
    // Two families for three languages: index 2 gets an empty family.
    EXPECT_EQ(languageFamily(2), "") << "missing families are padded";
}

TEST_F(LanguageTable, UnusableExternalFilesFallBackToBuiltIn) {
    FixtureMachine m;
    const QByteArray cases[] = {
        "not json at all",
        R"({"languages":["A"],"entries":[]})",
        R"(["an", "array"])",
        "",
    };
    for (const QByteArray& bytes : cases) {
        writeExternal(m, bytes);
        loadLanguageTable();
        // Each of these files is rejected as a whole, and the 108-language built-in table is
        // loaded instead.
        EXPECT_EQ(languageCount(), 108) << bytes.toStdString();
    }
}

TEST_F(LanguageTable, SizeLimitIsExactlySixteenMebibytes) {
    FixtureMachine m;
    QByteArray table = smallTable(2, 2);
    const qint64 limit = 16 * 1024 * 1024;
    // Trailing spaces are valid JSON whitespace, so the file stays parseable at exactly 16 MiB.
    QByteArray atLimit = table + QByteArray(limit - table.size(), ' ');
    ASSERT_EQ(atLimit.size(), limit);
    writeExternal(m, atLimit);
    loadLanguageTable();
    EXPECT_EQ(languageCount(), 2);

    writeExternal(m, atLimit + ' ');
    loadLanguageTable();
    // One byte over the limit rejects the file, and the built-in table is loaded.
    EXPECT_EQ(languageCount(), 108);
}
