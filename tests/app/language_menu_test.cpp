/*
 * Checks the window's language menu and language combo box against the loaded language table. The
 * menu has one submenu per region with separators between families, and a table without regions
 * gives a flat list. Switching language through either control relabels the table-driven texts and
 * keeps the other control, the global currentLanguage and the stored setting in step. The combo
 * box must fit its widest language name. The fixture starts each test in language 1 and reloads
 * the table afterwards, because the loaded table and currentLanguage are globals shared by every
 * test. allTexts and entryTexts flatten what the window shows into string lists, so whole screens
 * can be compared before and after a switch.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStatusBar>
#include <functional>

#include "app/language_table.h"
#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"

namespace {

// Column indexes into the language table: 0 holds the English texts and names, 1 the language each
// test starts in.
constexpr int kEnglish = 0, kChinese = 1;

class LanguageMenu : public ::testing::Test {
protected:
    // currentLanguage is global, so without this a test would inherit whatever language an earlier
    // test switched to.
    void SetUp() override { currentLanguage = kChinese; }
    void TearDown() override {
        FixtureMachine clean;  // no table beside the executable: the built-in one
        // The reload must come after the clean machine exists, since loadLanguageTable reads the
        // file from the application folder; otherwise the three-language table written by
        // TableWithoutRegionsGivesAFlatMenu would stay loaded for later tests.
        loadLanguageTable();
        currentLanguage = kChinese;
    }
};

// Flattens a single menu level, writing "--" for each separator so expected lists can mark family
// boundaries the same way; an action that opens a submenu contributes only its own text, not the
// submenu's entries.
QStringList entryTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QString("--") : a->text());
    return texts;
}

// Every text of the menu bar (entries of submenus too), the title, the
// buttons, labels, check boxes, placeholders, combo box items and the table header.
QStringList allTexts(UninstallerWindow& w) {
    QStringList texts{w.windowTitle()};
    // std::function lets the lambda call itself for nested submenus; unlike entryTexts, separators
    // add nothing here, and each menu adds its title before its leaf entries.
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        texts << menu->title();
        for (QAction* a : menu->actions()) {
            if (a->menu())
                walk(a->menu());
            else if (!a->isSeparator())
                texts << a->text();
        }
    };
    // Every top-level menu-bar action is taken to own a menu, since walk uses it without a null
    // check.
    for (QAction* top : w.menuBar()->actions()) walk(top->menu());
    for (QPushButton* b : w.findChildren<QPushButton*>()) texts << b->text();
    for (QLabel* l : w.findChildren<QLabel*>()) texts << l->text();
    for (QCheckBox* c : w.findChildren<QCheckBox*>()) texts << c->text();
    for (QLineEdit* e : w.findChildren<QLineEdit*>()) texts << e->placeholderText();
    for (QComboBox* box : w.findChildren<QComboBox*>())
        for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    // Relies on the software table having header items for columns 0 to 6.
    for (int c = 0; c < 7; ++c) texts << w.softwareTable()->horizontalHeaderItem(c)->text();
    return texts;
}

}  // namespace

TEST_F(LanguageMenu, RegionSubmenusWithSeparatorsWhereTheFamilyChanges) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    QMenu* menu = WindowTestAccess::languageMenu(w);
    const QStringList regions = languageRegions();
    // The built-in table has eight regions, and the menu must hold exactly one submenu for each,
    // in languageRegions order.
    ASSERT_EQ(regions.size(), 8);
    const QList<QAction*> submenus = menu->actions();
    ASSERT_EQ(submenus.size(), 8) << "no group of languages without a family";
    int entries = 0;
    for (int r = 0; r < 8; ++r) {
        QMenu* sub = submenus[r]->menu();
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->title(), regionDisplayName(regions[r], kChinese));
        // Expected: the region's languages in index order, a separator between
        // neighbours of different families.
        QStringList expected;
        QString previous;
        // languageFamily returns "<region> <family>"; for example index 0 gives "欧洲 Germanic", so
        // English goes into the 欧洲 submenu under family Germanic, and languages of other regions
        // are skipped.
        for (int i = 0; i < languageCount(); ++i) {
            const QString label = languageFamily(i);
            if (label.section(' ', 0, 0) != regions[r]) continue;
            const QString family = label.section(' ', 1);
            // A separator is expected only between neighbours of different families, never before
            // the first entry, because previous starts empty.
            if (!previous.isEmpty() && family != previous) expected << "--";
            expected << languageDisplayName(i, kChinese);
            previous = family;
        }
        EXPECT_EQ(entryTexts(sub), expected) << regions[r].toStdString();
        // Separators are not languages, so they are subtracted before the count is added to the
        // total.
        entries += static_cast<int>(expected.size() - expected.count("--"));
    }
    // The per-region counts summing to languageCount means each language appears in exactly one
    // submenu.
    EXPECT_EQ(entries, languageCount());
    // Index 0 (English) must head the first region's submenu.
    EXPECT_EQ(entryTexts(submenus[0]->menu()).first(), languageDisplayName(kEnglish, kChinese));
    // The start language's action is checked when the menu is built.
    EXPECT_TRUE(WindowTestAccess::languageAction(w, kChinese)->isChecked());
}

TEST_F(LanguageMenu, TableWithoutRegionsGivesAFlatMenu) {
    AppFixture m;
    QJsonArray langs, row, names;
    for (int i = 0; i < 3; ++i) {
        langs.append(QString("Lang%1").arg(i));
        row.append(QString("t%1").arg(i));
        names.append(QString("name%1").arg(i));
    }
    // Empty families and regions give no grouping at all. There is a single entries row and a
    // single nameTable row, so language 1 has no name row.
    const QJsonObject table{{"languages", langs}, {"families", QJsonArray{}}, {"entries", QJsonArray{row}},
                            {"nameTable", QJsonArray{names}}, {"regions", QJsonObject{}}};
    // The file has to be in place and loadLanguageTable called before buildUi, because the menu is
    // built from the table loaded at that moment.
    const QString dir = m.appPath("lang");
    QDir().mkpath(dir);
    QFile f(dir + "/languages.json");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QJsonDocument(table).toJson());
    f.close();
    loadLanguageTable();
    ASSERT_EQ(languageCount(), 3);

    UninstallerWindow w;
    w.buildUi();
    // No name-table row for the current language: the English names.
    EXPECT_EQ(entryTexts(WindowTestAccess::languageMenu(w)), QStringList({"Lang0", "Lang1", "Lang2"}));
}

TEST_F(LanguageMenu, SwitchRelabelsTableTextsOnlyAndKeepsMenuAndComboInStep) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    // The Chinese screen is captured before any switch, so the full round trip can be compared at
    // the end.
    const QStringList chinese = allTexts(w);
    // Kept to show that region submenu titles are set once at build time and are not relabelled by
    // a switch.
    const QString regionTitle = WindowTestAccess::languageMenu(w)->actions()[0]->menu()->title();

    // One trigger must update the global language, the combo box and the stored setting together.
    WindowTestAccess::languageAction(w, kEnglish)->trigger();
    EXPECT_EQ(currentLanguage, kEnglish);
    EXPECT_EQ(WindowTestAccess::languageCombo(w)->currentIndex(), kEnglish);
    EXPECT_EQ(AppFixture::storedSetting("language").toInt(), kEnglish);
    const QStringList english = allTexts(w);
    // These English strings all come from the table, so every one must appear after the switch.
    for (const char* table : {"Option", "Uninstall selected software", "Scan files", "Look detail", "Self",
                              "Uninstall this program", "About", "Developer", "Show system components",
                              "Export software list", "Copy uninstall command", "Debug information", "Language", "View",
                              "Light theme", "Dark theme", "Refresh", "Batch uninstall", "Batch delete leftovers",
                              "Software name", "Status", "Scan:", "Search software...", "Show only leftover items"})
        EXPECT_TRUE(english.contains(table)) << table;
    // Every language's menu entry and combo box item is named in the new language.
    for (int i = 0; i < languageCount(); ++i) {
        const QString name = languageDisplayName(i, kEnglish);
        EXPECT_EQ(WindowTestAccess::languageAction(w, i)->text(), name) << i;
        EXPECT_EQ(WindowTestAccess::languageCombo(w)->itemText(i), name) << i;
    }
    // These texts are written directly in the code rather than looked up in the table, so they
    // must stay unchanged in both languages.
    for (const char* literal : {"全选", "反选", "清除选择", "扫描所有残留…", "查看操作历史…", "开机自启动",
                                "自定义背景图片…", "背景浓度", "中", "背景模式", "背景模糊", "使用系统桌面壁纸",
                                "恢复默认背景", "显示列", "发行商", "占用排行…"}) {
        EXPECT_TRUE(chinese.contains(QString::fromUtf8(literal))) << literal;
        EXPECT_TRUE(english.contains(QString::fromUtf8(literal))) << literal << " stays as written";
    }
    EXPECT_TRUE(english.first().startsWith("Uninstaller")) << english.first().toStdString();
    EXPECT_EQ(WindowTestAccess::languageMenu(w)->actions()[0]->menu()->title(), regionTitle)
        << "region submenus keep their first titles";
    // The status bar message is also rebuilt in the new language.
    EXPECT_EQ(w.statusBar()->currentMessage().left(6), "Found:");

    // The combo box the other way round.
    WindowTestAccess::languageCombo(w)->setCurrentIndex(kChinese);
    EXPECT_EQ(currentLanguage, kChinese);
    EXPECT_TRUE(WindowTestAccess::languageAction(w, kChinese)->isChecked());
    EXPECT_FALSE(WindowTestAccess::languageAction(w, kEnglish)->isChecked());
    // Switching back restores every text exactly, including the order in which allTexts collects
    // them.
    EXPECT_EQ(allTexts(w), chinese);

    // An index outside the table becomes Simplified Chinese, also when stored.
    QMetaObject::invokeMethod(&w, "setLanguage", Q_ARG(int, 500));
    EXPECT_EQ(currentLanguage, kChinese);
    EXPECT_EQ(AppFixture::storedSetting("language").toInt(), kChinese);
}

// Whichever language names the languages, the language combo box shows the
// longest name whole, in the box and in its popup, in both themes.
TEST_F(LanguageMenu, ComboShowsEveryLanguageNameWhole) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    w.show();
    QComboBox* combo = WindowTestAccess::languageCombo(w);
    for (const int theme : {0, 1}) {
        // DirectConnection applies the theme synchronously, before the layout is measured.
        QMetaObject::invokeMethod(&w, "setTheme", Qt::DirectConnection, Q_ARG(int, theme));
        // The language ends on 1 again, so the box is checked after being relabelled in both
        // directions.
        for (const int language : {kChinese, kEnglish, kChinese}) {
            SCOPED_TRACE(testing::Message() << "theme " << theme << ", language " << language);
            combo->setCurrentIndex(language);
            // Lets the relabelled combo box finish its layout before it is measured.
            QApplication::processEvents();
            const QFontMetrics metrics = combo->fontMetrics();
            int longest = 0;
            auto width = [&](int i) { return metrics.horizontalAdvance(combo->itemText(i)); };
            // Picks the item whose text is widest in the box's font; on a tie the earlier index
            // wins.
            for (int i = 1; i < combo->count(); ++i)
                if (width(i) > width(longest)) longest = i;
            // The box shows its current item in its edit field, less a pixel
            // each side (shown without switching to that language).
            const QSignalBlocker quiet(combo);
            combo->setCurrentIndex(longest);
            QApplication::processEvents();
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.currentText = combo->currentText();
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, combo);
            // The edit field minus one pixel on each side must still hold the whole current text.
            EXPECT_GE(field.width() - 2, metrics.horizontalAdvance(combo->currentText()))
                << combo->currentText().toStdString();
            combo->showPopup();
            QAbstractItemView* list = combo->view();
            // The popup's viewport must be at least as wide as the size hint of the longest item.
            EXPECT_GE(list->viewport()->width(), list->sizeHintForIndex(list->model()->index(longest, 0)).width())
                << "the popup cuts " << combo->currentText().toStdString();
            combo->hidePopup();
            // This runs while signals are still blocked, so it only restores the combo index; the
            // blocker ends with the iteration, so the next iteration's setCurrentIndex does switch
            // the language.
            combo->setCurrentIndex(language);
        }
    }
}
