// The first fill's column widths: each column's contents, but one long value
// never takes more than a fair share of the table.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScrollBar>
#include <numeric>

#include "app/column_widths.h"
#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"

TEST(ColumnWidths, FairSharesOfTheRoom) {
    struct Case {
        const char* name;
        std::vector<int> wanted, least;
        int available;
        std::vector<int> expected;
    } cases[] = {
        {"all fit: untouched", {100, 50, 200}, {40, 40, 40}, 400, {100, 50, 200}},
        {"exactly fits", {100, 100}, {0, 0}, 200, {100, 100}},
        // After the three narrower ones, 300 are left for the long one.
        {"one long column cut to the share", {3000, 60, 80, 300}, {50, 50, 50, 50}, 740, {300, 60, 80, 300}},
        {"two long columns share alike", {900, 800, 100}, {10, 10, 10}, 500, {200, 200, 100}},
        {"a header wider than the share wins", {900, 800, 100}, {10, 260, 10}, 500, {200, 260, 100}},
        {"a header never widens a column", {30, 900}, {80, 10}, 100, {30, 70}},
        {"no room at all", {500, 500}, {0, 0}, 0, {0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(fairColumnWidths(c.wanted, c.least, c.available), c.expected) << c.name;
}

// Filled before the window is first shown, as at start-up: a 419-character
// name leaves room for every other column, and the headers fit the table.
TEST(ColumnWidths, FirstFillOfALongNameKeepsEveryHeaderInView) {
    AppFixture m;
    SoftwareInfo longName;
    longName.displayName = std::string(419, 'N');
    longName.displayVersion = "1.0";
    longName.publisher = "Short Publisher";
    longName.installLocation = "C:\\Program Files\\Short";
    SoftwareInfo plain;
    plain.displayName = "Plain";
    plain.displayVersion = "2.0";

    UninstallerWindow w;
    w.buildUi();
    WindowTestAccess::showList(w, {longName, plain});
    w.show();
    QTableWidget* table = w.softwareTable();
    QHeaderView* header = table->horizontalHeader();
    int total = 0;
    for (int column = 0; column < table->columnCount(); ++column)
        if (!table->isColumnHidden(column)) total += header->sectionSize(column);
    EXPECT_LE(total, table->viewport()->width()) << "no column pushes the others out of view";
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(header->sectionSize(4), table->fontMetrics().horizontalAdvance("Short Publisher"))
        << "a short column keeps its contents' width";

    // Later fills keep the widths, the user's too.
    header->resizeSection(0, 2000);
    WindowTestAccess::showList(w, {longName, plain});
    EXPECT_EQ(header->sectionSize(0), 2000);
}
