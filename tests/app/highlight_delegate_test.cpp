// The search highlight is painted exactly over the characters it marks, only
// over those the cell shows, and reads in both themes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QPainter>
#include <QTableWidget>
#include <algorithm>

#include "app/appearance/contrast.h"
#include "app/highlight_delegate.h"
#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"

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

// A name far too long for its column, searched for one letter that fills the
// part cut off, in both themes, on a row selected or not: no mark lands
// outside the cell or on and past the ellipsis, and a marked character reads
// on its mark.
TEST(HighlightDelegate, MarksStayOnTheShownTextAndReadInBothThemes) {
    AppFixture m;
    SoftwareInfo sw;
    sw.displayName = "Tape Recorder Deluxe Edition, every extra free theme here: " + std::string(80, 'e');
    sw.displayVersion = "10.0";
    sw.installDate = "20240101";
    sw.publisher = "Nobody";
    UninstallerWindow w;
    w.buildUi();
    WindowTestAccess::showList(w, {sw});
    w.resize(1000, 400);
    w.show();
    QTableWidget* table = w.softwareTable();
    table->setColumnWidth(0, 240);
    auto* search = w.findChild<QLineEdit*>();

    for (const int theme : {0, 1}) {
        QMetaObject::invokeMethod(&w, "setTheme", Qt::DirectConnection, Q_ARG(int, theme));
        for (const bool selected : {false, true}) {
            SCOPED_TRACE(testing::Message() << "theme " << theme << (selected ? ", selected" : ""));
            if (selected)
                table->selectRow(0);
            else
                table->clearSelection();
            search->clear();
            const QImage plain = renderRow(*table);
            search->setText("e");
            const QImage marked = renderRow(*table);
            ASSERT_EQ(plain.size(), marked.size());

            const QRect cell = table->visualRect(table->model()->index(0, 0));
            const QColor ground = plain.pixelColor(cell.right() - 1, cell.top() + 2);
            // The ellipsis is the rightmost thing the cell draws.
            int inkRight = -1;
            for (int x = cell.left(); x <= cell.right(); ++x)
                for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
                    if (contrastRatio(plain.pixelColor(x, y), ground) > 2) inkRight = x;
            ASSERT_GT(inkRight, cell.center().x()) << "the name is not cut";
            const int ellipsisLeft = inkRight - QFontMetrics(table->font()).horizontalAdvance(QChar(0x2026)) + 2;

            int changed = 0, misplaced = 0;
            QMap<QRgb, int> markColours;
            for (int y = 0; y < plain.height(); ++y)
                for (int x = 0; x < plain.width(); ++x) {
                    if (plain.pixel(x, y) == marked.pixel(x, y)) continue;
                    ++changed;
                    if (!cell.contains(x, y) || x >= ellipsisLeft)
                        ++misplaced;
                    else
                        ++markColours[marked.pixel(x, y)];
                }
            EXPECT_GT(changed, 100) << "nothing was marked";
            EXPECT_EQ(misplaced, 0) << "marks outside the cell's shown text";

            // The mark is its most frequent colour; its characters, the pixel
            // that stands out most from it.
            const QRgb fill = std::max_element(markColours.keyValueBegin(), markColours.keyValueEnd(),
                                               [](auto a, auto b) { return a.second < b.second; })
                                  ->first;
            double text = 1;
            for (auto it = markColours.keyBegin(); it != markColours.keyEnd(); ++it)
                text = std::max(text, contrastRatio(QColor(*it), QColor(fill)));
            EXPECT_GE(text, kReadableContrast) << "mark " << QColor(fill).name().toStdString();
        }
    }
}
