/*
 * Checks the application-wide style sheet, rule by rule, against tables of expected rules. rulesOf
 * splits qApp->styleSheet() into normalised lines, one per rule, and expectedRules builds the same
 * kind of lines from the tables, taking each rule's dark or light declarations. expectSheet then
 * compares the two lists index by index, so the order of rules counts as well as their text. The
 * base and progress sheets are expected in every theme, and the overlay rules are appended only
 * while a background picture is set. The tests also check the theme actions' check marks, the
 * stored setting, and that a stored theme is applied when the window starts.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <algorithm>

#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"

namespace {

// Every rule of the three pairs of sheets, in order: its selector and its
// declarations in the dark and the light sheet (kSame: the light rule reads as
// the dark one). A change of look is one line here.
struct Rule {
    // May be a comma-separated list. Only its runs of blanks are normalised, so the text after
    // each comma must match the sheet exactly.
    const char* selector;
    const char* dark;
    const char* light;
};
// Used only in the light column: the light sheet repeats the dark declarations.
const char* const kSame = nullptr;

// Compared in order against the sheet, so the same rules in a different order fail the test.
const Rule kBaseRules[] = {
    {"QMainWindow", "background-color: #181a1e", "background-color: #ffffff"},
    {"QWidget#centralWidget", "background-color: #181a1e", "background-color: #ffffff"},
    {"QMenuBar",
     "background-color: #202328; padding: 2px; color: #e0e3e8",
     "background-color: #f2f2f2; padding: 2px; color: #1a1a1a"},
    {"QMenuBar::item",
     "padding: 4px 10px; border-radius: 4px; color: #e0e3e8",
     "padding: 4px 10px; border-radius: 4px; color: #1a1a1a"},
    {"QMenuBar::item:selected", "background-color: #353a43", "background-color: #d6d6d6"},
    {"QMenuBar::item:pressed", "background-color: #414752", "background-color: #cccccc"},
    {"QMenu",
     "background-color: #202328; color: #e0e3e8; border: 1px solid #3c424d",
     "background-color: #ffffff; color: #1a1a1a; border: 1px solid #c0c0c0"},
    {"QMenu::item:selected", "background-color: #353a43", "background-color: #e6e6e6"},
    {"QMenu::separator",
     "background-color: #3c424d; height: 1px; margin: 4px 8px",
     "background-color: #c0c0c0; height: 1px; margin: 4px 8px"},
    {"QLabel", "font-size: 13px; color: #c9cdd3", "font-size: 13px; color: #1a1a1a"},
    {"QLineEdit",
     "border: 1px solid #3c424d; border-radius: 6px; padding: 6px 10px; font-size: 13px; "
      "background-color: #202328; color: #e8eaed",
     "border: 1px solid #b0b0b0; border-radius: 6px; padding: 6px 10px; font-size: 13px; "
      "background-color: #ffffff; color: #1a1a1a"},
    {"QLineEdit:focus", "border: 1px solid #5c9ad6", "border: 1px solid #4a90d9"},
    {"QLineEdit::placeholder", "color: #7f8794", kSame},
    {"QPushButton",
     "background-color: #4a90d9; color: #ffffff; border: none; border-radius: 6px; padding: 7px 16px; "
      "font-size: 13px",
     kSame},
    {"QPushButton:hover", "background-color: #5c9fe6", kSame},
    {"QPushButton:pressed", "background-color: #3a7fc7", kSame},
    {"QPushButton#uninstallBtn", "background-color: #d64a3c", kSame},
    {"QPushButton#uninstallBtn:hover", "background-color: #e25b4d", kSame},
    {"QPushButton#uninstallBtn:pressed", "background-color: #b84034", kSame},
    {"QPushButton#scanBtn, QPushButton#detailsBtn, QPushButton#refreshBtn",
     "background-color: #535b66",
     "background-color: #e0e0e0; color: #1a1a1a"},
    {"QPushButton#scanBtn:hover, QPushButton#detailsBtn:hover, QPushButton#refreshBtn:hover",
     "background-color: #616b78",
     "background-color: #d0d0d0"},
    {"QPushButton#scanBtn:pressed, QPushButton#detailsBtn:pressed, QPushButton#refreshBtn:pressed",
     "background-color: #454c56",
     "background-color: #c0c0c0"},
    {"QTableWidget",
     "background-color: #202328; alternate-background-color: #262a31; gridline-color: #323842; "
      "border: 1px solid #3c424d; border-radius: 8px; font-size: 13px; color: #e0e3e8; "
      "selection-background-color: #2f4a66; selection-color: #ffffff",
     "background-color: #ffffff; alternate-background-color: #f5f5f5; gridline-color: #d0d0d0; "
      "border: 1px solid #c0c0c0; border-radius: 8px; font-size: 13px; color: #1a1a1a; "
      "selection-background-color: #bcdffc; selection-color: #1a1a1a"},
    // No colour of its own: each item's status or result colour shows.
    {"QTableWidget::item", "padding: 4px 6px; background-color: transparent", kSame},
    {"QTableWidget::item:hover", "background-color: #2c323b", "background-color: #eef3f8"},
    {"QTableWidget::item:selected",
     "background-color: #2f4a66; color: #ffffff",
     "background-color: #bcdffc; color: #1a1a1a"},
    {"QHeaderView::section",
     "background-color: #2b3038; color: #c9cdd3; padding: 8px 6px; border: none; "
      "border-bottom: 2px solid #4a525e; font-weight: 600",
     "background-color: #e8e8e8; color: #1a1a1a; padding: 8px 6px; border: none; "
      "border-bottom: 2px solid #c0c0c0; font-weight: 600"},
    {"QHeaderView::section:horizontal", "border-right: 1px solid #3c424d", "border-right: 1px solid #c0c0c0"},
    {"QStatusBar", "background-color: #202328; color: #9da3ad", "background-color: #f2f2f2; color: #555555"},
    {"QStatusBar::item", "border: none", kSame},
    {"QDialog", "background-color: #181a1e", "background-color: #ffffff"},
    {"QTextEdit",
     "background-color: #202328; border: 1px solid #3c424d; border-radius: 6px; color: #e0e3e8; "
      "font-size: 12px",
     "background-color: #ffffff; border: 1px solid #c0c0c0; border-radius: 6px; color: #1a1a1a; "
      "font-size: 12px"},
    {"QCheckBox", "color: #c9cdd3", "color: #1a1a1a"},
    {"QScrollBar:vertical",
     "background-color: #202328; width: 12px; border-radius: 6px",
     "background-color: #f2f2f2; width: 12px; border-radius: 6px"},
    {"QScrollBar::handle:vertical",
     "background-color: #3c424d; border-radius: 6px; min-height: 30px",
     "background-color: #c0c0c0; border-radius: 6px; min-height: 30px"},
    {"QScrollBar::handle:vertical:hover", "background-color: #4a525e", "background-color: #a8a8a8"},
    {"QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical", "background: none", kSame},
    {"QScrollBar:horizontal",
     "background-color: #202328; height: 12px; border-radius: 6px",
     "background-color: #f2f2f2; height: 12px; border-radius: 6px"},
    {"QScrollBar::handle:horizontal",
     "background-color: #3c424d; border-radius: 6px; min-width: 30px",
     "background-color: #c0c0c0; border-radius: 6px; min-width: 30px"},
    {"QScrollBar::handle:horizontal:hover", "background-color: #4a525e", "background-color: #a8a8a8"},
    {"QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal", "background: none", kSame},
    {"QComboBox",
     "background-color: #202328; color: #e0e3e8; border: 1px solid #3c424d; border-radius: 6px; "
      "padding: 4px 8px",
     "background-color: #ffffff; color: #1a1a1a; border: 1px solid #b0b0b0; border-radius: 6px; "
      "padding: 4px 8px"},
    {"QComboBox:hover", "border: 1px solid #5c9ad6", "border: 1px solid #4a90d9"},
    {"QComboBox QAbstractItemView",
     "background-color: #202328; color: #e0e3e8; selection-background-color: #353a43; "
      "border: 1px solid #3c424d",
     "background-color: #ffffff; color: #1a1a1a; selection-background-color: #e6e6e6; "
      "border: 1px solid #c0c0c0"},
    {"QMessageBox", "background-color: #202328", "background-color: #ffffff"},
    {"QPushButton:disabled, QPushButton#uninstallBtn:disabled, QPushButton#scanBtn:disabled, "
     "QPushButton#detailsBtn:disabled, QPushButton#refreshBtn:disabled",
     "background-color: #2c3038; color: #6b7280",
     "background-color: #ececec; color: #a0a0a0"},
    {"QMenu::item:disabled", "color: #6b7280", "color: #a0a0a0"},
    {"QWidget#sizeRankChart", "color: #e0e3e8", "color: #1a1a1a"},
    {"QLabel#sizeRankHint", "color: #9da3ad", "color: #5f6670"},
};
// Written without blanks after the colons. ruleLine's normalisation makes "color:#e0e3e8" compare
// equal to "color: #e0e3e8".
const Rule kProgressRules[] = {
    {"QProgressDialog", "background-color:#181a1e; color:#e0e3e8", "background-color:#ffffff; color:#1a1a1a"},
    {"QProgressBar",
     "background-color:#202328; color:#e0e3e8; border:1px solid #3c424d; border-radius:4px; "
      "text-align:center",
     "background-color:#e8e8e8; color:#1a1a1a; border:1px solid #c0c0c0; border-radius:4px; "
      "text-align:center"},
    {"QProgressBar::chunk", "background-color:#4a90e2; border-radius:2px", kSame},
};
// These rules come after the base and progress rules and repeat several of their selectors, so for
// equal selectors their declarations take precedence while a picture is shown.
const Rule kOverlayRules[] = {
    {"QWidget#centralWidget", "background: transparent", kSame},
    {"QTableWidget",
     "background-color: rgba(32,35,40,170); alternate-background-color: rgba(38,42,49,170); "
      "gridline-color: rgba(255,255,255,24)",
     "background-color: rgba(255,255,255,170); alternate-background-color: rgba(244,246,248,170); "
      "gridline-color: rgba(0,0,0,24)"},
    {"QTableWidget::item:hover", "background-color: rgba(74,144,226,90)", "background-color: rgba(74,144,226,80)"},
    {"QTableWidget::item:selected", "background-color: rgba(74,144,226,150); color:#ffffff", kSame},
    {"QHeaderView::section",
     "background-color: rgba(32,35,40,180); color:#e0e3e8; border:none; "
      "border-bottom:2px solid rgba(255,255,255,30)",
     "background-color: rgba(242,242,242,180); color:#1a1a1a; border:none; "
      "border-bottom:2px solid rgba(0,0,0,30)"},
    {"QMenuBar", "background-color: rgba(32,35,40,150)", "background-color: rgba(242,242,242,150)"},
    {"QLineEdit", "background-color: rgba(32,35,40,190)", "background-color: rgba(255,255,255,190)"},
};

// One rule as a line "selector { property: value; ... }", blanks normalised,
// so that a sheet and the tables above compare rule by rule.
QString ruleLine(const QString& selector, const QString& declarations) {
    QStringList normalised;
    // Splits on ';' and skips empty pieces, plus pieces that are only blanks, such as the text
    // after a trailing ';'.
    for (const QString& declaration : declarations.split(';', Qt::SkipEmptyParts)) {
        if (declaration.trimmed().isEmpty()) continue;
        const qsizetype colon = declaration.indexOf(':');
        // The property is trimmed and the value's inner blanks collapsed: " padding:4px   8px "
        // becomes "padding: 4px 8px".
        normalised << declaration.left(colon).trimmed() + ": " + declaration.mid(colon + 1).simplified();
    }
    // For example, ruleLine("QLabel", "font-size: 13px; color: #1a1a1a") gives "QLabel {
    // font-size: 13px; color: #1a1a1a }".
    return selector.simplified() + " { " + normalised.join("; ") + " }";
}

QStringList rulesOf(const QString& sheet) {
    QStringList lines;
    // The selector is the run of non-brace text before '{', and the body is everything up to the
    // next '}'. Blanks between rules end up in the next selector and are simplified away.
    static const QRegularExpression rule("([^{}]+)\\{([^{}]*)\\}");
    for (auto it = rule.globalMatch(sheet); it.hasNext();) {
        const auto match = it.next();
        lines << ruleLine(match.captured(1), match.captured(2));
    }
    return lines;
}

template <std::size_t N>
QStringList expectedRules(const Rule (&rules)[N], int theme) {
    QStringList lines;
    // Theme 1 takes the dark declarations. Any other theme, including 2, takes the light ones, or
    // the dark ones where light is kSame.
    for (const Rule& r : rules) lines << ruleLine(r.selector, theme == 1 || !r.light ? r.dark : r.light);
    return lines;
}

// The application's sheet, rule by rule, against the expected rules.
void expectSheet(const QStringList& expected, const std::string& context) {
    const QStringList actual = rulesOf(qApp->styleSheet());
    // A wrong count is reported once, then the common prefix is compared. A missing or extra rule
    // therefore shows as a shift in every later index.
    EXPECT_EQ(actual.size(), expected.size()) << context;
    for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
        EXPECT_EQ(actual[i].toStdString(), expected[i].toStdString()) << context << ", rule " << i + 1;
}

// The window lives in this thread, so the default connection calls setTheme directly and the sheet
// is in place on return.
void setTheme(UninstallerWindow& w, int t) { QMetaObject::invokeMethod(&w, "setTheme", Q_ARG(int, t)); }

}  // namespace

TEST(Themes, SheetsRulesAndMenuEntriesFollowTheTheme) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    struct Case {
        int theme;
        bool lightChecked, darkChecked;
    } cases[] = {{1, false, true}, {0, true, false}, {2, false, false}};
    for (const Case& c : cases) {
        setTheme(w, c.theme);
        expectSheet(expectedRules(kBaseRules, c.theme) + expectedRules(kProgressRules, c.theme),
                    "theme " + std::to_string(c.theme));
        EXPECT_EQ(WindowTestAccess::action(w, "light")->isChecked(), c.lightChecked) << c.theme;
        EXPECT_EQ(WindowTestAccess::action(w, "dark")->isChecked(), c.darkChecked) << c.theme;
        // The setting is stored on every switch, not only at exit.
        EXPECT_EQ(AppFixture::storedSetting("theme").toInt(), c.theme);
    }
}

TEST(Themes, OverlayOnlyWhileAPictureIsShown) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    // Any non-null pixmap will do; the red fill plays no part in what is checked.
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::red);
    WindowTestAccess::setBackground(w, QPixmap::fromImage(picture));
    for (int theme : {0, 1}) {
        setTheme(w, theme);
        expectSheet(expectedRules(kBaseRules, theme) + expectedRules(kProgressRules, theme) +
                        expectedRules(kOverlayRules, theme),
                    "picture, theme " + std::to_string(theme));
    }
    // A null pixmap removes the picture. The sheet is checked after a fresh setTheme call, so this
    // expects the rebuilt sheet to drop the overlay rules.
    WindowTestAccess::setBackground(w, QPixmap());
    setTheme(w, 1);
    expectSheet(expectedRules(kBaseRules, 1) + expectedRules(kProgressRules, 1), "picture removed");
}

TEST(Themes, StoredThemeIsAppliedAtStart) {
    AppFixture m;
    // Stored before the window exists, so initAndShow has to read it at start.
    AppFixture::storeSetting("theme", 1);
    UninstallerWindow w;
    w.initAndShow();
    expectSheet(expectedRules(kBaseRules, 1) + expectedRules(kProgressRules, 1), "stored dark theme");
    // The stored theme also sets the check marks, not only the sheet.
    EXPECT_TRUE(WindowTestAccess::action(w, "dark")->isChecked());
    EXPECT_FALSE(WindowTestAccess::action(w, "light")->isChecked());
}
