/*
 * Checks the operation-history dialog against a hand-written history file of one JSON record per
 * line. The dialog skips broken lines, non-objects and the empty object, and lists the rest newest
 * first with a coloured result column. Its export button asks for a path and writes the records
 * oldest first, as quoted CSV or as one text line per record, depending on the extension. Each
 * check runs from the shown-dialog hook while the dialog is open, and the hook then accepts the
 * dialog.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>

#include "app/file_dialog.h"
#include "app/message_box.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"
#include "workflows/flow_dialog.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Creates the history file's folder first. The ASSERT returns from this helper only, so a failed
// open leaves the test running without a history file.
void writeHistory(const QByteArray& text) {
    QDir().mkpath(QFileInfo(AppFixture::historyPath()).absolutePath());
    QFile f(AppFixture::historyPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Gives empty bytes for a file that cannot be opened.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Matches the button's exact text and gives nullptr when no button has it.
QPushButton* button(QDialog* dialog, const char* text) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == u(text)) return b;
    return nullptr;
}

// Opens the history dialog and hands it to work while it is open.
void withHistoryDialog(UninstallerWindow& w, const std::function<void(QDialog*, QTableWidget*)>& work) {
    // seen shows that the hook ran, that is, that the dialog was shown. The hook is cleared after
    // the call so that later dialogs are not handled by it.
    bool seen = false;
    setDialogShownHook([&](QDialog* dialog) {
        seen = true;
        work(dialog, dialog->findChild<QTableWidget*>());
        dialog->accept();
    });
    QMetaObject::invokeMethod(&w, "showHistoryDialog");
    setDialogShownHook({});
    EXPECT_TRUE(seen);
}

// Seven lines: a half record, a non-JSON line, an empty object and an array are skipped, leaving
// three records. The last of them has no ts, a numeric name and a string success.
const QByteArray kHistory =
    "pieces of a record cut in half\"}\r\n"
    "{\"ts\":\"2026-12-01T10:00:00.000\",\"op\":\"卸载\",\"name\":\"=HYPERLINK(\\\"x\\\")\",\"success\":true,"
    "\"detail\":\"a, \\\"quoted\\\"\\nvalue %1\"}\r\n"
    "not json\r\n"
    "{}\r\n"
    "[1,2]\r\n"
    "{\"ts\":\"2026-12-02T11:00:00.000\",\"op\":\"开机自启\",\"name\":\"Talvoran\",\"success\":false,"
    "\"detail\":\"已关闭\"}\r\n"
    "{\"op\":\"odd\",\"success\":\"yes\",\"name\":7}\r\n";

}  // namespace

// Rows are in reverse file order, so the record without a time comes first. Columns 1 to 4 hold
// op, name, result and detail. A name that is no string shows empty, and a success that is not
// boolean true reads as failure in red; success is green.
TEST(HistoryDialog, NewestFirstWithColoursBrokenLinesSkipped) {
    AppFixture m;
    writeHistory(kHistory);
    UninstallerWindow w;
    w.buildUi();
    withHistoryDialog(w, [](QDialog* dialog, QTableWidget* table) {
        EXPECT_EQ(dialog->windowTitle(), u("操作历史"));
        ASSERT_EQ(table->rowCount(), 3);
        EXPECT_EQ(table->item(0, 1)->text(), "odd") << "newest on top";
        EXPECT_EQ(table->item(0, 2)->text(), "") << "a name that is no string";
        EXPECT_EQ(table->item(0, 3)->text(), u("失败")) << "success that is no boolean";
        EXPECT_EQ(table->item(1, 3)->text(), u("失败"));
        EXPECT_EQ(table->item(1, 4)->text(), u("已关闭"));
        EXPECT_EQ(table->item(1, 3)->foreground().color(), QColor(200, 60, 60));
        EXPECT_EQ(table->item(2, 3)->text(), u("成功"));
        EXPECT_EQ(table->item(2, 3)->foreground().color(), QColor(46, 160, 67));
        // The table shows the name without the apostrophe guard that the CSV export adds.
        EXPECT_EQ(table->item(2, 2)->text(), "=HYPERLINK(\"x\")");
    });
}

// Exports the same three records to .CSV, .txt and a path without extension, then to a missing
// folder, which gives the failure box.
TEST(HistoryDialog, ExportsOldestFirstAsCsvOrText) {
    AppFixture m;
    writeHistory(kHistory);
    UninstallerWindow w;
    w.buildUi();
    const QString dir = QString::fromStdString((m.root().parent_path() / "out").string());
    QDir().mkpath(dir);
    withHistoryDialog(w, [&](QDialog* dialog, QTableWidget*) {
        for (const char* name : {"h.CSV", "h.txt", "h"}) {
            FileDialog::setNextAnswer(dir + "/" + name);
            MessageBox::setNextAnswer(QMessageBox::Ok);
            button(dialog, "导出…")->click();
            EXPECT_EQ(MessageBox::answeredBoxes().last().text, u("已保存：%1").arg(dir + "/" + name));
        }
        FileDialog::setNextAnswer(dir + "/missing/h.csv");
        MessageBox::setNextAnswer(QMessageBox::Ok);
        button(dialog, "导出…")->click();
        EXPECT_EQ(MessageBox::answeredBoxes().last().title, u("导出失败"));
        EXPECT_EQ(MessageBox::answeredBoxes().last().text, u("无法写入文件。"));
    });
    // The suggested name carries no folder.
    EXPECT_EQ(FileDialog::answeredDialogs().last().filter, u("CSV 文件 (*.csv);;文本文件 (*.txt)"));
    EXPECT_EQ(FileDialog::answeredDialogs().last().dir, "op_history.csv");

    // CSV quotes every field and doubles the inner quotes. It guards the =HYPERLINK name with an
    // apostrophe, writes the detail's LF as CR LF inside its quotes and keeps %1 as it is. The
    // record without time or name gets empty quoted fields.
    EXPECT_EQ(fileBytes(dir + "/h.CSV"),
              "\xEF\xBB\xBF" + u("时间,操作,软件,结果,详情\r\n").toUtf8() +
                  u("\"2026-12-01T10:00:00.000\",\"卸载\",\"'=HYPERLINK(\"\"x\"\")\",\"成功\",\"a, \"\"quoted\"\"\r\nvalue "
                    "%1\"\r\n"
                    "\"2026-12-02T11:00:00.000\",\"开机自启\",\"Talvoran\",\"失败\",\"已关闭\"\r\n"
                    "\"\",\"odd\",\"\",\"失败\",\"\"\r\n")
                      .toUtf8());
    // Each text line reads "[time] op name result — detail", with the detail's LF turned into a
    // space. The record with an empty name therefore has two spaces after "odd".
    const QByteArray text = u("[2026-12-01T10:00:00.000] 卸载 =HYPERLINK(\"x\") 成功 — a, \"quoted\" value %1\r\n"
                              "[2026-12-02T11:00:00.000] 开机自启 Talvoran 失败 — 已关闭\r\n"
                              "[] odd  失败 — \r\n")
                                .toUtf8();
    EXPECT_EQ(fileBytes(dir + "/h.txt"), text) << "no byte-order mark, %1 kept, one line per record";
    // A path without extension is written as text.
    EXPECT_EQ(fileBytes(dir + "/h"), text);
}

// With no history file the table is empty but keeps its 5 columns, and export shows a notice
// without opening the file dialog.
TEST(HistoryDialog, MissingHistoryHasNothingToExport) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    withHistoryDialog(w, [](QDialog* dialog, QTableWidget* table) {
        EXPECT_EQ(table->rowCount(), 0);
        EXPECT_EQ(table->columnCount(), 5);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        button(dialog, "导出…")->click();
        EXPECT_EQ(MessageBox::answeredBoxes().last().text, u("暂无操作记录。"));
    });
    EXPECT_TRUE(FileDialog::answeredDialogs().isEmpty());
}
