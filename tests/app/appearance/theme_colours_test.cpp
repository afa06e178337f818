// What the themes draw, read from rendered pixels: the status colours of the
// table and the result colours of the history dialog show in both themes,
// and disabled buttons and menu entries look different from enabled ones.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/language_table.h"
#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"
#include "workflows/flow_dialog.h"

namespace {

// Takes the largest difference on any single channel and ignores alpha: (10,20,30) against
// (14,10,31) gives max(4,10,1) = 10.
int distance(QColor a, QColor b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// Whether some pixel of the image has this colour (text is smoothed at its
// edges, not in its strokes).
bool shows(const QImage& image, QColor colour) {
    // Stops at the first pixel within 12 on every channel. The tolerance lets a stroke's slightly
    // shifted colour still count. An empty image gives false.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (distance(image.pixelColor(x, y), colour) <= 12) return true;
    return false;
}

// The pixel that stands out most from the background: the colour of the text.
QColor ink(const QImage& image, QColor background) {
    // Starting from the background means an image with nothing drawn returns the background
    // itself. Only a strictly larger distance replaces the best, so a tie keeps the first such
    // pixel in row-major order.
    QColor best = background;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (distance(image.pixelColor(x, y), background) > distance(best, background)) best = image.pixelColor(x, y);
    return best;
}

// Gives the "#rrggbb" form, so a failure message shows readable colours.
std::string name(QColor c) { return c.name().toStdString(); }

QImage cell(QTableWidget* table, int row, int column) {
    // Grabs only this cell's rectangle of the viewport, so a colour from a neighbouring cell
    // cannot satisfy shows. visualRect is in viewport coordinates, which matches grabbing the
    // viewport.
    return table->viewport()->grab(table->visualRect(table->model()->index(row, column))).toImage();
}

// Uses a direct connection, so the new theme's sheet is already set when the next line runs.
void setTheme(UninstallerWindow& w, int theme) {
    QMetaObject::invokeMethod(&w, "setTheme", Qt::DirectConnection, Q_ARG(int, theme));
}

// Expected colours for each theme index. Index 0 has dark text on white menus, and index 1 has
// light text on dark menus.
struct ThemeColours {
    int theme;
    QColor text;   // the sheet's text colour in the table and menus
    QColor menu;   // a menu's background
};
const ThemeColours kThemes[] = {{0, QColor(0x1a, 0x1a, 0x1a), QColor(0xff, 0xff, 0xff)},
                                {1, QColor(0xe0, 0xe3, 0xe8), QColor(0x20, 0x23, 0x28)}};

SoftwareInfo program(const std::string& name) {
    SoftwareInfo sw;
    sw.displayName = name;
    sw.uninstallString = "C:\\Apps\\" + name + "\\uninst.exe";
    return sw;
}

}  // namespace

TEST(ThemeColours, StatusColoursShowInTheTable) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    // Wide and shown, so every column up to the status column 6 is laid out with a rectangle to
    // grab.
    w.resize(1600, 700);
    w.show();
    SoftwareInfo leftover = program("Leftover App"), running = program("Running App"),
                 critical = program("某某设备驱动程序"), plain = program("Plain App");
    leftover.isOrphaned = true;
    running.isRunningTime = true;
    WindowTestAccess::showList(w, {leftover, running, critical, plain});
    QTableWidget* table = w.softwareTable();
    // With no selection and no current item, no row is painted in selection colours that would
    // cover its status colour.
    table->clearSelection();
    table->setCurrentItem(nullptr);
    auto rowOf = [&](const std::string& text) {
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 0)->text() == QString::fromStdString(text)) return row;
        return -1;
    };
    struct Row {
        std::string name;
        QColor status, nameColour;  // nameColour invalid: the sheet's text colour
    } rows[] = {
        {"Leftover App", QColor(224, 90, 90), QColor(217, 122, 122)},
        {"Running App", QColor(74, 144, 226), QColor()},
        {"某某设备驱动程序", QColor(158, 158, 158), QColor(158, 158, 158)},
    };
    // Each theme is checked on the same rows. processEvents lets the restyle and repaint happen
    // before the cells are grabbed.
    for (const ThemeColours& t : kThemes) {
        setTheme(w, t.theme);
        QApplication::processEvents();
        for (const Row& r : rows) {
            const int row = rowOf(r.name);
            ASSERT_GE(row, 0) << r.name;
            EXPECT_TRUE(shows(cell(table, row, 6), r.status)) << t.theme << " " << r.name << " status";
            // An invalid expected colour falls back to the theme's text colour. For example,
            // "Running App" in theme 1 is expected in #e0e3e8 in column 0.
            const QColor nameColour = r.nameColour.isValid() ? r.nameColour : t.text;
            EXPECT_TRUE(shows(cell(table, row, 0), nameColour)) << t.theme << " " << r.name << " name";
        }
        // A row without a status colour keeps the sheet's text colour.
        EXPECT_TRUE(shows(cell(table, rowOf("Plain App"), 6), t.text)) << t.theme;
        EXPECT_TRUE(shows(cell(table, rowOf("Plain App"), 0), t.text)) << t.theme;
    }
}

TEST(ThemeColours, HistoryResultsAreGreenAndRed) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    WindowTestAccess::appendHistory(w, QString::fromUtf8("卸载"), "Editor", true, "");
    WindowTestAccess::appendHistory(w, QString::fromUtf8("卸载"), "Viewer", false, QString::fromUtf8("卸载返回失败"));
    for (const ThemeColours& t : kThemes) {
        setTheme(w, t.theme);
        int shown = 0;
        // The hook runs once the dialog is shown. It must reject the dialog so that
        // showHistoryDialog returns and the loop goes on. The lambda captures t by reference,
        // which is why the hook is cleared after each call.
        setDialogShownHook([&](QDialog* dialog) {
            ++shown;
            auto* table = dialog->findChild<QTableWidget*>();
            // Clears the selection and current item so that no cell is painted in selection
            // colours over its result colour.
            table->clearSelection();
            table->setCurrentItem(nullptr);
            QApplication::processEvents();
            // Newest first: the failure on top.
            EXPECT_TRUE(shows(cell(table, 0, 3), QColor(200, 60, 60))) << t.theme;
            EXPECT_TRUE(shows(cell(table, 1, 3), QColor(46, 160, 67))) << t.theme;
            EXPECT_TRUE(shows(cell(table, 1, 2), t.text)) << t.theme << " other cells keep the sheet's colour";
            dialog->reject();
        });
        QMetaObject::invokeMethod(&w, "showHistoryDialog", Qt::DirectConnection);
        setDialogShownHook({});
        // Exactly one dialog per theme: the hook saw the history dialog and nothing else.
        EXPECT_EQ(shown, 1);
    }
}

TEST(ThemeColours, DisabledButtonsAndMenuEntriesLookDisabled) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    // Every kind of button the sheets style, enabled and disabled.
    QDialog dialog(&w);
    auto* layout = new QVBoxLayout(&dialog);
    std::vector<std::pair<QPushButton*, QPushButton*>> pairs;
    // The empty object name falls under the plain QPushButton rules, and each other name matches
    // one of the ID rules, so every button variant in the sheet is covered.
    for (const char* objectName : {"", "uninstallBtn", "scanBtn", "detailsBtn", "refreshBtn"}) {
        // Both buttons of a pair get the same text, so their enabled state is the only difference
        // between them.
        auto* enabled = new QPushButton(langText(32).toString(), &dialog);
        auto* disabled = new QPushButton(langText(32).toString(), &dialog);
        enabled->setObjectName(objectName);
        disabled->setObjectName(objectName);
        disabled->setEnabled(false);
        layout->addWidget(enabled);
        layout->addWidget(disabled);
        pairs.emplace_back(enabled, disabled);
    }
    dialog.show();
    // The View menu's restore-default entry is disabled without a picture.
    QAction* clear = WindowTestAccess::action(w, "clear");
    QAction* desktop = WindowTestAccess::action(w, "desktop");
    // These preconditions give the menu one disabled entry and one enabled entry to compare.
    ASSERT_FALSE(clear->isEnabled());
    ASSERT_TRUE(desktop->isEnabled());
    QMenu* menu = nullptr;
    // Finds the menu that holds the clear action. If several menus hold it, the last one found is
    // used.
    for (QObject* object : clear->associatedObjects())
        if (auto* candidate = qobject_cast<QMenu*>(object)) menu = candidate;
    ASSERT_NE(menu, nullptr);

    for (const ThemeColours& t : kThemes) {
        setTheme(w, t.theme);
        QApplication::processEvents();
        for (const auto& [enabled, disabled] : pairs) {
            const QImage on = enabled->grab().toImage(), off = disabled->grab().toImage();
            // Inside the padding, left of the text: the button's own colour.
            const QColor onFill = on.pixelColor(8, on.height() / 2), offFill = off.pixelColor(8, off.height() / 2);
            const QColor onInk = ink(on, onFill), offInk = ink(off, offFill);
            const std::string which = std::to_string(t.theme) + " #" + enabled->objectName().toStdString();
            // The fills only have to differ a little (more than 10). The text colours must differ
            // clearly (more than 60).
            EXPECT_GT(distance(onFill, offFill), 10) << which << " " << name(onFill) << " " << name(offFill);
            EXPECT_GT(distance(onInk, offInk), 60) << which << " " << name(onInk) << " " << name(offInk);
        }
        // The menu is never opened, so it is polished and sized here. This makes the grab use the
        // current sheet and gives actionGeometry real rectangles.
        menu->ensurePolished();
        menu->adjustSize();
        const QImage entries = menu->grab().toImage();
        // Each entry is cropped by its geometry, and its text is read against the theme's menu
        // background.
        const QColor onInk = ink(entries.copy(menu->actionGeometry(desktop)), t.menu);
        const QColor offInk = ink(entries.copy(menu->actionGeometry(clear)), t.menu);
        // The enabled entry must stay close to the sheet's text colour. This separates it from a
        // merely different grey.
        EXPECT_LT(distance(onInk, t.text), 30) << t.theme << " " << name(onInk);
        EXPECT_GT(distance(onInk, offInk), 60) << t.theme << " " << name(onInk) << " " << name(offInk);
    }
}
