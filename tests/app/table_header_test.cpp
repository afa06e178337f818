// The software table's headers, drawn by the window's theme in the languages
// whose labels are long or written right to left: a label fits its column or
// ends in "…" within it, never cut off at both ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTableWidget>
#include <algorithm>
#include <vector>

#include "app/language_table.h"
#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"

namespace {

// The ink of one section's label: per column of the image (from the
// section's left edge), the top and bottom rows where the label's colour
// stands out from the section's ground (its borders aside), or none.
struct Ink {
    struct Rows {
        int top = -1, bottom = -1;
    };
    std::vector<Rows> columns;
    int left = -1, right = -1;  // the columns with ink, first and last

    bool any() const { return left >= 0; }
    int width() const { return right - left + 1; }
    // How many rows the ink spans in the columns [from, to].
    int height(int from, int to) const {
        int top = 1 << 20, bottom = -1;
        for (int c = std::max(from, 0); c <= std::min<int>(to, static_cast<int>(columns.size()) - 1); ++c)
            if (columns[c].top >= 0) top = std::min(top, columns[c].top), bottom = std::max(bottom, columns[c].bottom);
        return bottom < 0 ? 0 : bottom - top + 1;
    }
};

Ink inkOf(const QImage& header, int x, int width) {
    const QColor ground = header.pixelColor(x + 3, 3);
    Ink ink;
    ink.columns.resize(static_cast<size_t>(width));
    for (int col = 1; col < width - 2; ++col)
        for (int row = 4; row < header.height() - 4; ++row) {
            const QColor c = header.pixelColor(x + col, row);
            if (std::max({std::abs(c.red() - ground.red()), std::abs(c.green() - ground.green()),
                          std::abs(c.blue() - ground.blue())}) < 90)
                continue;
            Ink::Rows& rows = ink.columns[static_cast<size_t>(col)];
            if (rows.top < 0) rows.top = row;
            rows.bottom = row;
            if (ink.left < 0) ink.left = col;
            ink.right = col;
        }
    return ink;
}

}  // namespace

TEST(TableHeader, ALabelFitsOrEndsInAnEllipsisInEveryLanguage) {
    AppFixture m;
    UninstallerWindow w;
    w.initAndShow();
    w.resize(1600, 600);
    auto* table = w.findChild<QTableWidget*>();
    QHeaderView* header = table->horizontalHeader();
    header->setSortIndicator(-1, Qt::AscendingOrder);  // no arrow takes room from a label
    QFont bold = header->font();
    bold.setBold(true);
    // The dots of "…" are only a few pixels high; the letters a cut label
    // ends in are taller.
    const int ellipsis = QFontMetrics(bold).horizontalAdvance(QChar(0x2026));
    struct Language {
        int index;
        const char* name;
        bool rightToLeft;
    } languages[] = {{1, "Chinese", false}, {0, "English", false}, {14, "Arabic", true}, {3, "Japanese", false},
                     {19, "Malay", false}};
    for (const Language& language : languages) {
        QMetaObject::invokeMethod(&w, "setLanguage", Q_ARG(int, language.index));
        for (int column = 1; column <= 5; ++column) {
            const QString label = table->horizontalHeaderItem(column)->text();
            ASSERT_EQ(label, langText(37 + column).toString()) << language.name;
            const int fits = header->sectionSizeHint(column);
            int wholeWidth = 0;  // the label's ink in a section wider than it asks for
            for (int width : {fits + 150, fits, fits * 2 / 3, 40}) {
                header->resizeSection(column, width);
                QApplication::processEvents();
                const QImage shot = header->grab().toImage();
                shot.save(QString("/tmp/sz/hdr-%1-%2-%3.png").arg(language.index).arg(column).arg(width));
                const Ink ink = inkOf(shot, header->sectionViewportPosition(column), width);
                const std::string what = std::string(language.name) + " \"" + label.toStdString() + "\" in " +
                                         std::to_string(width) + " px";
                ASSERT_TRUE(ink.any()) << what << ": nothing drawn";
                if (width == fits + 150) {
                    wholeWidth = ink.width();
                } else if (width >= fits || std::abs(ink.width() - wholeWidth) <= 1) {
                    // (Centred on another pixel, a glyph's edge may shade one column more or less.)
                    EXPECT_NEAR(ink.width(), wholeWidth, 1) << what << ": the label is not whole where it fits";
                } else {
                    // Its last characters (the left ones when written right to
                    // left) are the dots of an ellipsis.
                    const int dots = language.rightToLeft ? ink.height(ink.left, ink.left + ellipsis / 2)
                                                          : ink.height(ink.right - ellipsis / 2, ink.right);
                    EXPECT_LE(dots, 4) << what << ": the label does not end in an ellipsis";
                }
            }
        }
    }
}
