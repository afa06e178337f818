// Paths in the table: one line each, cut in the middle where the column is
// narrow (the drive and the last folder kept), the whole path as tool tip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTableWidget>
#include <QTextDocument>

#include "app/elided_path.h"
#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"

namespace {

const QString kEllipsis(QChar(0x2026));

}  // namespace

TEST(ElidedPath, TheDriveAndTheLastFolderStayAroundTheCut) {
    const QFontMetrics metrics(QApplication::font());
    auto width = [&](const QString& text) { return metrics.horizontalAdvance(text); };
    const QString code = "C:\\Users\\User\\AppData\\Local\\Programs\\Microsoft VS Code";
    struct Case {
        QString path;
        int width;
        QString shown;
    } cases[] = {
        {code, width(code), code},
        {code, width("C:\\Users\\…\\Programs\\Microsoft VS Code"), "C:\\Users\\…\\Programs\\Microsoft VS Code"},
        {code, width("C:\\Users\\…\\Programs\\Microsoft VS Code") - 1, "C:\\Users\\User\\…\\Microsoft VS Code"},
        {code, width("C:\\…\\Microsoft VS Code"), "C:\\…\\Microsoft VS Code"},
        {"C:\\Program Files (x86)\\FileZilla FTP Client\\", width("C:\\…\\FileZilla FTP Client\\") + 3,
         "C:\\…\\FileZilla FTP Client\\"},
        {"\\\\server\\share\\apps\\tools\\bin", width("\\\\server\\share\\…\\bin"), "\\\\server\\share\\…\\bin"},
        {"D:/Games/Library/Steam/steamapps", width("D:/Games/…/steamapps"), "D:/Games/…/steamapps"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(elidedPath(c.path, metrics, c.width).toStdString(), c.shown.toStdString()) << c.path.toStdString();
    // Where not even the drive, "…" and the last folder fit, or the text has
    // no folders, it is cut in its middle; it never overflows.
    for (const QString& text : {code, QString("A text without a single folder in it")}) {
        const QString shown = elidedPath(text, metrics, 60);
        EXPECT_TRUE(shown.contains(kEllipsis)) << shown.toStdString();
        EXPECT_LE(width(shown), 60) << shown.toStdString();
    }
}

// The install folder's cell, drawn by the window in each language, shows
// what elidedPath makes of a path in that language's script: the same image
// as the cut text in a column wide enough for it. Its tool tip is the whole
// path, as plain text.
TEST(PathDelegate, APathCellShowsItsCutPathOnOneLineAndTheWholeAsToolTip) {
    AppFixture m;
    UninstallerWindow w;
    w.initAndShow();
    auto* table = w.findChild<QTableWidget*>();
    struct Language {
        int index;
        const char* name;
        QString path;
    } languages[] = {
        {1, "Chinese", QString::fromUtf8("C:\\Users\\用户\\AppData\\Local\\Programs\\腾讯\\微信输入法")},
        {0, "English", "C:\\Users\\User\\AppData\\Local\\Programs\\Microsoft VS Code\\"},
        {14, "Arabic", QString::fromUtf8("C:\\برامج\\الأدوات المكتبية\\المحرر العربي")},
        {3, "Japanese", QString::fromUtf8("C:\\Program Files\\ジャストシステム\\一太郎\\プログラム")},
        // Text from the registry that looks like markup is shown as it is.
        {0, "English", "C:\\Apps\\<b>Bold</b> &amp; Co\\tool"},
    };
    for (const Language& language : languages) {
        QMetaObject::invokeMethod(&w, "setLanguage", Q_ARG(int, language.index));
        SoftwareInfo sw;
        sw.displayName = "Tool";
        sw.installLocation = language.path.toStdString();
        WindowTestAccess::showList(w, {sw});
        QTableWidgetItem* item = table->item(0, 5);
        ASSERT_NE(item, nullptr);
        QTextDocument tip;
        tip.setHtml(item->toolTip());
        EXPECT_EQ(tip.toPlainText().toStdString(), language.path.toStdString()) << language.name;

        const QModelIndex cell = table->model()->index(0, 5);
        auto shot = [&] {
            table->viewport()->update();
            QApplication::processEvents();
            return table->viewport()->grab(table->visualRect(cell)).toImage();
        };
        QStyleOptionViewItem option;
        option.initFrom(table->viewport());
        for (int width : {400, 200, 130}) {
            table->horizontalHeader()->resizeSection(5, width);
            table->setCurrentCell(-1, -1);
            table->clearSelection();
            const QImage drawn = shot();
            // The room the style gives the text of this cell.
            option.rect = table->visualRect(cell);
            option.font = item->font().resolve(table->font());
            option.features = QStyleOptionViewItem::HasDisplay;
            option.text = item->text();
            const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
            const int room =
                table->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, table).width() - 2 * margin;
            const QString cut = elidedPath(language.path, QFontMetrics(option.font), room);
            if (width == 130) {
                EXPECT_TRUE(cut.contains(kEllipsis)) << language.name << ": " << cut.toStdString();
            }
            item->setText(cut);
            table->horizontalHeader()->resizeSection(5, 2000);
            const QImage expected = shot().copy(0, 0, drawn.width(), drawn.height());
            EXPECT_EQ(drawn, expected) << language.name << " in " << width << " px: " << cut.toStdString();
            item->setText(language.path);
        }
    }
}
