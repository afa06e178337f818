// The software table's headers, drawn by the window's theme in the languages
// whose labels are long or written right to left, with the sort arrow in the
// section: a label fits its column or ends in "…" within it, is never cut
// off at both ends and never runs under the arrow.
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

// Ink: per column of one section (from its left edge), the top and bottom
// rows where a picture of the header stands out from a reference picture
// (its borders aside), or none.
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

// The ink of what `shot` draws in the section at x, `width` wide, that
// `reference` does not; with no reference, of what stands out from the
// section's ground.
Ink inkOf(const QImage& shot, int x, int width, const QImage* reference = nullptr) {
    Ink ink;
    ink.columns.resize(static_cast<size_t>(width));
    for (int col = 1; col < width - 2; ++col)
        for (int row = 4; row < shot.height() - 4; ++row) {
            const QColor c = shot.pixelColor(x + col, row);
            const QColor r = reference ? reference->pixelColor(x + col, row) : shot.pixelColor(x + 3, 3);
            if (std::max({std::abs(c.red() - r.red()), std::abs(c.green() - r.green()), std::abs(c.blue() - r.blue())}) <
                90)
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

TEST(TableHeader, ALabelFitsOrEndsInAnEllipsisClearOfTheSortArrowInEveryLanguage) {
    AppFixture m;
    UninstallerWindow w;
    w.initAndShow();
    w.resize(1600, 600);
    auto* table = w.findChild<QTableWidget*>();
    QHeaderView* header = table->horizontalHeader();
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
    auto shoot = [&] {
        QApplication::processEvents();
        return header->grab().toImage();
    };
    for (const Language& language : languages) {
        QMetaObject::invokeMethod(&w, "setLanguage", Q_ARG(int, language.index));
        // As high without a label as with it (a script's glyphs may make the
        // header higher), so that the arrow stays where it is.
        header->setMinimumHeight(0);
        header->setFixedHeight(header->sizeHint().height());
        for (int column = 1; column <= 5; ++column) {
            for (const bool sorted : {true, false}) {
                QTableWidgetItem* item = table->horizontalHeaderItem(column);
                const QString label = item->text();
                ASSERT_EQ(label, langText(37 + column).toString()) << language.name;
                header->setSortIndicator(sorted ? column : -1, Qt::AscendingOrder);
                const int fits = header->sectionSizeHint(column);
                int wholeWidth = 0;  // the label's ink in a section wider than it asks for
                std::vector<int> widths = {fits + 150, fits};
                for (int width = 40; width < fits + 40; width += 6) widths.push_back(width);
                for (int width : widths) {
                    header->resizeSection(column, width);
                    // Without the label, then with it: the label's ink is what the second adds.
                    item->setText(QString());
                    const QImage unlabelled = shoot();
                    item->setText(label);
                    const QImage shot = shoot();
                    const int x = header->sectionViewportPosition(column);
                    const Ink arrow = inkOf(unlabelled, x, width);
                    const Ink ink = inkOf(shot, x, width, &unlabelled);
                    const std::string what = std::string(language.name) + " \"" + label.toStdString() + "\" in " +
                                             std::to_string(width) + " px" + (sorted ? " with the sort arrow" : "");
                    ASSERT_EQ(arrow.any(), sorted) << what;
                    // (Too narrow for even the ellipsis beside the arrow, a section shows the arrow alone.)
                    if (width >= (sorted ? 60 : 40)) {
                        EXPECT_TRUE(ink.any()) << what << ": no label";
                    }
                    if (!ink.any()) continue;
                    if (sorted) {
                        EXPECT_TRUE(ink.right < arrow.left - 1 || ink.left > arrow.right + 1)
                            << what << ": the label (" << ink.left << " to " << ink.right << ") runs under the arrow ("
                            << arrow.left << " to " << arrow.right << ")";
                    }
                    if (width == fits + 150) {
                        wholeWidth = ink.width();
                    } else if (width >= fits || std::abs(ink.width() - wholeWidth) <= 1) {
                        // (Placed on another pixel, a glyph's edge may shade one column more or less.)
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
}
