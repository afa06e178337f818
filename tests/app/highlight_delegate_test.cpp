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

// Marks on plain and alternate rows, selected or not, in both themes, without
// and with a light or a dark background picture behind the translucent
// table: as the window shows them, a marked character reads on its mark, and
// on a row not selected the mark is a tint of the row's ground (a light row
// gets no dark block).
TEST(HighlightDelegate, MarksReadOnEveryRowOverABackgroundPicture) {
    AppFixture m;
    std::vector<SoftwareInfo> list(4);
    for (size_t i = 0; i < list.size(); ++i) {
        list[i].displayName = "Tape Recorder " + std::to_string(i + 1);
        list[i].publisher = "Nobody";
    }
    UninstallerWindow w;
    w.buildUi();
    WindowTestAccess::showList(w, list);
    w.resize(900, 420);
    w.show();
    QTableWidget* table = w.softwareTable();
    ASSERT_TRUE(table->alternatingRowColors());
    auto* search = w.findChild<QLineEdit*>();
    // Rows 0 and 1 as they are, rows 2 and 3 selected: each kind of row once
    // plain (even) and once alternate (odd).
    for (int row : {2, 3})
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);

    const struct Picture {
        const char* name;
        QColor colour;
    } pictures[] = {{"no picture", QColor()}, {"light picture", QColor(236, 228, 210)},
                    {"dark picture", QColor(24, 30, 44)}};
    for (const Picture& picture : pictures) {
        QPixmap pixmap;
        if (picture.colour.isValid()) {
            pixmap = QPixmap(320, 200);
            pixmap.fill(picture.colour);
        }
        WindowTestAccess::setBackground(w, pixmap);
        for (const int theme : {0, 1}) {
            QMetaObject::invokeMethod(&w, "setTheme", Qt::DirectConnection, Q_ARG(int, theme));
            search->clear();
            QCoreApplication::processEvents();
            const QImage plain = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
            search->setText("e");
            QCoreApplication::processEvents();
            const QImage marked = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(plain.size(), marked.size());
            for (int row = 0; row < 4; ++row) {
                SCOPED_TRACE(testing::Message() << picture.name << ", theme " << theme << ", row " << row
                                                << (row % 2 ? " (alternate)" : " (plain)") << (row >= 2 ? ", selected" : ""));
                QRect cell = table->visualRect(table->model()->index(row, 0));
                cell.moveTopLeft(table->viewport()->mapTo(&w, cell.topLeft()));
                // The row's ground (right of the short name) and the ink that
                // stands out most from it: the row's own text colour.
                const QColor ground = plain.pixelColor(cell.right() - 3, cell.center().y());
                QColor text = ground;
                QMap<QRgb, int> markColours;
                for (int y = cell.top() + 1; y < cell.bottom(); ++y)
                    for (int x = cell.left() + 1; x < cell.right(); ++x) {
                        const QColor before = plain.pixelColor(x, y);
                        if (contrastRatio(before, ground) > contrastRatio(text, ground)) text = before;
                        if (before.rgb() != marked.pixel(x, y)) ++markColours[marked.pixel(x, y)];
                    }
                ASSERT_GT(markColours.size(), 3) << "nothing was marked";
                const QColor fill(std::max_element(markColours.keyValueBegin(), markColours.keyValueEnd(),
                                                   [](auto a, auto b) { return a.second < b.second; })
                                      ->first);
                double marking = 1;
                for (auto it = markColours.keyBegin(); it != markColours.keyEnd(); ++it)
                    marking = std::max(marking, contrastRatio(QColor(*it), fill));
                const std::string colours = "mark " + fill.name().toStdString() + " on " + ground.name().toStdString() +
                                            " with text " + text.name().toStdString();
                EXPECT_GE(marking, kReadableContrast) << colours;
                if (row < 2) {
                    EXPECT_LT(contrastRatio(fill, ground), contrastRatio(fill, text)) << colours << ": not a tint of its row";
                }
            }
        }
    }
}
