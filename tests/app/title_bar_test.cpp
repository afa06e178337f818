// Message boxes are wide enough for the title bar to show their titles whole,
// as the desktop draws them: with the application's name that Qt appends, in
// the desktop's caption font, beside the bar's buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/message_box.h"
#include "platform/desktop.h"
#include "tests/app/app_fixture.h"

TEST(TitleBar, MessageBoxesAreWideEnoughForTheirTitlesOnEveryDesktop) {
    ASSERT_EQ(QGuiApplication::applicationDisplayName(), "Talvoran");
    struct Desktop {
        const char* what;
        bool own;  // the desktop's own title bars, else those below
        const char* face;
        int fontHeight, fontWeight, buttonWidth, buttonHeight;
    } desktops[] = {
        {"the host's title bars", false, "", 0, 0, 0, 0},
        {"a large caption font", true, "Serif", 30, 700, 30, 30},
        {"wide caption buttons", true, "Sans", 12, 400, 90, 22},
    };
    const char* titles[] = {"成功", "批量卸载完成", "确认删除残留文件", "Confirm the deletion of leftover files",
                            "Talvoran · 更新日志", "关于 Talvoran"};
    for (const Desktop& desktop : desktops) {
        AppFixture m;
        if (desktop.own)
            m.titleBars(desktop.face, desktop.fontHeight, desktop.fontWeight, desktop.buttonWidth, desktop.buttonHeight);
        platform::CaptionMetrics caption;
        ASSERT_TRUE(platform::captionMetrics(&caption));
        QFont font(QString::fromStdWString(caption.fontFace));
        font.setPixelSize(std::abs(caption.fontHeight));
        font.setWeight(static_cast<QFont::Weight>(caption.fontWeight));
        for (const char* title : titles) {
            // What the title bar shows: the title, and the application's name
            // unless the title ends in it.
            QString shown = QString::fromUtf8(title);
            if (!shown.endsWith("Talvoran")) shown += QString::fromUtf8(" — Talvoran");
            // (No box grows wider than the screen.)
            const int needed =
                std::min(static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(shown))) + 3 * caption.buttonWidth,
                         QGuiApplication::primaryScreen()->availableGeometry().width());
            int width = 0;
            MessageBox::setAnsweredBoxHook([&](QMessageBox& box) {
                box.show();
                QApplication::processEvents();
                width = box.width();
                box.hide();
            });
            MessageBox::setNextAnswer(QMessageBox::Ok);
            MessageBox::information(nullptr, QString::fromUtf8(title), QString::fromUtf8("好。"));
            MessageBox::setAnsweredBoxHook({});
            EXPECT_GE(width, needed) << desktop.what << ": \"" << shown.toStdString() << "\"";
        }
    }
}
