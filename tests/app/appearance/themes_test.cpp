#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>

#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"

namespace {

// The selectors of a style sheet, in the order of its rules.
QStringList selectors(const QString& sheet) {
    QStringList list;
    static const QRegularExpression rule("([^{}]+)\\{[^{}]*\\}");
    for (auto it = rule.globalMatch(sheet); it.hasNext();) list << it.next().captured(1).simplified();
    return list;
}

// The declarations of the rule at index, with blanks removed.
QString declarationsAt(const QString& sheet, int index) {
    static const QRegularExpression rule("[^{}]+\\{([^{}]*)\\}");
    auto it = rule.globalMatch(sheet);
    for (int i = 0; i < index && it.hasNext(); ++i) it.next();
    return it.hasNext() ? it.next().captured(1).remove(' ') : QString();
}

const QStringList kBaseSelectors = {
    "QMainWindow", "QWidget#centralWidget", "QMenuBar", "QMenuBar::item", "QMenuBar::item:selected",
    "QMenuBar::item:pressed", "QMenu", "QMenu::item:selected", "QMenu::separator", "QLabel", "QLineEdit",
    "QLineEdit:focus", "QLineEdit::placeholder", "QPushButton", "QPushButton:hover", "QPushButton:pressed",
    "QPushButton#uninstallBtn", "QPushButton#uninstallBtn:hover", "QPushButton#uninstallBtn:pressed",
    "QPushButton#scanBtn, QPushButton#detailsBtn, QPushButton#refreshBtn",
    "QPushButton#scanBtn:hover, QPushButton#detailsBtn:hover, QPushButton#refreshBtn:hover",
    "QPushButton#scanBtn:pressed, QPushButton#detailsBtn:pressed, QPushButton#refreshBtn:pressed", "QTableWidget",
    "QTableWidget::item", "QTableWidget::item:hover", "QTableWidget::item:selected", "QHeaderView::section",
    "QHeaderView::section:horizontal", "QStatusBar", "QStatusBar::item", "QDialog", "QTextEdit", "QCheckBox",
    "QScrollBar:vertical", "QScrollBar::handle:vertical", "QScrollBar::handle:vertical:hover",
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical", "QScrollBar:horizontal",
    "QScrollBar::handle:horizontal", "QScrollBar::handle:horizontal:hover",
    "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal", "QComboBox", "QComboBox:hover",
    "QComboBox QAbstractItemView", "QMessageBox",
    "QPushButton:disabled, QPushButton#uninstallBtn:disabled, QPushButton#scanBtn:disabled, "
    "QPushButton#detailsBtn:disabled, QPushButton#refreshBtn:disabled",
    "QMenu::item:disabled"};
const QStringList kProgressSelectors = {"QProgressDialog", "QProgressBar", "QProgressBar::chunk"};
const QStringList kOverlaySelectors = {"QWidget#centralWidget", "QTableWidget", "QTableWidget::item:hover",
                                       "QTableWidget::item:selected", "QHeaderView::section", "QMenuBar",
                                       "QLineEdit"};

void setTheme(UninstallerWindow& w, int t) { QMetaObject::invokeMethod(&w, "setTheme", Q_ARG(int, t)); }

}  // namespace

TEST(Themes, SheetsRulesAndMenuEntriesFollowTheTheme) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    struct Case {
        int theme;
        bool lightChecked, darkChecked;
        const char* mainWindow;   // rule 1
        const char* scanButtons;  // rule 20
        const char* progressDialog;
    } cases[] = {
        {1, false, true, "background-color:#181a1e;", "background-color:#535b66;", "background-color:#181a1e;color:#e0e3e8"},
        {0, true, false, "background-color:#ffffff;", "background-color:#e0e0e0;color:#1a1a1a;",
         "background-color:#ffffff;color:#1a1a1a"},
        {2, false, false, "background-color:#ffffff;", "background-color:#e0e0e0;color:#1a1a1a;",
         "background-color:#ffffff;color:#1a1a1a"},
    };
    for (const Case& c : cases) {
        setTheme(w, c.theme);
        const QString sheet = qApp->styleSheet();
        EXPECT_EQ(selectors(sheet), kBaseSelectors + kProgressSelectors) << c.theme;
        EXPECT_EQ(declarationsAt(sheet, 0), c.mainWindow) << c.theme;
        EXPECT_EQ(declarationsAt(sheet, 19), c.scanButtons) << c.theme;
        EXPECT_TRUE(declarationsAt(sheet, 47).startsWith(c.progressDialog)) << c.theme;
        EXPECT_EQ(WindowTestAccess::action(w, "light")->isChecked(), c.lightChecked) << c.theme;
        EXPECT_EQ(WindowTestAccess::action(w, "dark")->isChecked(), c.darkChecked) << c.theme;
        EXPECT_EQ(AppFixture::storedSetting("theme").toInt(), c.theme);
    }
}

TEST(Themes, OverlayOnlyWhileAPictureIsShown) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::red);
    WindowTestAccess::setBackground(w, QPixmap::fromImage(picture));
    for (int theme : {0, 1}) {
        setTheme(w, theme);
        const QString sheet = qApp->styleSheet();
        EXPECT_EQ(selectors(sheet), kBaseSelectors + kProgressSelectors + kOverlaySelectors);
        EXPECT_EQ(declarationsAt(sheet, 51), theme == 1 ? "background-color:rgba(32,35,40,170);alternate-background-"
                                                          "color:rgba(38,42,49,170);gridline-color:rgba(255,255,255,24);"
                                                        : "background-color:rgba(255,255,255,170);alternate-background-"
                                                          "color:rgba(244,246,248,170);gridline-color:rgba(0,0,0,24);");
    }
    WindowTestAccess::setBackground(w, QPixmap());
    setTheme(w, 1);
    EXPECT_EQ(selectors(qApp->styleSheet()), kBaseSelectors + kProgressSelectors);
}

TEST(Themes, StoredThemeIsAppliedAtStart) {
    AppFixture m;
    AppFixture::storeSetting("theme", 1);
    UninstallerWindow w;
    w.initAndShow();
    EXPECT_EQ(declarationsAt(qApp->styleSheet(), 0), "background-color:#181a1e;");
    EXPECT_TRUE(WindowTestAccess::action(w, "dark")->isChecked());
    EXPECT_FALSE(WindowTestAccess::action(w, "light")->isChecked());
}
