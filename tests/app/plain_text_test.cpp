// A display name written as markup stays text wherever the window shows it.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTextEdit>
#include <QTimer>

#include "app/message_box.h"
#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/plain_text_check.h"
#include "tests/app/window_test_access.h"

namespace {

const QString kHtmlName = "<img src=\"/tmp/talvoran-missing.png\"><b>Bold</b> App";

}  // namespace

TEST(PlainText, AnHtmlDisplayNameIsShownAsTextAcrossTheWindow) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    std::vector<SoftwareInfo> list(40);
    for (SoftwareInfo& sw : list) {
        sw.displayName = kHtmlName.toStdString();
        sw.publisher = "<i>Vendor</i>";
    }

    // The table fill's progress dialog names each program as it goes.
    bool sawName = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = w.findChild<QProgressDialog*>();
        if (!dialog || sawName || !dialog->labelText().contains("<img")) return;
        sawName = true;
        expectPlainTextLabels(dialog, "table fill progress");
    });
    poll.start(0);
    WindowTestAccess::showList(w, list);
    poll.stop();
    EXPECT_TRUE(sawName) << "the fill's progress label was never seen with the name";
    EXPECT_EQ(w.softwareTable()->item(0, 0)->text(), kHtmlName);
    expectPlainTextLabels(&w, "main window");

    // The size ranking names the largest programs.
    bool sawRanking = false;
    QTimer::singleShot(0, [&] {
        for (QDialog* dialog : w.findChildren<QDialog*>()) {
            if (!dialog->isVisible()) continue;
            sawRanking = true;
            expectPlainTextLabels(dialog, "size ranking");
            dialog->reject();
        }
    });
    QMetaObject::invokeMethod(&w, "showSizeRanking");
    EXPECT_TRUE(sawRanking);

    // A real message box with the name in its text, its informative text and
    // its detailed text.
    bool sawBox = false;
    QTimer::singleShot(0, [&] {
        auto* box = w.findChild<QMessageBox*>();
        ASSERT_NE(box, nullptr);
        sawBox = true;
        expectPlainTextLabels(box, "message box");
        ASSERT_NE(box->findChild<QLabel*>("qt_msgbox_informativelabel"), nullptr);
        EXPECT_EQ(box->findChild<QLabel*>("qt_msgbox_informativelabel")->text(), kHtmlName);
        ASSERT_NE(box->findChild<QTextEdit*>(), nullptr);
        EXPECT_EQ(box->findChild<QTextEdit*>()->toPlainText(), kHtmlName);
        box->done(QMessageBox::Ok);
    });
    MessageBox::ask(&w, QMessageBox::Warning, "Talvoran", kHtmlName, kHtmlName, kHtmlName, QMessageBox::Ok,
                    QMessageBox::Ok);
    EXPECT_TRUE(sawBox);
}
