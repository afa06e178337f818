/*
 * Checks how the window fills its table: row order, status texts, fonts and colours, sizes sorted
 * by bytes, a sort order kept across fills, and cancelling a long fill. It also checks that the
 * selection and current row stay on the same programs through refreshes, rebuilds under a search,
 * and toggling system components. Records reach the window in two ways: handed straight to
 * WindowTestAccess::showList, or written as Uninstall keys into the fixture's registry and read
 * back by a rescan or a refresh. The last test shows that a program's identity across fills is its
 * uninstall key, not its name or row.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "app/size_table_item.h"
#include "app/uninstaller_window.h"
#include "engine/registry_deletion.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"

namespace {

// A record with only a name and a byte size; the default of 0 bytes shows as 0.00 B.
SoftwareInfo record(const std::string& name, long double bytes = 0) {
    SoftwareInfo sw;
    sw.displayName = name;
    sw.size = ByteSize(bytes);
    return sw;
}

// Texts of column c from top to bottom in the table's current order. Every row is assumed to have
// an item in that column.
QStringList column(QTableWidget* table, int c) {
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) texts << table->item(row, c)->text();
    return texts;
}

// Relative to a hive: entry writes it under HKEY_CURRENT_USER, and keyed places it under
// HKEY_LOCAL_MACHINE.
const std::string kUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// An Uninstall entry of the hosted machine; `more` adds registry lines.
void entry(AppFixture& m, const std::string& key, const std::string& name, const std::string& more = "") {
    // Registry text in .reg form; `more` must end each of its lines with a newline.
    m.registry("[HKEY_CURRENT_USER\\" + kUninstall + key + "]\n\"DisplayName\"=\"" + name + "\"\n" + more);
}

// Records with the same name differ here by key and publisher. Column 4 shows the publisher, which
// tells the twins apart.
SoftwareInfo keyed(const std::string& name, const std::string& key, const std::string& publisher) {
    SoftwareInfo sw = record(name);
    sw.hive = platform::kHkeyLocalMachine;
    sw.regPath = kUninstall + key;
    sw.publisher = publisher;
    return sw;
}

// On a missing name this fails the test but still returns -1, so the caller carries on.
int rowOf(QTableWidget* table, const QString& name) {
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->text() == name) return row;
    ADD_FAILURE() << "no row " << name.toStdString();
    return -1;
}

// Names (column c) of the selected rows, top to bottom, and of the current row ("" for none).
QStringList selectedTexts(QTableWidget* table, int c = 0) {
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->selectionModel()->isRowSelected(row, QModelIndex())) texts << table->item(row, c)->text();
    return texts;
}
QString currentText(QTableWidget* table, int c = 0) {
    const int row = table->currentRow();
    return row < 0 ? QString() : table->item(row, c)->text();
}

// Selects the rows of the names, the last one current, as Ctrl+clicks do.
void pick(QTableWidget* table, const QStringList& names) {
    // Each setCurrentIndex adds its row and moves the current index onto it, so the last name
    // becomes current. An empty list only clears the selection.
    table->clearSelection();
    for (const QString& name : names) {
        const QModelIndex cell = table->model()->index(rowOf(table, name), 0);
        table->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// The results are read straight after the click, so the refresh is expected to finish before click
// returns.
void refresh(UninstallerWindow& w) { w.findChild<QPushButton*>("refreshBtn")->click(); }

}  // namespace

TEST(TableFill, GroupsStatusTextsAndColours) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    SoftwareInfo both = record("Both");
    // A record that is both a leftover and running shows the leftover status.
    both.isOrphaned = both.isRunningTime = true;
    SoftwareInfo runningSystem = record("Running System");
    runningSystem.isRunningTime = runningSystem.isWindowsInstaller = true;
    runningSystem.publisher = "Microsoft";
    runningSystem.displayName = "Microsoft Update Health";
    SoftwareInfo critical = record("Microsoft Visual C++ 2015");
    SoftwareInfo component = record("Hidden Component");
    component.isSystemComponent = true;
    // An unnamed record gets a placeholder name, which sorts first.
    SoftwareInfo unnamed = record("");
    WindowTestAccess::showList(w, {both, runningSystem, critical, component, unnamed, record("Plain")});

    QTableWidget* table = w.softwareTable();
    // The system component is left out, so six records fill five rows.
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
    // Refilling from the window's stored list with components shown adds the hidden one, giving
    // six rows.
    WindowTestAccess::showList(w, WindowTestAccess::list(w));
    EXPECT_EQ(table->rowCount(), 6);
}

TEST(TableFill, SizesSortByBytesAndTheHeaderOrderIsKept) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    QTableWidget* table = w.softwareTable();
    WindowTestAccess::showList(w, {record("b-big", 1048576), record("a-small", 1536), record("c-tiny", 100)});
    // With no sort indicator set, rows sort by name ascending.
    EXPECT_EQ(column(table, 0), QStringList({"a-small", "b-big", "c-tiny"})) << "no indicator: name ascending";

    table->sortByColumn(3, Qt::AscendingOrder);
    // The size column sorts by bytes, not by text: 100 < 1536 < 1048576.
    EXPECT_EQ(column(table, 3), QStringList({"100.00 B", "1.50 KB", "1.00 MB"}));
    table->sortByColumn(3, Qt::DescendingOrder);
    // The descending size sort set before this fill is applied to the new rows too.
    WindowTestAccess::showList(w, WindowTestAccess::list(w));
    EXPECT_EQ(column(table, 0), QStringList({"b-big", "a-small", "c-tiny"})) << "the next fill keeps size descending";
    EXPECT_EQ(table->item(0, 3)->data(Qt::UserRole).toLongLong(), 1048576);
    EXPECT_EQ(table->item(0, 3)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));

    QTableWidgetItem withoutKey("a");
    // A plain item without a size key counts as 0, so 5 is not less than it but -1 is.
    EXPECT_FALSE(SizeTableItem("z", 5) < withoutKey) << "a missing key counts as 0";
    EXPECT_TRUE(SizeTableItem("z", -1) < withoutKey);
}

TEST(TableFill, CancelKeepsTheRowsFilledSoFar) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    std::vector<SoftwareInfo> list;
    for (int i = 0; i < 500; ++i) list.push_back(record("App " + std::to_string(1000 + i)));
    // A zero-interval timer runs each time the fill processes events, and it cancels once the
    // progress dialog reaches 120.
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
    // A cancelled fill must leave the list unlocked.
    EXPECT_FALSE(w.listLocked());
}

// Each fill writes new rows over the old positions and sorts them afterwards:
// the selection and the current row must stay on the same programs.
TEST(TableFillSelection, RefreshKeepsTheProgramsSelectedAndCurrent) {
    AppFixture m;
    // An installer product is filled after the ordinary programs but sorts between them.
    entry(m, "Notepad++", "Notepad++");
    // The dword marks this entry as an installer product.
    entry(m, "{PY}", "Python", "\"WindowsInstaller\"=dword:00000001\n");
    entry(m, "Zip", "Zip Tool");
    UninstallerWindow w;
    w.buildUi();
    // rescan reads the fixture's registry and fills the table from it.
    WindowTestAccess::rescan(w);
    QTableWidget* table = w.softwareTable();
    pick(table, {"Python"});

    refresh(w);
    EXPECT_EQ(selectedTexts(table), QStringList{"Python"});
    EXPECT_EQ(currentText(table), "Python");

    // New programs sort in before it.
    entry(m, "Atom", "Atom");
    entry(m, "Git", "Git");
    // Notepad++ is picked last, so it is current.
    pick(table, {"Zip Tool", "Notepad++"});
    refresh(w);
    EXPECT_EQ(selectedTexts(table), (QStringList{"Notepad++", "Zip Tool"}));
    EXPECT_EQ(currentText(table), "Notepad++");
    // None of these records has a size, hence 0.00 B.
    EXPECT_TRUE(w.statusBar()->currentMessage().endsWith(QString::fromUtf8("已选 2 个，共 0.00 B")))
        << w.statusBar()->currentMessage().toStdString();

    // The current program is uninstalled elsewhere: no row is current, the other stays selected.
    ASSERT_TRUE(deleteRegistryKey(platform::kHkeyCurrentUser, kUninstall + "Notepad++"));
    refresh(w);
    EXPECT_EQ(selectedTexts(table), QStringList{"Zip Tool"});
    // The current program is gone, so no row is current, even though Zip Tool is still selected.
    EXPECT_EQ(table->currentRow(), -1);

    // Every selected program gone: nothing selected, nothing current.
    ASSERT_TRUE(deleteRegistryKey(platform::kHkeyCurrentUser, kUninstall + "Zip"));
    refresh(w);
    EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(table->currentRow(), -1);
    EXPECT_FALSE(w.statusBar()->currentMessage().contains(QString::fromUtf8("已选")));
    // Python, Atom and Git remain.
    EXPECT_EQ(table->rowCount(), 3);
}

TEST(TableFillSelection, SystemComponentsToggleKeepsTheVisibleSelection) {
    AppFixture m;
    entry(m, "A", "Alpha");
    entry(m, "B", "Beta");
    // The two system components stay hidden until the toggle shows them.
    entry(m, "K", "Kernel Component", "\"SystemComponent\"=dword:00000001\n");
    entry(m, "M", "Mid Component", "\"SystemComponent\"=dword:00000001\n");
    entry(m, "Z", "Zeta");
    UninstallerWindow w;
    w.buildUi();
    WindowTestAccess::rescan(w);
    QTableWidget* table = w.softwareTable();
    pick(table, {"Beta", "Zeta"});
    // A search hides Beta: it leaves the selection.
    w.findChild<QLineEdit*>()->setText("zeta");
    ASSERT_TRUE(table->isRowHidden(rowOf(table, "Beta")));
    EXPECT_EQ(selectedTexts(table), QStringList{"Zeta"});

    for (const int rows : {5, 3}) {
        // The toggle is invoked by name through the meta-object system. The first call shows the
        // two components (five rows) and the second hides them again (three rows).
        QMetaObject::invokeMethod(&w, "toggleShowSystemComponents", Qt::DirectConnection);
        ASSERT_EQ(table->rowCount(), rows);
        EXPECT_EQ(selectedTexts(table), QStringList{"Zeta"}) << rows;
        EXPECT_EQ(currentText(table), "Zeta") << rows;
        // The search is applied again after each fill, so Beta stays hidden and unselected.
        EXPECT_TRUE(table->isRowHidden(rowOf(table, "Beta")));
        EXPECT_TRUE(w.statusBar()->currentMessage().endsWith(QString::fromUtf8("已选 1 个，共 0.00 B")))
            << w.statusBar()->currentMessage().toStdString();
    }
}

// A rebuild under an active search: a selected program that the search now
// hides leaves the selection, and the current row moves to one in view.
TEST(TableFillSelection, ARowHiddenAfterARebuildLeavesTheSelection) {
    AppFixture m;
    entry(m, "A", "Alpha");
    entry(m, "B", "Beta");
    entry(m, "Z", "Zeta");
    UninstallerWindow w;
    w.buildUi();
    WindowTestAccess::rescan(w);
    QTableWidget* table = w.softwareTable();
    // "eta" matches Beta and Zeta but not Alpha.
    w.findChild<QLineEdit*>()->setText("eta");
    // Beta is picked last, so it starts as the current row.
    pick(table, {"Zeta", "Beta"});
    ASSERT_EQ(selectedTexts(table), (QStringList{"Beta", "Zeta"}));

    // Beta is renamed elsewhere and no longer matches.
    entry(m, "B", "Bravo");
    refresh(w);
    EXPECT_TRUE(table->isRowHidden(rowOf(table, "Bravo")));
    EXPECT_EQ(selectedTexts(table), QStringList{"Zeta"});
    EXPECT_EQ(currentText(table), "Zeta");
    EXPECT_TRUE(w.statusBar()->currentMessage().endsWith(QString::fromUtf8("已选 1 个，共 0.00 B")))
        << w.statusBar()->currentMessage().toStdString();
    w.findChild<QLineEdit*>()->clear();
    // Clearing the search shows Bravo again but does not select it again.
    EXPECT_EQ(selectedTexts(table), QStringList{"Zeta"});
}

TEST(TableFillSelection, IdentityIsTheUninstallKeyNotTheNameOrRow) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    QTableWidget* table = w.softwareTable();
    const SoftwareInfo first = keyed("Twin", "TwinA", "first"), second = keyed("Twin", "TwinB", "second"),
                       other = keyed("Other", "Other", "other");
    WindowTestAccess::showList(w, {first, second, other});
    // Rows: Other, Twin (first), Twin (second). The second twin selected and current.
    pick(table, {});
    // Row 2 is the second twin, which is made both selected and current.
    table->selectionModel()->setCurrentIndex(table->model()->index(2, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The rows share a name, so column 4, the publisher, identifies them.
    ASSERT_EQ(selectedTexts(table, 4), QStringList{"second"});

    // The same programs in another order: the twins swap rows.
    WindowTestAccess::showList(w, {second, other, first});
    EXPECT_EQ(selectedTexts(table, 4), QStringList{"second"});
    EXPECT_EQ(currentText(table, 4), "second");

    // A current row that is not selected stays current without becoming selected.
    pick(table, {"Other"});
    // NoUpdate moves the current index without selecting that row. rowOf finds whichever twin is
    // above, so its publisher is recorded before the refill.
    table->selectionModel()->setCurrentIndex(table->model()->index(rowOf(table, "Twin"), 0),
                                             QItemSelectionModel::NoUpdate);
    const QString currentPublisher = currentText(table, 4);
    WindowTestAccess::showList(w, {first, other, second});
    EXPECT_EQ(selectedTexts(table, 4), QStringList{"other"});
    EXPECT_EQ(currentText(table, 4), currentPublisher);

    // An empty list, then the programs back: nothing is selected or current.
    WindowTestAccess::showList(w, {});
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(table->currentRow(), -1);
    WindowTestAccess::showList(w, {first, other, second});
    EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(table->currentRow(), -1);
}
