#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"
#include "tests/support/icon_files.h"

using namespace icon_files;

namespace {

std::string exeWith(std::uint32_t colour) { return peFile({{1, "", {{solid(32, colour), Encoding::Dib32}}}}); }

void startLoader(UninstallerWindow& w) { QMetaObject::invokeMethod(&w, "startBackgroundIconLoad"); }

// Turns the event loop until every loader has finished and its results are in.
bool waitForLoaders(UninstallerWindow& w, int ms = 60000) {
    QElapsedTimer timer;
    timer.start();
    while (WindowTestAccess::runningIconLoaders(w) > 0 || WindowTestAccess::iconThread(w)) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QCoreApplication::processEvents();
    return true;
}

void clearIcons(QTableWidget* table) {
    for (int row = 0; row < table->rowCount(); ++row) table->item(row, 0)->setIcon(QIcon());
}

int rowsWithIcons(QTableWidget* table) {
    int count = 0;
    for (int row = 0; row < table->rowCount(); ++row) count += !table->item(row, 0)->icon().isNull();
    return count;
}

// Programs under HKEY_CURRENT_USER, each with its own folder and executable.
void addPrograms(AppFixture& m, int count) {
    std::string reg;
    for (int i = 0; i < count; ++i) {
        const std::string name = "Program" + std::to_string(i);
        const std::string folder = "C:\\Programs\\" + name;
        m.file(folder + "\\" + name + ".exe", exeWith(0xFF000000u | static_cast<std::uint32_t>(i * 97 % 0xFFFFFF)));
        m.file(folder + "\\helper" + std::to_string(i) + ".exe", exeWith(0xFF808080u));
        reg += "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name + "]\n";
        reg += "\"DisplayName\"=\"" + name + "\"\n";
        reg += "\"InstallLocation\"=\"C:\\\\Programs\\\\" + name + "\"\n";
        reg += "\"UninstallString\"=\"C:\\\\Programs\\\\" + name + "\\\\uninstall.exe\"\n\n";
    }
    m.registry(reg);
}

}  // namespace

TEST(IconLoader, ResultsLandOnTheirOwnRows) {
    AppFixture m;
    m.file("C:\\Red\\red.exe", exeWith(0xFFFF0000)).file("C:\\Blue\\blue.exe", exeWith(0xFF0000FF));
    UninstallerWindow w;
    w.buildUi();
    SoftwareInfo red, blue, none;
    red.displayName = "Red", red.displayIcon = "C:\\Red\\red.exe";
    blue.displayName = "Blue", blue.displayIcon = "C:\\Blue\\blue.exe";
    none.displayName = "Nothing";
    WindowTestAccess::showList(w, {red, blue, none});
    QTableWidget* table = w.softwareTable();
    clearIcons(table);

    startLoader(w);
    ASSERT_NE(WindowTestAccess::iconThread(w), nullptr);
    ASSERT_TRUE(waitForLoaders(w));
    EXPECT_EQ(WindowTestAccess::iconThread(w), nullptr) << "a finished loader is forgotten";
    const QMap<QString, QColor> expected{{"Red", Qt::red}, {"Blue", Qt::blue}};
    for (int row = 0; row < table->rowCount(); ++row) {
        const QIcon icon = table->item(row, 0)->icon();
        ASSERT_FALSE(icon.isNull()) << row << ": a null result still gets the placeholder";
        const QString name = table->item(row, 0)->text();
        if (expected.contains(name)) {
            EXPECT_EQ(icon.pixmap(20, 20).toImage().pixelColor(10, 10), expected[name]) << name.toStdString();
        }
    }
}

TEST(IconLoader, EmptyTableStartsNothingAndASecondStartReplacesTheFirst) {
    AppFixture m;
    addPrograms(m, 150);
    UninstallerWindow w;
    w.buildUi();
    QMetaObject::invokeMethod(&w, "built_list", Q_ARG(bool, false));
    QMetaObject::invokeMethod(&w, "loadSoftwareList");
    // Every icon from here on comes from the loaders, not from the table fill.
    clearIcons(w.softwareTable());
    startLoader(w);
    QThread* first = WindowTestAccess::iconThread(w);
    ASSERT_NE(first, nullptr);

    startLoader(w);
    QThread* second = WindowTestAccess::iconThread(w);
    EXPECT_NE(second, nullptr);
    EXPECT_NE(second, first);
    ASSERT_TRUE(waitForLoaders(w));
    EXPECT_EQ(rowsWithIcons(w.softwareTable()), 150);

    UninstallerWindow empty;
    empty.buildUi();
    startLoader(empty);
    EXPECT_EQ(WindowTestAccess::iconThread(empty), nullptr);
    EXPECT_EQ(WindowTestAccess::runningIconLoaders(empty), 0);
}

// Run under the sanitizer build too: a loader still reading the records of a
// list that a live scan or a cache load replaced must find them alive, and
// its results must not land on the new list's rows, also when a new record
// sits at an old record's address.
TEST(IconLoader, ListReplacedWhileTheLoaderRuns) {
    AppFixture m;
    addPrograms(m, 600);
    UninstallerWindow w;
    w.buildUi();
    QMetaObject::invokeMethod(&w, "built_list", Q_ARG(bool, false));
    QMetaObject::invokeMethod(&w, "loadSoftwareList");
    QTableWidget* table = w.softwareTable();
    ASSERT_EQ(table->rowCount(), 600);

    for (bool fromCache : {false, true}) {
        startLoader(w);
        ASSERT_NE(WindowTestAccess::iconThread(w), nullptr);
        ASSERT_TRUE(WindowTestAccess::iconThread(w)->isRunning()) << "the replacement must overlap the loader";
        QMetaObject::invokeMethod(&w, "built_list", Q_ARG(bool, fromCache));
        QMetaObject::invokeMethod(&w, "loadSoftwareList");
        ASSERT_EQ(table->rowCount(), 600);
        clearIcons(table);
        ASSERT_TRUE(waitForLoaders(w));
        EXPECT_EQ(rowsWithIcons(table), 0) << "results of the replaced list are dropped";
    }

    // The new list's records sit at the old addresses (the loader still reads
    // them, unchanged): every result of the loader names a row of the new
    // list, and none may land. The list is replaced before any result is in.
    clearIcons(table);
    startLoader(w);
    WindowTestAccess::replaceListInPlace(w);
    ASSERT_TRUE(waitForLoaders(w));
    EXPECT_EQ(rowsWithIcons(table), 0) << "results for the old list's records are dropped";

    // A loader of the list on show does set the rows' icons.
    startLoader(w);
    ASSERT_TRUE(waitForLoaders(w));
    EXPECT_EQ(rowsWithIcons(table), 600);
}

TEST(IconLoader, WindowClosedWhileTheLoaderRuns) {
    AppFixture m;
    addPrograms(m, 300);
    auto w = std::make_unique<UninstallerWindow>();
    w->buildUi();
    QMetaObject::invokeMethod(w.get(), "built_list", Q_ARG(bool, false));
    QMetaObject::invokeMethod(w.get(), "loadSoftwareList");
    startLoader(*w);
    ASSERT_NE(WindowTestAccess::iconThread(*w), nullptr);
    w.reset();  // stops the thread; destroying a running QThread would abort
    QCoreApplication::processEvents();
}
