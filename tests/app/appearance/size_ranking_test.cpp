#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include "app/appearance/contrast.h"
#include "app/appearance/size_rank_widget.h"
#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"

namespace {

SoftwareInfo record(const std::string& name, long double bytes) {
    SoftwareInfo sw;
    sw.displayName = name;
    sw.size = ByteSize(bytes);
    return sw;
}

void moveMouse(QWidget* widget, int y) {
    QMouseEvent move(QEvent::MouseMove, QPointF(300, y), widget->mapToGlobal(QPointF(300, y)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

void press(QWidget* widget, Qt::MouseButton button) {
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(300, 300), widget->mapToGlobal(QPointF(300, 300)), button,
                      button, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

QImage render(QWidget* widget) {
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    widget->render(&image);
    return image;
}

// The chart has no meta-object of its own, so findChild cannot tell it apart.
SizeRankWidget* chartOf(QDialog* dialog) {
    for (QWidget* child : dialog->findChildren<QWidget*>())
        if (auto* chart = dynamic_cast<SizeRankWidget*>(child)) return chart;
    return nullptr;
}

const QColor kBar(60, 138, 224), kHoveredBar(74, 144, 226);

// Runs the window's ranking dialog and hands it to inspect while it is open.
void withRankingDialog(UninstallerWindow& w, const std::function<void(QDialog*)>& inspect) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seen = true;
        inspect(dialog);
        if (dialog->isVisible()) dialog->reject();
    });
    QMetaObject::invokeMethod(&w, "showSizeRanking");
    EXPECT_TRUE(seen);
}

// How far the most distinct pixel of the area (a glyph's core) stands from the
// ground: 1 when nothing is drawn there.
double inkContrast(const QImage& image, const QRect& area, QColor ground) {
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrastRatio(image.pixelColor(x, y), ground));
    return best;
}

}  // namespace

TEST(SizeRankWidget, BarsScaleToTheLargestAndFollowTheMouse) {
    QList<SizeRankEntry> entries{{"Large", 1000, "1000 B", nullptr}, {"Half", 500, "500 B", nullptr},
                                 {"Tiny", 1, "1 B", nullptr}};
    SoftwareInfo target;
    entries[1].software = &target;
    SoftwareInfo* clicked = nullptr;
    int clicks = 0;
    SizeRankWidget widget(entries, [&](SoftwareInfo* sw) { clicked = sw, ++clicks; }, nullptr);
    EXPECT_EQ(widget.minimumSize(), QSize(560, 26 * 3 + 40));
    widget.resize(600, 130);  // bar area 320

    const auto barCentre = [](int row) { return 26 * row + 10 + 5 + 7; };
    QImage image = render(&widget);
    EXPECT_EQ(image.pixelColor(190 + 320 - 4, barCentre(0)), kBar) << "the largest spans the bar area";
    EXPECT_NE(image.pixelColor(190 + 320 + 2, barCentre(0)), kBar);
    EXPECT_EQ(image.pixelColor(190 + 160 - 4, barCentre(1)), kBar) << "half the size, half the area";
    EXPECT_NE(image.pixelColor(190 + 160 + 2, barCentre(1)), kBar);
    EXPECT_EQ(image.pixelColor(191, barCentre(2)), kBar) << "a tiny program still gets its 3 px";
    EXPECT_NE(image.pixelColor(190 + 5, barCentre(2)), kBar);

    press(&widget, Qt::LeftButton);
    EXPECT_EQ(clicks, 0) << "no row was hovered yet";

    struct Hover {
        int y;
        int row;
    } hovers[] = {{5, 0}, {35, 0}, {36, 1}, {61, 1}, {62, 2}, {88, -1}, {500, -1}};
    for (const Hover& h : hovers) {
        moveMouse(&widget, h.y);
        EXPECT_EQ(widget.hovered(), h.row) << "y " << h.y;
    }
    moveMouse(&widget, 40);
    EXPECT_EQ(render(&widget).pixelColor(190 + 100, barCentre(1)), kHoveredBar);
    EXPECT_EQ(render(&widget).pixelColor(190 + 100, barCentre(0)), kBar);
    press(&widget, Qt::RightButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clicked, &target);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &leave);
    EXPECT_EQ(widget.hovered(), -1);
}

TEST(SizeRankWidget, AllSizesZeroGiveMinimumBars) {
    SizeRankWidget widget({{"A", 0, "", nullptr}, {"B", 0, "", nullptr}}, {}, nullptr);
    widget.resize(1000, 100);
    const QImage image = render(&widget);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(image.pixelColor(191, 26 * row + 22), kBar);
        EXPECT_NE(image.pixelColor(196, 26 * row + 22), kBar);
    }
}

TEST(SizeRanking, ChartsTheLargestVisibleRowsAndJumpsToTheClickedOne) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    std::vector<SoftwareInfo> list;
    for (int i = 1; i <= 20; ++i) list.push_back(record("Program " + std::to_string(i), i * 1024.0L * 1024));
    list.push_back(record("Hidden Giant", 1e12L));
    list.push_back(record("No Size", 0));
    WindowTestAccess::showList(w, list);
    QTableWidget* table = w.softwareTable();
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->text() == "Hidden Giant") table->setRowHidden(row, true);

    withRankingDialog(w, [&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("磁盘占用排行 Top 15"));
        EXPECT_EQ(dialog->size(), QSize(620, 26 * 15 + 120));
        SizeRankWidget* chart = chartOf(dialog);
        ASSERT_NE(chart, nullptr);
        // Row 2 is the third largest visible program.
        moveMouse(chart, 26 * 2 + 20);
        press(chart, Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible()) << "a click closes the dialog";
    });
    ASSERT_GE(table->currentRow(), 0);
    EXPECT_EQ(table->item(table->currentRow(), 0)->text(), "Program 18");
    EXPECT_EQ(table->currentColumn(), 0);

    // A filter that leaves three rows: the chart follows what is visible.
    for (int row = 0; row < table->rowCount(); ++row)
        table->setRowHidden(row, !table->item(row, 0)->text().endsWith(" 1") &&
                                     table->item(row, 0)->text() != "No Size" &&
                                     table->item(row, 0)->text() != "Program 2");
    withRankingDialog(w, [&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("磁盘占用排行 Top 3"));
        EXPECT_EQ(dialog->size(), QSize(620, 198));
    });
}

TEST(SizeRanking, AClickAfterTheListWasReplacedJumpsNowhere) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    WindowTestAccess::showList(w, {record("Alpha", 10), record("Beta", 20)});
    QTableWidget* table = w.softwareTable();
    table->setCurrentCell(-1, -1);
    withRankingDialog(w, [&](QDialog* dialog) {
        SizeRankWidget* chart = chartOf(dialog);
        // The list is replaced while the dialog is open, by one whose records
        // sit at the old addresses: Beta's, charted first, now holds Delta, a
        // row of the table. The chart's program is gone; the click goes nowhere.
        WindowTestAccess::replaceListInPlace(w, {record("Gamma", 30), record("Delta", 40)});
        ASSERT_EQ(table->rowCount(), 2);
        moveMouse(chart, 15);
        press(chart, Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_EQ(table->currentRow(), -1);

    // The same click while the list is still the chart's jumps to the row.
    withRankingDialog(w, [&](QDialog* dialog) {
        moveMouse(chartOf(dialog), 15);
        press(chartOf(dialog), Qt::LeftButton);
    });
    ASSERT_GE(table->currentRow(), 0);
    EXPECT_EQ(table->item(table->currentRow(), 0)->text(), "Delta");
}

// The names, the sizes and the hint above the chart read on the dialog's
// ground in both themes: the chart's text takes its colour from the theme.
TEST(SizeRanking, EveryLabelReadsInBothThemes) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    WindowTestAccess::showList(w, {record("Editor", 3 * 1024.0L * 1024), record(std::string(60, 'W'), 1024),
                                   record("Tiny", 1)});
    for (const int theme : {0, 1}) {
        QMetaObject::invokeMethod(&w, "setTheme", Qt::DirectConnection, Q_ARG(int, theme));
        withRankingDialog(w, [&](QDialog* dialog) {
            SizeRankWidget* chart = chartOf(dialog);
            ASSERT_NE(chart, nullptr);
            const QImage image = dialog->grab().toImage();
            const QPoint origin = chart->mapTo(dialog, QPoint(0, 0));
            // Left of the names, where the chart draws nothing.
            const QColor ground = image.pixelColor(origin + QPoint(3, 15));
            for (int row = 0; row < 3; ++row) {
                const int y = origin.y() + SizeRankWidget::kRowHeight * row + SizeRankWidget::kTop;
                const QRect name(origin.x() + SizeRankWidget::kNameX, y, SizeRankWidget::kNameWidth,
                                 SizeRankWidget::kRowHeight);
                EXPECT_GE(inkContrast(image, name, ground), kReadableContrast) << "theme " << theme << " name " << row;
                // The size text stands right of the bar, which ends where the
                // bar colour does along the bar's middle.
                int barEnd = origin.x() + SizeRankWidget::kBarX;
                while (image.pixelColor(barEnd, y + 12) == kBar || image.pixelColor(barEnd, y + 12) == kHoveredBar)
                    ++barEnd;
                const QRect size(barEnd + 2, y, SizeRankWidget::kSizeTextWidth, SizeRankWidget::kRowHeight);
                EXPECT_GE(inkContrast(image, size, ground), kReadableContrast) << "theme " << theme << " size " << row;
            }
            auto* hint = dialog->findChild<QLabel*>();
            ASSERT_NE(hint, nullptr);
            EXPECT_GE(inkContrast(image, hint->geometry(), ground), kReadableContrast) << "theme " << theme << " hint";
        });
    }
}
