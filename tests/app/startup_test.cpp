/*
 * Checks what happens at start-up and what buildUi lays out. Start-up covers how resources are
 * stored, how the theme and language settings are seeded or validated, how saved header state is
 * restored, and the order of showing the window, sending the update check and opening the release
 * notes. Layout covers the title, named widgets, table columns and modes, menus and shortcuts, a
 * rebuild that adds nothing, the selection summary and the invert-selection command. Loops create
 * a new AppFixture for each case before writing registry values or stored settings.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QEvent>
#include <QHeaderView>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QResource>
#include <QShortcut>
#include <QStatusBar>
#include <QtEndian>
#include <functional>

#include "app/language_table.h"
#include "app/registry_value.h"
#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "workflows/flow_dialog.h"

namespace {
// The Windows personalisation key whose AppsUseLightTheme value seeds the theme on a first start.
const char* kPersonalize = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
}

TEST(StartUp, IconIsStoredAsItIsAndTheLanguageTableZlibCompressed) {
    const QResource icon(":/appicon.ico");
    ASSERT_TRUE(icon.isValid());
    // The icon must be stored raw, so its stored size equals its plain size.
    EXPECT_EQ(icon.compressionAlgorithm(), QResource::NoCompression);
    EXPECT_EQ(icon.size(), icon.uncompressedSize());

    const QResource table(":/lang/languages.json");
    ASSERT_TRUE(table.isValid());
    EXPECT_EQ(table.compressionAlgorithm(), QResource::ZlibCompression);
    EXPECT_LT(table.size(), table.uncompressedSize());
    // Qt's compressed layout: the plain size big-endian in 4 bytes, then the zlib stream.
    const QByteArray stored(reinterpret_cast<const char*>(table.data()), static_cast<qsizetype>(table.size()));
    // Room for the four-byte length plus the first bytes of the zlib stream.
    ASSERT_GE(stored.size(), 6);
    EXPECT_EQ(qFromBigEndian<quint32>(stored.constData()), static_cast<quint32>(table.uncompressedSize()));
    EXPECT_EQ(static_cast<unsigned char>(stored[4]), 0x78) << "a zlib stream begins with 0x78";
}

// Windows reporting 0 (apps not light) seeds theme 1, while 1 or no value seeds 0. Any stored
// theme, even 0, is kept as it is.
TEST(StartUp, ThemeComesFromTheWindowsSettingOnFirstStartOnly) {
    struct Case {
        QVariant windowsSetting;  // AppsUseLightTheme, null when absent
        QVariant stored;          // theme in the settings store before the start
        int expected;
    } cases[] = {{0, {}, 1}, {1, {}, 0}, {{}, {}, 0}, {0, 5, 5}, {0, 0, 0}};
    for (const auto& c : cases) {
        AppFixture m;
        if (!c.windowsSetting.isNull()) {
            ASSERT_TRUE(writeRegistryValue(kPersonalize, "AppsUseLightTheme", c.windowsSetting));
        }
        if (!c.stored.isNull()) AppFixture::storeSetting("theme", c.stored);
        UninstallerWindow w;
        w.initAndShow();
        EXPECT_EQ(AppFixture::storedSetting("theme").toInt(), c.expected)
            << c.windowsSetting.toString().toStdString() << " " << c.stored.toString().toStdString();
    }
}

// Only 0 to 107 are accepted. 108, 200, -1 and text leave currentLanguage at its prior value of 1.
TEST(StartUp, LanguageSettingOutOfRangeIsIgnored) {
    struct Case {
        QVariant stored;
        int expected;
    } cases[] = {{200, 1}, {-1, 1}, {"abc", 1}, {108, 1}, {0, 0}, {107, 107}};
    for (const auto& c : cases) {
        AppFixture m;
        // currentLanguage is a global that loadLanguageSetting writes, so it is reset before each
        // case and restored after the loop.
        currentLanguage = 1;
        AppFixture::storeSetting("language", c.stored);
        UninstallerWindow w;
        w.loadLanguageSetting();
        EXPECT_EQ(currentLanguage, c.expected) << c.stored.toString().toStdString();
    }
    currentLanguage = 1;
}

// State saved from a window with column 2 hidden is restored into a new window. An empty stored
// array is skipped, which leaves every column shown and the default 1200 by 600 size.
TEST(StartUp, SavedHeaderStateIsRestoredButNotAnEmptyOne) {
    QByteArray saved;
    {
        AppFixture m;
        UninstallerWindow w;
        w.buildUi();
        w.softwareTable()->horizontalHeader()->hideSection(2);
        saved = w.softwareTable()->horizontalHeader()->saveState();
    }
    {
        AppFixture m;
        AppFixture::storeSetting("tableHeaderState", saved);
        UninstallerWindow w;
        w.initAndShow();
        EXPECT_TRUE(w.softwareTable()->horizontalHeader()->isSectionHidden(2));
    }
    {
        AppFixture m;
        AppFixture::storeSetting("tableHeaderState", QByteArray());
        UninstallerWindow w;
        w.initAndShow();
        EXPECT_FALSE(w.softwareTable()->horizontalHeader()->isSectionHidden(2));
        EXPECT_EQ(w.size(), QSize(1200, 600));
    }
}

// Start-up ends in this order: the window is shown, the update check is sent,
// then the release notes open (and the window is there behind them).
TEST(StartUp, ShowsTheWindowThenSendsTheUpdateCheckThenOpensTheReleaseNotes) {
    AppFixture m;
    // An empty last-shown value is stored so that the release notes open on this start, as the
    // test expects.
    AppFixture::storeSetting("updatePopup/lastShown", "");
    UninstallerWindow w;
    QStringList steps;
    // Each step is recorded once, because Show and ChildAdded can arrive more than once.
    const auto step = [&steps](const QString& name) {
        if (!steps.contains(name)) steps << name;
    };
    // The window's show, and the first reply its update check's network manager makes.
    struct Watch : QObject {
        std::function<void(QObject*, QEvent*)> seen;
        bool eventFilter(QObject* watched, QEvent* event) override {
            seen(watched, event);
            return false;
        }
    } watch;
    // The network manager already exists after construction, so the filter can be installed before
    // initAndShow.
    QNetworkAccessManager* network = w.findChild<QNetworkAccessManager*>();
    ASSERT_NE(network, nullptr);
    watch.seen = [&](QObject* watched, QEvent* event) {
        if (watched == &w && event->type() == QEvent::Show) step("window shown");
        // A child added to the manager is taken as the reply object that sending the update check
        // creates.
        if (watched == network && event->type() == QEvent::ChildAdded) step("update check sent");
    };
    w.installEventFilter(&watch);
    network->installEventFilter(&watch);
    bool windowVisibleBehind = false;
    // The hook runs when the release-notes dialog is shown. It records whether the window is
    // visible behind it, then rejects the dialog to close it.
    setDialogShownHook([&](QDialog* popup) {
        step("release notes open");
        windowVisibleBehind = w.isVisible();
        popup->reject();
    });
    w.initAndShow();
    // The hook and filters are removed so they do not outlive this test's window or reach later
    // tests.
    setDialogShownHook({});
    w.removeEventFilter(&watch);
    network->removeEventFilter(&watch);

    EXPECT_EQ(steps, QStringList({"window shown", "update check sent", "release notes open"}));
    EXPECT_TRUE(windowVisibleBehind);
}

TEST(WindowLayout, TitleWidgetsAndShortcuts) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    // The title holds the program name, the version and its kind, then a date such as "Jan 5
    // 2024".
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8(R"(^卸载程序 v0\.1\.0 \(正式版\) [A-Z][a-z]{2} \d{1,2} \d{4}$)"))
                    .match(w.windowTitle())
                    .hasMatch())
        << w.windowTitle().toStdString();
    EXPECT_EQ(versionLabel(), QString::fromUtf8("v0.1.0 (正式版)"));
    for (const char* name : {"centralWidget", "refreshBtn", "uninstallBtn", "scanBtn", "detailsBtn",
                             "batchUninstallBtn", "batchDelBtn"})
        EXPECT_NE(w.findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(w.findChild<QPushButton*>("uninstallBtn")->text(), QString::fromUtf8("卸载所选软件"));

    QTableWidget* table = w.softwareTable();
    ASSERT_EQ(table->columnCount(), 7);
    QStringList headers;
    for (int c = 0; c < 7; ++c) headers << table->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers.join('|'), QString::fromUtf8("软件名称|版本|安装时间|大小|发布者|安装位置|状态"));
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(table->isSortingEnabled());

    QStringList menus;
    for (QAction* action : w.menuBar()->actions()) menus << action->text();
    EXPECT_EQ(menus.join('|'), QString::fromUtf8("选项|自身|语言|开发者|视图"));

    QStringList keys;
    for (QShortcut* shortcut : w.findChildren<QShortcut*>()) keys << shortcut->key().toString();
    keys.sort();
    EXPECT_EQ(keys.join('|'), "Ctrl+A|Ctrl+F|Esc|F5");

    // Calling buildUi again must not create any more child objects.
    const int children = w.findChildren<QObject*>().size();
    w.buildUi();
    EXPECT_EQ(w.findChildren<QObject*>().size(), children) << "a second build adds nothing";
}

TEST(WindowLayout, SelectionCommandsAndSummary) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    QTableWidget* table = w.softwareTable();
    std::vector<SoftwareInfo> records(3);
    // Sorting is turned off so the rows stay in the order they are inserted.
    table->setSortingEnabled(false);
    table->setRowCount(3);
    for (int row = 0; row < 3; ++row) {
        records[row].size = ByteSize(1024.0L * (row + 1));
        auto* item = new QTableWidgetItem(QString("row %1").arg(row));
        item->setData(Qt::UserRole, QVariant::fromValue(&records[row]));
        table->setItem(row, 0, item);
    }
    table->setRowHidden(2, true);
    table->selectRow(0);
    // The hidden third row is left out, so 2 rows are found totalling 1 KB + 2 KB = 3.00 KB, and
    // the selected first row adds 1.00 KB.
    EXPECT_EQ(w.statusBar()->currentMessage(),
              QString::fromUtf8("已找到：2，总大小：3.00 KB　已选 1 个，共 1.00 KB"));

    QAction* invert = nullptr;
    for (QAction* a : w.menuBar()->actions().first()->menu()->actions())
        if (a->text() == QString::fromUtf8("反选")) invert = a;
    ASSERT_NE(invert, nullptr);
    // The invert command is looked up by its text in the first menu. It flips only visible rows,
    // so row 0 is deselected and row 1 selected.
    invert->trigger();
    EXPECT_FALSE(table->item(0, 0)->isSelected());
    EXPECT_TRUE(table->item(1, 0)->isSelected());
    EXPECT_FALSE(table->item(2, 0)->isSelected()) << "hidden rows are left alone";
}
