// The table's context menu and the row actions, driven through the window on
// hosted machines whose Explorer and Registry Editor note how they were started.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "app/file_dialog.h"
#include "app/language_table.h"
#include "app/message_box.h"
#include "app/registry_value.h"
#include "app/row_command.h"
#include "app/uninstaller_window.h"
#include "platform/process_handles.h"
#include "platform/shell.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"

namespace {

// Each record appends its display name to this prefix to form its registry path, e.g.
// record("Alpha") gets "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Alpha" under
// HKEY_LOCAL_MACHINE.
const char* const kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Sets only the name, command, location, hive and key path; tests that need other fields, such as
// the installer or system-component flags, set them on the result afterwards.
SoftwareInfo record(const std::string& name, const std::string& uninstallString = {},
                    const std::string& installLocation = {}) {
    SoftwareInfo sw;
    sw.displayName = name;
    sw.uninstallString = uninstallString;
    sw.installLocation = installLocation;
    sw.hive = platform::kHkeyLocalMachine;
    sw.regPath = kUninstallKey + name;
    return sw;
}

// Matches the first-column text exactly and returns the first matching row, or -1 when no row
// shows that name; passing -1 on to setCurrentCell leaves no current row.
int rowOf(UninstallerWindow& w, const QString& name) {
    QTableWidget* table = w.softwareTable();
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->text() == name) return row;
    return -1;
}

// DirectConnection runs the slot before this returns, so a test can check the clipboard, message
// boxes and registry right after; false means the window has no invokable method of that name.
bool invoke(UninstallerWindow& w, const char* slot) { return QMetaObject::invokeMethod(&w, slot, Qt::DirectConnection); }

// The content of a host file once it has the given number of lines (30 s at
// most): a program started in the background notes its start a moment later.
std::string onceItHasLines(const std::filesystem::path& hostPath, std::size_t lines) {
    // Returns whatever the file holds when time runs out, so a wrong count fails the comparison
    // with the partial content instead of hanging the test.
    QElapsedTimer clock;
    clock.start();
    std::string content = FixtureMachine::readHostFile(hostPath);
    // Counts newlines, e.g. waiting for 2 lines while the log holds "1|wait\n" keeps polling every
    // 20 ms.
    while (static_cast<std::size_t>(std::count(content.begin(), content.end(), '\n')) < lines &&
           clock.elapsed() < 30000) {
        QThread::msleep(20);
        content = FixtureMachine::readHostFile(hostPath);
    }
    return content;
}

// Right-clicks the viewport at pos; while the menu is open, notes its entries
// and chooses entry `pick` as a user does (highlight, Return, with the keys of
// `modifiers` held), or closes it when pick is -1. Answers the entries' texts
// (empty when no menu opened).
QStringList rightClick(UninstallerWindow& w, QPoint pos, int pick, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The zero timer is queued before the right click is sent, so it fires at the first event-loop
    // pass: inside the menu's loop if a menu opened, otherwise in the processEvents call below
    // with no popup, leaving texts empty.
    QStringList texts;
    QTimer::singleShot(0, &w, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        // Separators are left out, so pick counts only the choosable entries; pick 8 is the ninth
        // entry.
        QList<QAction*> entries;
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) entries << action;
        for (QAction* action : entries) texts << action->text();
        if (pick < 0) {
            menu->close();
            return;
        }
        // value() gives nullptr for a pick beyond the entries, so no entry is highlighted.
        menu->setActiveAction(entries.value(pick));
        // A plain event sent straight to the menu does not touch the application's record of held
        // keys.
        if (modifiers == Qt::NoModifier) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &press);
            return;
        }
        // As typed: the application then holds the modifiers, as the table's
        // selection rules read them.
        QTest::keyPress(menu, Qt::Key_Return, modifiers);
        // Releasing Return with the modifiers still reported leaves them held for the application;
        // the Ctrl test lets go of Ctrl on its own after its loops.
        QTest::keyRelease(menu, Qt::Key_Return, modifiers);
    });
    QWidget* viewport = w.softwareTable()->viewport();
    // The event carries the position in viewport coordinates and its global equivalent, as a mouse
    // right click would.
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
    // Whether the event was accepted; it is expected even for a click below the rows, where no
    // menu opens.
    EXPECT_TRUE(QApplication::sendEvent(viewport, &event)) << "the table consumes every right click";
    // Fires the queued timer when no menu opened, so it cannot run later during another click.
    QCoreApplication::processEvents();
    return texts;
}

// The first column's rect in viewport coordinates, which is what rightClick takes; it is only
// meaningful once the window is shown and laid out, as ListWindow does.
QPoint cellCentre(UninstallerWindow& w, int row) {
    return w.softwareTable()->visualItemRect(w.softwareTable()->item(row, 0)).center();
}

// A window with a list, shown so that its rows have a place on screen.
struct ListWindow {
    // buildUi comes first so showList has a table to fill; resize and show give the rows geometry
    // for cellCentre, and processEvents lets showing finish.
    explicit ListWindow(std::vector<SoftwareInfo> list) {
        w.buildUi();
        w.resize(1000, 500);
        WindowTestAccess::showList(w, std::move(list));
        w.show();
        QCoreApplication::processEvents();
        // Boxes met while building and filling are dropped so each test counts only the boxes its
        // own steps raise.
        MessageBox::answeredBoxes().clear();
    }
    // Makes the row of name current and runs the command's slot on it.
    void run(const QString& name, const char* slot) {
        w.softwareTable()->setCurrentCell(rowOf(w, name), 0);
        EXPECT_TRUE(invoke(w, slot)) << slot;
    }
    UninstallerWindow w;
};

}  // namespace

// Runs every entry in two languages, each time clicking Gamma while Alpha is current.
TEST(ContextMenu, EveryEntryMakesTheClickedRowCurrentAndReachesItsSlot) {
    AppFixture m;
    ListWindow lw({record("Alpha"), record("Beta"), record("Gamma")});
    UninstallerWindow& w = lw.w;
    QTableWidget* table = w.softwareTable();
    const int clicked = rowOf(w, "Gamma");

    // A snapshot taken at the moment a command's slot is reached, before the slot can change the
    // table.
    struct Reached {
        QString slot;
        int currentRow;
        bool rowSelected;
        int selectedRows;
    };
    QList<Reached> reached;
    // The observer is reset to nullptr at the end so later tests do not write into this test's
    // dead locals.
    setRowCommandObserver([&](const QString& slot) {
        const int current = table->currentRow();
        reached.append({slot, current, table->item(current, 0)->isSelected(),
                        static_cast<int>(table->selectionModel()->selectedRows().size())});
    });
    const QStringList commandSlots = {"uninstallSelected",   "scanResiduals",        "showDetails",
                               "openFileLocation",    "copyUninstallCommand", "locateInRegistry",
                               "deleteRegistryEntry", "forceDeleteEntry",     "exportSelectedSoftware"};
    // currentLanguage is global state; it is restored after both passes so later tests see the
    // language they started with.
    const std::int16_t savedLanguage = currentLanguage;
    for (std::int16_t language : {std::int16_t(0), std::int16_t(1)}) {
        currentLanguage = language;
        QStringList expectedTexts;
        // The first eight entry texts come from langText in the language being tested; the ninth
        // is a fixed text expected in both passes.
        for (int id : {31, 32, 33, 57, 47, 77, 78, 79}) expectedTexts << langText(id, language).toString();
        expectedTexts << QString::fromUtf8("导出选中软件…");
        for (int entry = 0; entry < commandSlots.size(); ++entry) {
            // Another row is current and selected before the right click.
            table->setCurrentCell(rowOf(w, "Alpha"), 0);
            reached.clear();
            EXPECT_EQ(rightClick(w, cellCentre(w, clicked), entry), expectedTexts) << "language " << language;
            ASSERT_EQ(reached.size(), 1) << commandSlots[entry].toStdString();
            EXPECT_EQ(reached[0].slot, commandSlots[entry]);
            EXPECT_EQ(reached[0].currentRow, clicked) << commandSlots[entry].toStdString();
            EXPECT_TRUE(reached[0].rowSelected) << commandSlots[entry].toStdString();
        }
        // After the inner loop reached holds only the last entry's snapshot, the export's, so this
        // checks the selection the export saw.
        EXPECT_EQ(reached[0].selectedRows, 1) << "the export works on the clicked row alone";
    }
    currentLanguage = savedLanguage;
    // If both languages gave the same text, the two passes would prove no more than one.
    EXPECT_NE(langText(31, 0), langText(31, 1)) << "the two passes really used two languages";

    // With Ctrl held the table would toggle the row it makes current. A
    // clicked row that is selected stays selected (it is made current without
    // touching the selection), for every entry; an unselected one is added to
    // the selection beside Alpha.
    for (const bool clickedSelected : {true, false}) {
        for (int entry = 0; entry < commandSlots.size(); ++entry) {
            // Ctrl stays held between the clicks: set the selection directly.
            table->setCurrentCell(rowOf(w, "Alpha"), 0);
            // ClearAndSelect with Rows replaces the whole selection with that one row without
            // moving the current cell.
            table->selectionModel()->select(table->model()->index(clickedSelected ? clicked : rowOf(w, "Alpha"), 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            reached.clear();
            rightClick(w, cellCentre(w, clicked), entry, Qt::ControlModifier);
            const std::string what = commandSlots[entry].toStdString() + (clickedSelected ? " (selected)" : "");
            ASSERT_EQ(reached.size(), 1) << what;
            EXPECT_EQ(reached[0].currentRow, clicked) << what;
            EXPECT_TRUE(reached[0].rowSelected) << what;
            // In the false pass Alpha stays selected and Gamma is added, giving 2; in the true
            // pass Gamma stays the lone selected row, giving 1.
            EXPECT_EQ(reached[0].selectedRows, clickedSelected ? 1 : 2) << what;
        }
    }
    // Lets go of the Ctrl that the modified key presses left held, so later steps and tests are
    // not read as Ctrl-clicks.
    QTest::keyRelease(table, Qt::Key_Control);
    EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier) << "Ctrl is let go again";

    // Leaving the menu without a choice runs nothing.
    reached.clear();
    // All nine entries still show once the language is restored, and closing the menu with pick -1
    // must reach no slot.
    EXPECT_EQ(rightClick(w, cellCentre(w, clicked), -1).size(), 9);
    EXPECT_TRUE(reached.isEmpty());
    setRowCommandObserver(nullptr);
}

// Right-clicking inside a multi-row selection keeps the selection and moves only the current row;
// outside it, the clicked row replaces it.
TEST(ContextMenu, RowInsideASelectionKeepsItAndBecomesCurrent) {
    AppFixture m;
    ListWindow lw({record("Alpha"), record("Beta"), record("Delta"), record("Gamma")});
    UninstallerWindow& w = lw.w;
    QTableWidget* table = w.softwareTable();
    auto selectedNames = [&] {
        QStringList names;
        for (const QModelIndex& index : table->selectionModel()->selectedRows(0)) names << table->item(index.row(), 0)->text();
        names.sort();
        return names;
    };
    // Alpha, Delta and Gamma selected, Alpha current, as Ctrl+clicks leave them.
    auto selectThree = [&] {
        table->clearSelection();
        for (const char* name : {"Gamma", "Delta", "Alpha"})
            table->selectionModel()->setCurrentIndex(table->model()->index(rowOf(w, name), 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    const QStringList three = {"Alpha", "Delta", "Gamma"};

    QString reachedCurrent;
    QStringList reachedSelection;
    setRowCommandObserver([&](const QString&) {
        reachedCurrent = table->item(table->currentRow(), 0)->text();
        reachedSelection = selectedNames();
    });
    // The entries at indexes 0, 7 and 8 are the uninstall, force delete and export commands.
    for (int entry : {0, 7, 8}) {  // uninstall, force delete, export
        selectThree();
        rightClick(w, cellCentre(w, rowOf(w, "Delta")), entry);
        EXPECT_EQ(reachedCurrent, "Delta") << entry;
        EXPECT_EQ(reachedSelection, three) << entry;
    }
    // A row outside the selection becomes the selection, as before.
    selectThree();
    // Beta lies outside the selection, so the click replaces the selection with Beta alone.
    rightClick(w, cellCentre(w, rowOf(w, "Beta")), 8);
    EXPECT_EQ(reachedCurrent, "Beta");
    EXPECT_EQ(reachedSelection, QStringList{"Beta"});
    setRowCommandObserver(nullptr);

    // The export really writes every selected program.
    selectThree();
    // The file and message box answers are preset so the export writes to a known file and its
    // closing box does not block.
    const QString file = QString::fromStdString((m.root().parent_path() / "selected.txt").string());
    FileDialog::setNextAnswer(file);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    rightClick(w, cellCentre(w, rowOf(w, "Gamma")), 8);
    QFile exported(file);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    QStringList names;
    // Skips the first line and takes the text before the first tab of each non-empty line; three
    // lists the names in table order.
    for (const QByteArray& line : exported.readAll().split('\n').mid(1))
        if (!line.trimmed().isEmpty()) names << QString::fromUtf8(line.split('\t').first());
    EXPECT_EQ(names, three);
    FileDialog::answeredDialogs().clear();
    MessageBox::answeredBoxes().clear();
}

// Clicks on empty viewport space and on a row without a record open no menu and run no command.
TEST(ContextMenu, RightClickOutsideTheRowsOpensNothing) {
    AppFixture m;
    ListWindow lw({record("Alpha")});
    QWidget* viewport = lw.w.softwareTable()->viewport();
    bool anything = false;
    setRowCommandObserver([&](const QString&) { anything = true; });
    // Ten pixels above the viewport's bottom edge lies below the single row.
    EXPECT_TRUE(rightClick(lw.w, QPoint(10, viewport->height() - 5), 0).isEmpty());
    // A row whose record is gone counts as no row.
    lw.w.softwareTable()->item(0, 0)->setData(Qt::UserRole, QVariant());
    EXPECT_TRUE(rightClick(lw.w, cellCentre(lw.w, 0), 0).isEmpty());
    EXPECT_FALSE(anything);
    setRowCommandObserver(nullptr);
}

// Where Explorer is sent for each kind of entry, and exactly what it is told.
TEST(OpenFileLocation, SelectsTheUninstallerOrOpensAFolderOrSaysThereIsNone) {
    // The fixture's Explorer appends its parameters to explorer.log, so each case can compare the
    // exact argument it received.
    AppFixture m;
    m.program("C:\\Windows\\explorer.exe",
              "printf '%s\\n' \"$TALVORAN_PARAMETERS\" >> \"$TALVORAN_MACHINE/explorer.log\"");
    m.file("C:\\Program Files\\App\\uninst.exe")
        .folder("C:\\Program Files\\Tool")
        .folder("C:\\Program Files\\Gone")
        .file("C:\\Apps\\we\"ird\\u.exe");
    struct Case {
        const char* name;
        const char* command;
        const char* location;
        bool msi;
        // Each case pairs a record's command and location with the Explorer argument expected, or
        // nullptr when a warning is expected instead.
        const char* explorerGets;  // nullptr: the "cannot open" warning
    } cases[] = {
        {"File", "\"C:\\Program Files\\App\\uninst.exe\" /S", "C:\\Program Files\\Tool", false,
         "/select,\"C:\\Program Files\\App\\uninst.exe\""},
        {"Quoted folder", "C:\\Program Files\\Missing\\uninst.exe /S", "\"C:\\Program Files\\Tool\"", false,
         "/e,\"C:\\Program Files\\Tool\""},
        {"Slashes", "", " C:/Program Files/Tool ", false, "/e,\"C:\\Program Files\\Tool\""},
        {"Uninstaller's folder", "C:\\Program Files\\Gone\\uninst.exe", "", false, "/e,\"C:\\Program Files\\Gone\""},
        {"Nothing left", "C:\\Program Files\\Vanished\\uninst.exe", "C:\\Program Files\\Vanished", false, nullptr},
        {"Msi with folder", "MsiExec.exe /X{11111111-2222-3333-4444-555555555555}", "C:\\Program Files\\Tool", true,
         "/e,\"C:\\Program Files\\Tool\""},
        {"Msi without folder", "MsiExec.exe /I{11111111-2222-3333-4444-555555555555}", "", true, nullptr},
        {"Bare name", "uninst.exe /S", "", false, nullptr},
        {"Quote in path", "", "C:\\Apps\\we\"ird", false, "/e,\"C:\\Apps\\weird\""},
        {"No command", "", "", false, nullptr},
    };
    std::vector<SoftwareInfo> list;
    for (const Case& c : cases) {
        list.push_back(record(c.name, c.command, c.location));
        // The installer flag is set after record(), which leaves it untouched.
        list.back().isWindowsInstaller = c.msi;
    }
    ListWindow lw(list);
    const auto log = m.root() / "explorer.log";
    for (const Case& c : cases) {
        // Removing the log before each case means the one-line check sees only this case's start.
        std::filesystem::remove(log);
        MessageBox::answeredBoxes().clear();
        // Only warning cases get a preset answer, so the box they raise is answered and recorded
        // instead of blocking.
        if (!c.explorerGets) MessageBox::setNextAnswer(QMessageBox::Ok);
        lw.run(c.name, "openFileLocation");
        if (c.explorerGets) {
            // Explorer runs on its own and notes its start a moment later.
            EXPECT_EQ(onceItHasLines(log, 1), std::string(c.explorerGets) + "\n") << c.name;
            EXPECT_TRUE(MessageBox::answeredBoxes().isEmpty()) << c.name;
        } else {
            ASSERT_EQ(MessageBox::answeredBoxes().size(), 1) << c.name;
            EXPECT_EQ(MessageBox::answeredBoxes()[0].title, QString::fromUtf8("失败"));
            EXPECT_EQ(MessageBox::answeredBoxes()[0].text, QString::fromUtf8("找不到文件位置"));
            EXPECT_FALSE(std::filesystem::exists(log)) << c.name;
        }
    }
}

// The Explorer started comes from the SystemRoot setting, falling back to C:\Windows when it is
// empty; the script logs its own path.
TEST(OpenFileLocation, ExplorerIsTheWindowsFolders) {
    AppFixture m;
    m.folder("C:\\Program Files\\Tool");
    const std::string script = "printf '%s\\n' \"$0\" >> \"$TALVORAN_MACHINE/explorer.log\"";
    m.program("C:\\Windows\\explorer.exe", script).program("D:\\Win\\explorer.exe", script);
    ListWindow lw({record("Tool", "", "C:\\Program Files\\Tool")});
    const auto log = m.root() / "explorer.log";
    // Removing the log after reading lets the next start be read as one fresh line.
    auto started = [&] {
        std::string text = onceItHasLines(log, 1);
        std::filesystem::remove(log);
        return text;
    };
    m.setting("environment", "SystemRoot", "D:\\Win");
    lw.run("Tool", "openFileLocation");
    EXPECT_EQ(started(), m.host("D:\\Win\\explorer.exe").string() + "\n");
    // An empty SystemRoot selects C:\Windows, as the second expectation states.
    m.setting("environment", "SystemRoot", "");
    lw.run("Tool", "openFileLocation");
    EXPECT_EQ(started(), m.host("C:\\Windows\\explorer.exe").string() + "\n") << "no Windows folder: C:\\Windows";

    // No Explorer to start: the user is told.
    std::filesystem::remove(m.host("C:\\Windows\\explorer.exe"));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    lw.run("Tool", "openFileLocation");
    ASSERT_EQ(MessageBox::answeredBoxes().size(), 1);
    EXPECT_EQ(MessageBox::answeredBoxes()[0].text, QString::fromUtf8("找不到文件位置"));
}

TEST(CopyUninstallCommand, CopiesTheCommandOrLeavesTheClipboardAlone) {
    AppFixture m;
    SoftwareInfo msi = record("Msi", "MsiExec.exe /I{11111111-2222-3333-4444-555555555555}");
    msi.isWindowsInstaller = true;
    ListWindow lw({record("App", "\"C:\\Program Files\\App\\uninst.exe\" /S"), msi, record("Bare")});
    QClipboard* clipboard = QGuiApplication::clipboard();

    MessageBox::setNextAnswer(QMessageBox::Ok);
    lw.run("App", "copyUninstallCommand");
    EXPECT_EQ(clipboard->text(), QString("\"C:\\Program Files\\App\\uninst.exe\" /S"));
    ASSERT_EQ(MessageBox::answeredBoxes().size(), 1);
    EXPECT_EQ(MessageBox::answeredBoxes()[0].title, QString::fromUtf8("已复制"));
    EXPECT_EQ(MessageBox::answeredBoxes()[0].text, QString::fromUtf8("卸载命令已复制到剪贴板"));

    MessageBox::setNextAnswer(QMessageBox::Ok);
    // The copied text is the command that would run, with /x and quiet switches, although the
    // record holds /I.
    lw.run("Msi", "copyUninstallCommand");
    EXPECT_EQ(clipboard->text(),
              QString("C:\\Windows\\system32\\msiexec.exe /x {11111111-2222-3333-4444-555555555555} /quiet /norestart"))
        << "the command that would run, not the recorded one";

    // Presetting the clipboard shows that the bare record copies nothing over it.
    clipboard->setText("what the user had");
    MessageBox::answeredBoxes().clear();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    lw.run("Bare", "copyUninstallCommand");
    EXPECT_EQ(clipboard->text(), QString("what the user had"));
    ASSERT_EQ(MessageBox::answeredBoxes().size(), 1);
    EXPECT_EQ(MessageBox::answeredBoxes()[0].text, QString::fromUtf8("无命令"));
    EXPECT_NE(MessageBox::answeredBoxes()[0].title, QString::fromUtf8("已复制"));
}

// The Registry Editor of the fixture notes its starts; started with "wait" it
// stays open, as an editor window does, until it is ended.
TEST(LocateInRegistry, EndsRunningEditorsSetsLastKeyAndStartsTheEditorThroughTheShell) {
    // The fixture editor logs its elevation flag and parameters; started with "wait" it loops for
    // about 60 seconds, standing in for an open editor window.
    AppFixture m;
    m.program("C:\\Windows\\System32\\regedit.exe",
              "printf '%s|%s\\n' \"$TALVORAN_ELEVATED\" \"$TALVORAN_PARAMETERS\" >> \"$TALVORAN_MACHINE/regedit.log\"\n"
              "if [ \"$1\" = wait ]; then i=0; while [ $i -lt 60 ]; do sleep 1; i=$((i+1)); done; fi");
    // The manifest makes every start of this editor ask for elevation, which the fixture records
    // in elevation.log.
    m.file("C:\\Windows\\System32\\regedit.exe.manifest", "<requestedExecutionLevel level=\"requireAdministrator\"/>");
    SoftwareInfo wow = record("Wow");
    wow.regPath = "SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Wow";
    SoftwareInfo user = record("User");
    user.hive = platform::kHkeyCurrentUser;
    user.regPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\User";
    ListWindow lw({wow, user});

    // Started here directly through the shell so the test holds a handle to watch whether the
    // locate ends it.
    platform::ProcessHandle running = 0;
    ASSERT_EQ(platform::shellExecute(L"open", L"C:\\Windows\\System32\\regedit.exe", L"wait", L"", 0, &running), 0);
    ASSERT_EQ(onceItHasLines(m.root() / "regedit.log", 1), "1|wait\n") << "the open editor is running";
    lw.run("Wow", "locateInRegistry");
    // A zero-timeout wait returns kWaitObject0 only if the process has already ended, so the
    // locate must have ended it before returning.
    EXPECT_EQ(platform::msgWaitForProcess(running, 0), platform::kWaitObject0) << "the running editor was ended first";
    platform::closeProcessHandle(running);
    // The next locate ends every running editor: let this one note its start first.
    EXPECT_EQ(onceItHasLines(m.root() / "regedit.log", 2), "1|wait\n1|\n");
    const QString regeditKey = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit";
    EXPECT_EQ(readRegistryValue(regeditKey, "LastKey").toString(),
              QString("HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Wow"));
    // The value must land in the fixture machine's own HKCU file, not only in memory.
    EXPECT_NE(FixtureMachine::readHostFile(m.root() / "registry" / "HKCU.reg").find("\"LastKey\"="), std::string::npos)
        << "written into the machine's own HKEY_CURRENT_USER";
    EXPECT_TRUE(MessageBox::answeredBoxes().isEmpty());

    lw.run("User", "locateInRegistry");
    EXPECT_EQ(readRegistryValue(regeditKey, "LastKey").toString(),
              QString("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\User"));
    EXPECT_EQ(onceItHasLines(m.root() / "regedit.log", 3), "1|wait\n1|\n1|\n")
        << "started without arguments, elevated after consent";
    // The first line is the test's own start with "wait"; the window's two starts name the
    // system32 editor and pass no arguments.
    EXPECT_EQ(FixtureMachine::readHostFile(m.root() / "elevation.log"),
              "granted\tC:\\Windows\\System32\\regedit.exe\twait\n"
              "granted\tC:\\Windows\\system32\\regedit.exe\t\n"
              "granted\tC:\\Windows\\system32\\regedit.exe\t\n");

    // The user refuses the consent prompt: told, nothing started.
    m.setting("elevation", "consent", "refuse");
    MessageBox::setNextAnswer(QMessageBox::Ok);
    lw.run("Wow", "locateInRegistry");
    ASSERT_EQ(MessageBox::answeredBoxes().size(), 1);
    EXPECT_EQ(MessageBox::answeredBoxes()[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(MessageBox::answeredBoxes()[0].text.contains(QString::fromUtf8("拒绝")));
    EXPECT_EQ(FixtureMachine::readHostFile(m.root() / "regedit.log"), "1|wait\n1|\n1|\n");

    // The system folder has no editor (current Windows keeps its only one in
    // the Windows folder): the Windows folder's is started.
    m.setting("elevation", "consent", "grant");
    // Only the Windows folder's editor remains, and the locate is expected to start it without a
    // box.
    std::filesystem::remove(m.host("C:\\Windows\\System32\\regedit.exe"));
    m.program("C:\\Windows\\regedit.exe", "echo windows-folder >> \"$TALVORAN_MACHINE/regedit.log\"");
    MessageBox::answeredBoxes().clear();
    // Without a preset answer an unexpected box would block the test instead of failing it.
    MessageBox::setNextAnswer(QMessageBox::Ok);  // a box would be a fault, not a hang
    lw.run("Wow", "locateInRegistry");
    EXPECT_EQ(onceItHasLines(m.root() / "regedit.log", 4), "1|wait\n1|\n1|\nwindows-folder\n");
    EXPECT_TRUE(MessageBox::answeredBoxes().isEmpty());
    // Drops the preset answer left unused above so it cannot answer the next step's box.
    MessageBox::clearAnswers();

    // No editor at all: told as well.
    std::filesystem::remove(m.host("C:\\Windows\\regedit.exe"));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    lw.run("Wow", "locateInRegistry");
    ASSERT_EQ(MessageBox::answeredBoxes().size(), 1);
    // With neither editor present the failure is reported with error 2.
    EXPECT_EQ(MessageBox::answeredBoxes()[0].text, QString::fromUtf8("注册表编辑器未能打开（错误 2）。"));
}

// With no current row each of the three actions shows one warning and starts or writes nothing.
TEST(RowActions, EveryRowActionWarnsWithoutARecordAndDoesNothingElse) {
    AppFixture m;
    m.program("C:\\Windows\\explorer.exe", "touch \"$TALVORAN_MACHINE/explorer.log\"");
    ListWindow lw({record("App", "C:\\x.exe", "C:\\Windows")});
    // (-1, -1) leaves no current row, so no action has a record to work on.
    lw.w.softwareTable()->setCurrentCell(-1, -1);
    for (const char* slot : {"openFileLocation", "copyUninstallCommand", "locateInRegistry"}) {
        MessageBox::answeredBoxes().clear();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        EXPECT_TRUE(invoke(lw.w, slot));
        ASSERT_EQ(MessageBox::answeredBoxes().size(), 1) << slot;
        EXPECT_EQ(MessageBox::answeredBoxes()[0].text, QString::fromUtf8("请选择一个应用程序")) << slot;
    }
    // Gives an Explorer started in error time to create its log before the check.
    QThread::msleep(50);
    EXPECT_FALSE(std::filesystem::exists(m.root() / "explorer.log"));
    EXPECT_FALSE(readRegistryValue("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit",
                                   "LastKey")
                     .isValid());
}

// Showing system components refills the table with all four rows and reapplies the search; hiding
// them again returns the two-row list.
TEST(ShowSystemComponents, TogglingTwiceRestoresTheListAndKeepsTheFilter) {
    AppFixture m;
    SoftwareInfo component = record("Audio Component");
    component.isSystemComponent = true;
    SoftwareInfo other = record("Other Component");
    other.isSystemComponent = true;
    ListWindow lw({record("Audio Player"), record("Editor"), component, other});
    UninstallerWindow& w = lw.w;
    QTableWidget* table = w.softwareTable();
    // The window's first line edit is taken as its search field.
    auto* search = w.findChild<QLineEdit*>();
    ASSERT_NE(search, nullptr);
    // With components hidden only two rows exist, and the search leaves only "Audio Player"
    // visible.
    search->setText("audio");
    auto visibleNames = [&] {
        QStringList names;
        for (int row = 0; row < table->rowCount(); ++row)
            if (!table->isRowHidden(row)) names << table->item(row, 0)->text();
        names.sort();
        return names;
    };
    ASSERT_EQ(visibleNames(), QStringList{"Audio Player"});
    QAction* menuEntry = nullptr;
    // The menu action is found by its text in the current language.
    for (QAction* a : w.findChildren<QAction*>())
        if (a->text() == langText(45).toString()) menuEntry = a;
    ASSERT_NE(menuEntry, nullptr);

    // Triggering the checkable action turns it on and fills the table with the two components as
    // well.
    menuEntry->trigger();
    EXPECT_TRUE(menuEntry->isChecked());
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_EQ(visibleNames(), (QStringList{"Audio Component", "Audio Player"})) << "the search applies again";

    // Calling the slot directly toggles back, unchecking the action as triggering it would.
    EXPECT_TRUE(invoke(w, "toggleShowSystemComponents"));
    EXPECT_FALSE(menuEntry->isChecked());
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(visibleNames(), QStringList{"Audio Player"});
}
