/*
 * Exercises the search box, the status filter combo box and the leftovers check box against a
 * window filled through WindowTestAccess::showList, plus the keyword functions the search matches
 * against. The Filtering fixture builds the UI, fills the table and types queries into the
 * window's line edit. It then reads back the names of the rows left unhidden and the status bar
 * message, which carries the found count, total size and selection summary. The keyword tests pin
 * normalisation, word splitting, alias expansion, pinyin initials and the joined keyword string of
 * a record.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QItemSelectionModel>
#include <QStatusBar>

#include "app/search_keywords.h"
#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"

namespace {

// Builds a record with only name, publisher and version set; every other field keeps its default,
// so the record is neither running, leftover nor sized.
SoftwareInfo record(const char* name, const char* publisher = "", const char* version = "") {
    SoftwareInfo sw;
    sw.displayName = name;
    sw.publisher = publisher;
    sw.displayVersion = version;
    return sw;
}

// A window whose table holds one row per record, as a table fill leaves it.
class Filtering : public ::testing::Test {
protected:
    // buildUi must come first, because showList writes into the table that it creates.
    void show(std::vector<SoftwareInfo> list) {
        window_.buildUi();
        WindowTestAccess::showList(window_, std::move(list));
    }
    // Sorted, so that comparisons do not depend on the table's current sort order. Every row is
    // assumed to have a column-0 item.
    QStringList visibleNames() {
        QStringList names;
        QTableWidget* table = window_.softwareTable();
        for (int row = 0; row < table->rowCount(); ++row)
            if (!table->isRowHidden(row)) names << table->item(row, 0)->text();
        names.sort();
        return names;
    }
    // The window's only line edit is the search box. The result is read straight after setText, so
    // filtering is expected to happen synchronously on the text change.
    QStringList search(const QString& query) {
        window_.findChild<QLineEdit*>()->setText(query);
        return visibleNames();
    }
    QString status() { return window_.statusBar()->currentMessage(); }

    // The fixture is declared before the window, so C++ member order constructs it first and
    // destroys it last.
    AppFixture machine_;
    UninstallerWindow window_;
};


const QString kWeChat = QString::fromUtf8("微信");
const QString kBilibili = QString::fromUtf8("哔哩哔哩");

}  // namespace

// Normalisation lowercases and drops spaces, punctuation and brackets, while '+' survives: "3.9"
// becomes "39". Several escaped inputs fold to the same plain word.
TEST(SearchKeywords, Normalisation) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Notepad++ (x64)", "notepad++x64"}, {"\xC2\xB5Torrent", "utorrent"}, {"\xCE\xBCTorrent", "utorrent"},
        {"\xCE\x9CTorrent", "utorrent"},     {"a_b-c.d,e/f\\g[h]", "abcdefgh"}, {"  \xE3\x80\x80 ", ""},
        {"3.9", "39"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normaliseKeyword(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
        // Normalising twice must give the same result as normalising once.
        EXPECT_EQ(normaliseKeyword(normaliseKeyword(QString::fromUtf8(c.in))), QString::fromUtf8(c.out));
    }
    // Splitting breaks on spaces and separators and lowercases each word. Input made only of
    // separators gives no words.
    EXPECT_EQ(splitSearchWords("MS Office-2019 (x64)"), QStringList({"ms", "office", "2019", "x64"}));
    EXPECT_TRUE(splitSearchWords(" - [] ").isEmpty());
}

// Alias expansion returns the word first, then its aliases, and an alias maps back to its brand.
// An unknown word expands to itself only. Initials take one letter per Han character and drop
// digits, spaces and Latin text. The keyword string joins name, publisher, aliases and initials
// with no separator, repeats included.
TEST(SearchKeywords, AliasesInitialsAndTheKeywordString) {
    EXPECT_EQ(expandAliases("netease"),
              QStringList({"netease", QString::fromUtf8("网易"), QString::fromUtf8("网易云音乐"), "cloudmusic"}));
    EXPECT_EQ(expandAliases("qqmusic"), QStringList({"qqmusic", QString::fromUtf8("QQ音乐"), "qqyy"}));
    EXPECT_EQ(expandAliases(QString::fromUtf8("QQ音乐")), QStringList({QString::fromUtf8("QQ音乐"), "qqmusic", "qqyy"}));
    EXPECT_EQ(expandAliases("notabrand"), QStringList({"notabrand"}));
    EXPECT_EQ(toPinyinInitials(QString::fromUtf8("哔哩哔哩 2 乐")), "blbll");
    EXPECT_EQ(toPinyinInitials("Latin"), "");
    SoftwareInfo qq = record("腾讯QQ", "Tencent");
    EXPECT_EQ(searchKeywords(&qq), QString::fromUtf8("腾讯qqtencent腾讯qqtxtencent腾讯"));
}

// A Chinese name is found by its own text, an English alias, its full pinyin and its initials, and
// two records that alias each other match each other's queries.
TEST_F(Filtering, BrandAliasesPinyinAndSeveralWords) {
    show({record("微信", "腾讯科技"), record("WeChat", "Tencent"), record("哔哩哔哩", "Shanghai"),
          record("MS Office 2019", "Microsoft", "16.0"), record("Office Tools", "Other"),
          record("Python 3.9.7", "PSF", "3.9.7")});
    for (const char* query : {"wechat", "weixin", "微信", "wx"})
        EXPECT_TRUE(search(QString::fromUtf8(query)).contains(kWeChat)) << query;
    EXPECT_EQ(search("wechat"), QStringList({"WeChat", kWeChat}));
    EXPECT_EQ(search(QString::fromUtf8("微信")), QStringList({"WeChat", kWeChat}));
    EXPECT_EQ(search(QString::fromUtf8("b站")), QStringList({kBilibili}));
    EXPECT_EQ(search("blbl"), QStringList({kBilibili}));
    // "Office Tools" has no "ms", so it fails; every word of the query must match.
    EXPECT_EQ(search("MS Office"), QStringList({"MS Office 2019"})) << "every word must match";
    EXPECT_EQ(search("3.9"), QStringList({"Python 3.9.7"}));
    // The name and publisher pieces are joined without separators, so a query that runs across
    // them still matches.
    EXPECT_EQ(search("2019microsoft"), QStringList({"MS Office 2019"})) << "keys have no separators";
}

// Checks the status combo box, the leftovers check box, their status messages, and how sorting is
// switched by the status filter.
TEST_F(Filtering, StatusLeftoverFiltersMessagesAndSorting) {
    SoftwareInfo leftover = record("Old Tool");
    leftover.isOrphaned = true;
    leftover.size = ByteSize(1024);
    SoftwareInfo running = record("Busy App");
    running.isRunningTime = true;
    SoftwareInfo critical = record("Security Update for X (KB1)");
    show({leftover, running, critical, record("Plain")});
    QTableWidget* table = window_.softwareTable();
    // The first combo box is the status filter, and the only check box is the leftovers switch.
    auto* combo = window_.findChildren<QComboBox*>().first();
    auto* leftovers = window_.findChild<QCheckBox*>();

    EXPECT_EQ(search(""), QStringList({"Busy App", "Old Tool", "Plain", "Security Update for X (KB1)"}));
    EXPECT_TRUE(table->isSortingEnabled());
    // Only the leftover has a size, so the total is its 1024 bytes.
    EXPECT_EQ(status(), QString::fromUtf8("已找到：4，总大小：1.00 KB"));

    // Index 1 hides running and leftover rows but keeps the system-critical one. Any index other
    // than 0 turns sorting off, and index 0 turns it back on.
    combo->setCurrentIndex(1);
    EXPECT_EQ(visibleNames(), QStringList({"Plain", "Security Update for X (KB1)"})) << "normal keeps system-critical";
    EXPECT_FALSE(table->isSortingEnabled());
    combo->setCurrentIndex(2);
    EXPECT_EQ(visibleNames(), QStringList({"Busy App"}));
    combo->setCurrentIndex(3);
    EXPECT_EQ(visibleNames(), QStringList({"Old Tool"}));
    combo->setCurrentIndex(0);
    EXPECT_TRUE(table->isSortingEnabled());

    // The leftovers box narrows whatever the combo box and the search show. A search that then
    // matches nothing reports the query and the full program count.
    leftovers->setChecked(true);
    EXPECT_EQ(visibleNames(), QStringList({"Old Tool"}));
    EXPECT_EQ(search("plain"), QStringList());
    EXPECT_EQ(status(), QString::fromUtf8("未找到与「plain」匹配的项（共 4 个软件，已全部被过滤隐藏）"));
    search("");
    combo->setCurrentIndex(2);
    // With running selected and leftovers checked, nothing can match, and the message names the
    // missing leftovers instead.
    EXPECT_EQ(status(), QString::fromUtf8("没有残留项（共 4 个软件）"));
    leftovers->setChecked(false);
    combo->setCurrentIndex(0);
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->text() == "Old Tool") table->selectRow(row);
    // The query is trimmed in the message, and its "%2" is shown as typed rather than filled in.
    // The selected Old Tool is hidden by the query, so no selection part follows.
    search("  %2 nothing  ");
    EXPECT_EQ(status(), QString::fromUtf8("未找到与「%2 nothing」匹配的项（共 4 个软件，已全部被过滤隐藏）"))
        << "a hidden row leaves the selection";
}

// Whatever selects a row or makes it current (a Ctrl+click before a search,
// a Shift+click range over hidden rows, a jump to a program), a row the
// search or a filter hides is neither selected nor current.
TEST_F(Filtering, HiddenRowsLeaveTheSelectionAndTheCurrentRow) {
    SoftwareInfo running = record("Busy App");
    running.isRunningTime = true;
    SoftwareInfo git = record("Git");
    git.size = ByteSize(2048);
    SoftwareInfo zip = record("7-Zip");
    zip.size = ByteSize(1024);
    show({git, zip, record("Plain"), running});
    QTableWidget* table = window_.softwareTable();
    QItemSelectionModel* selection = table->selectionModel();
    // Returns the first row whose name matches, or -1.
    auto rowOf = [&](const QString& name) {
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 0)->text() == name) return row;
        return -1;
    };
    auto selectedNames = [&] {
        QStringList names;
        for (const QModelIndex& index : selection->selectedRows(0)) names << table->item(index.row(), 0)->text();
        names.sort();
        return names;
    };
    // An empty string means there is no current row.
    auto current = [&] { return table->currentRow() < 0 ? QString() : table->item(table->currentRow(), 0)->text(); };
    // Selects or extends by whole rows and also moves the current index, as clicks do.
    auto selectRow = [&](const QString& name, QItemSelectionModel::SelectionFlags how) {
        selection->setCurrentIndex(table->model()->index(rowOf(name), 0), how | QItemSelectionModel::Rows);
    };

    // Three Ctrl+click-style picks: sizes 0 + 1 KB + 2 KB give the 3.00 KB total, and Git is
    // current.
    selectRow("Plain", QItemSelectionModel::ClearAndSelect);
    selectRow("7-Zip", QItemSelectionModel::Select);
    selectRow("Git", QItemSelectionModel::Select);
    EXPECT_TRUE(status().endsWith(QString::fromUtf8("已选 3 个，共 3.00 KB"))) << status().toStdString();
    // The search hides Plain and Git; both leave the selection, and the current row moves off
    // hidden Git.
    search("7-zip");
    EXPECT_EQ(selectedNames(), QStringList{"7-Zip"});
    EXPECT_EQ(current(), "7-Zip") << "the hidden current row gives way to the selected row in view";
    EXPECT_EQ(status(), QString::fromUtf8("已找到：1，总大小：1.00 KB　已选 1 个，共 1.00 KB"));
    search("");
    EXPECT_EQ(selectedNames(), QStringList{"7-Zip"}) << "showing a row again does not select it again";

    // "i" hides Busy App: a range over every row leaves it out.
    search("i");
    ASSERT_TRUE(table->isRowHidden(rowOf("Busy App")));
    // A direct selection across all seven columns bypasses the view's clicks, yet the hidden row
    // is still dropped from it.
    selection->select(QItemSelection(table->model()->index(0, 0), table->model()->index(table->rowCount() - 1, 6)),
                      QItemSelectionModel::Select);
    EXPECT_EQ(selectedNames(), (QStringList{"7-Zip", "Git", "Plain"}));
    EXPECT_TRUE(status().endsWith(QString::fromUtf8("已选 3 个，共 3.00 KB"))) << status().toStdString();
    // Made current while hidden, as a jump to it would: it is not kept so.
    table->setCurrentCell(rowOf("Busy App"), 0);
    EXPECT_EQ(current(), "");
    EXPECT_EQ(selectedNames(), QStringList());
    selectRow("Plain", QItemSelectionModel::ClearAndSelect);
    // A NoUpdate move onto a hidden row is undone, and the current row stays on Plain.
    selection->setCurrentIndex(table->model()->index(rowOf("Busy App"), 0), QItemSelectionModel::NoUpdate);
    EXPECT_EQ(current(), "Plain");

    // The status filter hides every selected row.
    search("");
    selectRow("Git", QItemSelectionModel::ClearAndSelect);
    // Index 2 keeps only running programs, so Git is hidden and deselected. Busy App has no size,
    // hence 0.00 B and no selection part.
    window_.findChildren<QComboBox*>().first()->setCurrentIndex(2);
    EXPECT_EQ(visibleNames(), QStringList{"Busy App"});
    EXPECT_EQ(selectedNames(), QStringList());
    EXPECT_EQ(current(), "");
    EXPECT_EQ(status(), QString::fromUtf8("已找到：1，总大小：0.00 B"));

    // Two selected rows stay in view: the topmost becomes current, not the
    // one picked first nor the lowest.
    window_.findChildren<QComboBox*>().first()->setCurrentIndex(0);
    selectRow("Plain", QItemSelectionModel::ClearAndSelect);
    selectRow("7-Zip", QItemSelectionModel::Select);
    selectRow("Git", QItemSelectionModel::Select);
    // Rows sort by name ascending, and "7" comes before "P".
    ASSERT_LT(rowOf("7-Zip"), rowOf("Plain"));
    // "p" hides only Git, which is the current row. Of the two selected rows still in view, the
    // topmost, 7-Zip, becomes current.
    search("p");
    EXPECT_EQ(selectedNames(), (QStringList{"7-Zip", "Plain"}));
    EXPECT_EQ(current(), "7-Zip");
}

// With no rows, the total size is left blank instead of reading 0.00 B.
TEST_F(Filtering, EmptyListShowsZeroFound) {
    show({});
    search("");
    EXPECT_EQ(status(), QString::fromUtf8("已找到：0，总大小："));
}
