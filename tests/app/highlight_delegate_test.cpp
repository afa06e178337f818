// The search highlight is painted exactly over the characters it marks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>

#include "app/highlight_delegate.h"

namespace {

// Dark enough to be a glyph's ink, whether black or the highlight's brown;
// the translucent yellow fill is not.
bool ink(QRgb p) { return 255 - std::min({qRed(p), qGreen(p), qBlue(p)}) > 150; }

bool yellowFill(QRgb p) { return qRed(p) > 230 && qGreen(p) > 210 && qBlue(p) < 200; }

QImage renderRow(QTableWidget& table) {
    table.viewport()->update();
    QCoreApplication::processEvents();
    return table.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(HighlightDelegate, MatchIsPaintedOverTheDrawnCharacters) {
    QTableWidget table(1, 1);
    table.resize(420, 90);
    table.horizontalHeader()->hide();
    table.verticalHeader()->hide();
    table.setColumnWidth(0, 400);
    table.setRowHeight(0, 60);
    auto* delegate = new HighlightDelegate(&table);
    table.setItemDelegateForColumn(0, delegate);
    auto* item = new QTableWidgetItem("xx  Mi yy Mi");
    // An icon and a font of the item's own, as the window's rows have: the
    // highlight must follow them, not the painter's defaults.
    QPixmap icon(24, 24);
    icon.fill(Qt::white);
    item->setIcon(QIcon(icon));
    QFont font = table.font();
    font.setPointSize(22);
    font.setBold(true);
    item->setFont(font);
    table.setItem(0, 0, item);
    table.show();

    const QImage plain = renderRow(table);
    delegate->setKeywords({"mi"});
    const QImage marked = renderRow(table);
    ASSERT_EQ(plain.size(), marked.size());

    // Each pixel of the highlight's brown glyphs must fall on the ink of a
    // glyph the row itself drew: a highlight beside the characters (or in
    // another font) paints brown over the background and leaves a doubled glyph.
    int inkPlain = 0, brown = 0, brownOnInk = 0, filled = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QRgb m = marked.pixel(x, y);
            const bool a = ink(plain.pixel(x, y));
            inkPlain += a;
            if (qRed(m) - qBlue(m) > 100 && qRed(m) > 120 && qGreen(m) < 150) {
                ++brown;
                brownOnInk += a;
            }
            filled += yellowFill(m);
        }
    }
    ASSERT_GT(inkPlain, 200) << "the row was not drawn";
    EXPECT_GT(filled, 100) << "nothing was highlighted";
    ASSERT_GT(brown, 100) << "no highlighted characters";
    EXPECT_GT(brownOnInk, brown * 85 / 100) << "highlight drawn beside the characters";
}
