// Paths in the table: one line each, cut only at separators where the column
// is narrow (the drive and the last folder kept), the whole path as tool tip.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QTableWidget>
#include <cmath>

#include "app/elided_path.h"
#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"

namespace {

const QString kEllipsis(QChar(0x2026));

bool isSeparator(QChar c) { return c == u'\\' || c == u'/'; }

// Whether shown is path cut the way a reader still finds it: whole; or with
// "…" standing for whole folders (the cut falls at separators on both sides);
// or with "…" inside the last folder's name; or nothing at all (not even "…"
// fits).
bool cutAtSeparators(const QString& shown, const QString& path) {
    if (shown == path || shown.isEmpty()) return true;
    const qsizetype at = shown.indexOf(kEllipsis);
    if (at < 0 || shown.indexOf(kEllipsis, at + 1) >= 0) return false;
    const QString left = shown.left(at), right = shown.mid(at + 1);
    if (!path.endsWith(right)) return false;
    const qsizetype to = path.size() - right.size();  // where the text after "…" begins
    // Whole folders left out.
    if (path.startsWith(left) && left.size() <= to && (left.isEmpty() || isSeparator(left.back())) &&
        (right.isEmpty() || isSeparator(right.front())))
        return true;
    // A cut inside the last folder's name.
    qsizetype nameEnd = path.size();
    while (nameEnd > 0 && isSeparator(path[nameEnd - 1])) --nameEnd;
    qsizetype nameStart = nameEnd;
    while (nameStart > 0 && !isSeparator(path[nameStart - 1])) --nameStart;
    return path.mid(nameStart).startsWith(left) && nameStart + left.size() <= to && to <= nameEnd;
}

}  // namespace

TEST(ElidedPath, TheDriveAndTheLastFolderStayAroundTheCut) {
    const QFont font = QApplication::font();
    auto width = [&](const QString& text) { return static_cast<int>(std::ceil(itemTextWidth(text, font))); };
    const QString code = "C:\\Users\\User\\AppData\\Local\\Programs\\Microsoft VS Code";
    const QString studio = "C:\\Program Files (x86)\\Some Name Studio 2024\\";
    struct Case {
        QString path;
        int width;
        QString shown;
    } cases[] = {
        {code, width(code), code},
        {code, width("C:\\Users\\…\\Programs\\Microsoft VS Code"), "C:\\Users\\…\\Programs\\Microsoft VS Code"},
        {code, width("C:\\Users\\…\\Programs\\Microsoft VS Code") - 1, "C:\\Users\\User\\…\\Microsoft VS Code"},
        {code, width("C:\\…\\Microsoft VS Code"), "C:\\…\\Microsoft VS Code"},
        // Too narrow for the drive beside the last folder: the folder stays whole.
        {code, width("C:\\…\\Microsoft VS Code") - 1, "…\\Microsoft VS Code"},
        // Too narrow for the last folder: its name is cut in its middle.
        {code, width("Microso…S Code"), "Microso…S Code"},
        {studio, width(studio), studio},
        {studio, width(studio) - 1, "C:\\…\\Some Name Studio 2024\\"},
        {studio, width("Some N…o 2024\\"), "Some N…o 2024\\"},
        {"C:\\Program Files (x86)\\FileZilla FTP Client\\", width("C:\\…\\FileZilla FTP Client\\") + 3,
         "C:\\…\\FileZilla FTP Client\\"},
        {"\\\\server\\share\\apps\\tools\\bin", width("\\\\server\\share\\…\\bin"), "\\\\server\\share\\…\\bin"},
        {"D:/Games/Library/Steam/steamapps", width("D:/Games/…/steamapps"), "D:/Games/…/steamapps"},
        // A text without folders is cut in its middle.
        {"A text without a single folder in it", width("A text w…r in it"), "A text w…r in it"},
    };
    for (const Case& c : cases) {
        const QString shown = elidedPath(c.path, font, c.width);
        EXPECT_EQ(shown.toStdString(), c.shown.toStdString()) << c.path.toStdString() << " in " << c.width << " px";
        EXPECT_LE(itemTextWidth(shown, font), c.width) << shown.toStdString();
    }
    // In every width, the cut falls at separators or inside the last name,
    // and the text fits.
    for (int w = 1; w <= width(code) + 2; ++w) {
        const QString shown = elidedPath(code, font, w);
        EXPECT_TRUE(cutAtSeparators(shown, code)) << shown.toStdString() << " in " << w << " px";
        EXPECT_LE(itemTextWidth(shown, font), w) << shown.toStdString();
    }
}

// The install folder's cell, drawn by the window in each language at every
// column width (the one the window chooses by itself among them), shows the
// path cut only at separators: the same image as the cut text in a column
// wide enough for it, so the view cut nothing more. Its tool tip holds the
// whole path.
TEST(PathDelegate, APathCellIsCutOnlyAtSeparatorsAtEveryWidth) {
    AppFixture m;
    UninstallerWindow w;
    w.initAndShow();
    auto* table = w.findChild<QTableWidget*>();
    struct Language {
        int index;
        const char* name;
        QString path;
    } languages[] = {
        {0, "English", "C:\\Program Files (x86)\\Some Name Studio 2024\\"},
        {1, "Chinese", QString::fromUtf8("C:\\Users\\用户\\AppData\\Local\\Programs\\腾讯\\微信输入法\\")},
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
        EXPECT_FALSE(item->toolTip().isEmpty()) << language.name;

        const QModelIndex cell = table->model()->index(0, 5);
        auto shot = [&] {
            table->viewport()->update();
            QApplication::processEvents();
            return table->viewport()->grab(table->visualRect(cell)).toImage();
        };
        table->setCurrentCell(-1, -1);
        table->clearSelection();
        QStyleOptionViewItem option;
        option.initFrom(table->viewport());
        option.font = item->font().resolve(table->font());
        option.features = QStyleOptionViewItem::HasDisplay;
        option.text = item->text();
        const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
        const int whole = static_cast<int>(std::ceil(itemTextWidth(language.path, option.font)));
        int cutInside = 0;
        QHash<QString, QImage> wide;  // each cut text drawn in a column wide enough for it
        for (int width = 40; width <= whole + 20; ++width) {
            table->horizontalHeader()->resizeSection(5, width);
            const QImage drawn = shot();
            // The room the style gives the text of this cell.
            option.rect = table->visualRect(cell);
            const int room =
                table->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, table).width() - 2 * margin;
            const QString cut = elidedPath(language.path, option.font, room);
            const std::string what = std::string(language.name) + " in " + std::to_string(width) + " px: " +
                                     cut.toStdString();
            EXPECT_TRUE(cutAtSeparators(cut, language.path)) << what;
            if (cut.contains(kEllipsis) && !cut.contains(kEllipsis + "\\")) ++cutInside;
            if (!wide.contains(cut)) {
                item->setText(cut);
                table->horizontalHeader()->resizeSection(5, whole + 400);
                wide.insert(cut, shot());
                item->setText(language.path);
            }
            if (drawn != wide[cut].copy(0, 0, drawn.width(), drawn.height())) {
                ADD_FAILURE() << what << " is not what the cell shows";
                break;
            }
        }
        EXPECT_GT(cutInside, 0) << language.name << ": the narrowest columns cut the last folder's name";
    }
}
