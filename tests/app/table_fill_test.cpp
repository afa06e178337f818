#include <gtest/gtest.h>

#include <QHeaderView>
#include <QProgressDialog>
#include <QTimer>

#include "app/size_table_item.h"
#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"

namespace {

SoftwareInfo record(const std::string& name, long double bytes = 0) {
    SoftwareInfo sw;
    sw.displayName = name;
    sw.size = ByteSize(bytes);
    return sw;
}

QStringList column(QTableWidget* table, int c) {
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) texts << table->item(row, c)->text();
    return texts;
}

}  // namespace

TEST(TableFill, GroupsStatusTextsAndColours) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    SoftwareInfo both = record("Both");
    both.isOrphaned = both.isRunningTime = true;
    SoftwareInfo runningSystem = record("Running System");
    runningSystem.isRunningTime = runningSystem.isWindowsInstaller = true;
    runningSystem.publisher = "Microsoft";
    runningSystem.displayName = "Microsoft Update Health";
    SoftwareInfo critical = record("Microsoft Visual C++ 2015");
    SoftwareInfo component = record("Hidden Component");
    component.isSystemComponent = true;
    SoftwareInfo unnamed = record("");
    WindowTestAccess::showList(w, {both, runningSystem, critical, component, unnamed, record("Plain")});

    QTableWidget* table = w.softwareTable();
    ASSERT_EQ(table->rowCount(), 5) << "system components are not shown";
    struct Expected {
        const char* name;
        const char* status;
        QColor statusColour;
        bool bold;
        QColor nameColour;
    } expected[] = {
        {"(未命名软件)", "正常", QColor(), false, QColor()},
        {"Both", "残留", QColor(224, 90, 90), true, QColor(217, 122, 122)},
        {"Microsoft Update Health", "运行中", QColor(74, 144, 226), true, QColor()},
        {"Microsoft Visual C++ 2015", "系统关键", QColor(158, 158, 158), false, QColor(158, 158, 158)},
        {"Plain", "正常", QColor(), false, QColor()},
    };
    for (int row = 0; row < 5; ++row) {
        const auto& e = expected[row];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(table->item(row, 0)->text(), QString::fromUtf8(e.name));
        EXPECT_EQ(table->item(row, 6)->text(), QString::fromUtf8(e.status));
        EXPECT_EQ(table->item(row, 6)->font().bold(), e.bold);
        if (e.statusColour.isValid()) {
            EXPECT_EQ(table->item(row, 6)->foreground().color(), e.statusColour);
        }
        if (e.nameColour.isValid()) {
            EXPECT_EQ(table->item(row, 0)->foreground().color(), e.nameColour);
        }
        EXPECT_FALSE(table->item(row, 0)->icon().isNull());
        EXPECT_NE(w.softwareAtRow(row), nullptr);
    }

    WindowTestAccess::setShowSystemComponents(w, true);
    WindowTestAccess::showList(w, WindowTestAccess::list(w));
    EXPECT_EQ(table->rowCount(), 6);
}

TEST(TableFill, SizesSortByBytesAndTheHeaderOrderIsKept) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    QTableWidget* table = w.softwareTable();
    WindowTestAccess::showList(w, {record("b-big", 1048576), record("a-small", 1536), record("c-tiny", 100)});
    EXPECT_EQ(column(table, 0), QStringList({"a-small", "b-big", "c-tiny"})) << "no indicator: name ascending";

    table->sortByColumn(3, Qt::AscendingOrder);
    EXPECT_EQ(column(table, 3), QStringList({"100.00 B", "1.50 KB", "1.00 MB"}));
    table->sortByColumn(3, Qt::DescendingOrder);
    WindowTestAccess::showList(w, WindowTestAccess::list(w));
    EXPECT_EQ(column(table, 0), QStringList({"b-big", "a-small", "c-tiny"})) << "the next fill keeps size descending";
    EXPECT_EQ(table->item(0, 3)->data(Qt::UserRole).toLongLong(), 1048576);
    EXPECT_EQ(table->item(0, 3)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));

    QTableWidgetItem withoutKey("a");
    EXPECT_FALSE(SizeTableItem("z", 5) < withoutKey) << "a missing key counts as 0";
    EXPECT_TRUE(SizeTableItem("z", -1) < withoutKey);
}

TEST(TableFill, CancelKeepsTheRowsFilledSoFar) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    std::vector<SoftwareInfo> list;
    for (int i = 0; i < 500; ++i) list.push_back(record("App " + std::to_string(1000 + i)));
    QTimer cancelAt120;
    QObject::connect(&cancelAt120, &QTimer::timeout, [&] {
        auto* dialog = w.findChild<QProgressDialog*>();
        if (dialog && dialog->value() >= 120) dialog->cancel();
    });
    cancelAt120.start(0);
    WindowTestAccess::showList(w, list);
    // The fill processes events every 32 rows, and on every row once its dialog
    // shows: the cancel lands between row 120 and row 128, and the fill stops there.
    const int rows = w.softwareTable()->rowCount();
    EXPECT_GE(rows, 120);
    EXPECT_LE(rows, 128);
    EXPECT_EQ(w.softwareTable()->item(0, 0)->text(), "App 1000");
    EXPECT_FALSE(w.listLocked());
}
