/*
 * Checks the list export end to end: the cell helpers that guard formulas and quote or flatten
 * values, the file writer whose format follows the path's extension, and the window's export
 * commands that take their rows from the table as shown. Rows go from the window's table, in its
 * current sort and without hidden rows, through the cell helpers into writeExportFile, which
 * writes CSV, tab-separated text or HTML depending on the extension. The window commands also ask
 * for a path through FileDialog, remember the chosen folder as lastExportDir and report the result
 * in a message box, all answered by the test in advance.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableWidget>

#include "app/file_dialog.h"
#include "app/language_table.h"
#include "app/message_box.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"
#include "workflows/export_cells.h"
#include "workflows/list_export.h"

namespace {

// Builds a bare record with only a name and an optional publisher, so each test sets just the
// flags it checks.
SoftwareInfo program(const std::string& name, const std::string& publisher = {}) {
    SoftwareInfo sw;
    sw.displayName = name;
    sw.publisher = publisher;
    return sw;
}

// A file that cannot be opened reads as an empty array, so a missing output shows up as a mismatch
// against the expected bytes.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The exported files go to an "out" folder beside the fixture's root, created if needed, so they
// sit outside the hosted machine's tree.
QString outFolder(const AppFixture& m) {
    const QString dir = QString::fromStdString((m.root().parent_path() / "out").string());
    QDir().mkpath(dir);
    return dir;
}

}  // namespace

// csvCell prefixes an apostrophe when the first character is =, +, - or @, so " =x" with its
// leading space is left alone. It quotes only values holding a comma, quote, CR or LF, and doubles
// the inner quotes. textCell keeps the guard but turns CR, LF and tab into a space. csvQuote
// guards and always quotes, keeping a tab as it is.
TEST(ExportCells, FormulaGuardQuotingAndSingleLines) {
    struct Case {
        const char* value;
        const char* csvCell;
        const char* textCell;
        const char* csvQuote;
    } cases[] = {
        {"plain", "plain", "plain", "\"plain\""},
        {"", "", "", "\"\""},
        {" padded ", " padded ", " padded ", "\" padded \""},
        {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0", "\"'=cmd|' /C calc'!A0\""},
        {"+1", "'+1", "'+1", "\"'+1\""},
        {"-1", "'-1", "'-1", "\"'-1\""},
        {"@SUM(A1)", "'@SUM(A1)", "'@SUM(A1)", "\"'@SUM(A1)\""},
        {" =x", " =x", " =x", "\" =x\""},
        {"a,b", "\"a,b\"", "a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\"", "say \"hi\"", "\"say \"\"hi\"\"\""},
        {"=a,b", "\"'=a,b\"", "'=a,b", "\"'=a,b\""},
        {"two\nlines", "\"two\nlines\"", "two lines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\"", "cr here", "\"cr\rhere\""},
        {"tab\there", "tab\there", "tab here", "\"tab\there\""},
    };
    for (const Case& c : cases) {
        const QString value = QString::fromUtf8(c.value);
        EXPECT_EQ(csvCell(value), QString::fromUtf8(c.csvCell)) << c.value;
        EXPECT_EQ(textCell(value), QString::fromUtf8(c.textCell)) << c.value;
        EXPECT_EQ(csvQuote(value), QString::fromUtf8(c.csvQuote)) << c.value;
    }
}

// Writes the same two rows in each format and compares the bytes: CSV and text start with the
// UTF-8 byte-order mark and end every line with CR LF. The guard applies to "=Evil" and also to
// the number-like "-2".
TEST(ListExport, EachFormatByteForByte) {
    AppFixture m;
    const QList<ExportRow> rows{
        {"A <b>&\"x\"</b>", "1.0", "=Evil", "20240101", "1.50 KB", "C:\\A", QString::fromUtf8("正常"), "C:\\A\\un.exe"},
        {"Tab\there", "-2", "Line\nbreak", "", "", "", QString::fromUtf8("残留"), ""}};
    const QString dir = outFolder(m);
    const QByteArray bom("\xEF\xBB\xBF");

    // The extension is matched without regard to case, so ".CSV" gives CSV. The LF in
    // "Line\nbreak" is written as CR LF inside the quotes, and empty cells leave adjacent commas.
    ASSERT_TRUE(writeExportFile(rows, dir + "/list.CSV"));
    EXPECT_EQ(fileBytes(dir + "/list.CSV"),
              bom + "Name,Version,Publisher,InstallDate,Size,Location,Status,UninstallCommand\r\n"
                    "\"A <b>&\"\"x\"\"</b>\",1.0,'=Evil,20240101,1.50 KB,C:\\A,\xE6\xAD\xA3\xE5\xB8\xB8,C:\\A\\un.exe\r\n"
                    "Tab\there,'-2,\"Line\r\nbreak\",,,,\xE6\xAE\x8B\xE7\x95\x99,\r\n");

    // A path with no extension gives tab-separated text: tabs and LFs inside cells become spaces,
    // nothing is quoted, and the guard apostrophes stay.
    ASSERT_TRUE(writeExportFile(rows, dir + "/list"));
    EXPECT_EQ(fileBytes(dir + "/list"),
              bom + "Name\tVersion\tPublisher\tInstallDate\tSize\tLocation\tStatus\tUninstallCommand\r\n"
                    "A <b>&\"x\"</b>\t1.0\t'=Evil\t20240101\t1.50 KB\tC:\\A\t\xE6\xAD\xA3\xE5\xB8\xB8\tC:\\A\\un.exe\r\n"
                    "Tab here\t'-2\tLine break\t\t\t\t\xE6\xAE\x8B\xE7\x95\x99\t\r\n");

    // HTML has no byte-order mark. Only its first line, up to the first LF, is compared whole; the
    // rest is checked by one row fragment and the closing tags.
    ASSERT_TRUE(writeExportFile(rows, dir + "/list.HTML"));
    const QByteArray html = fileBytes(dir + "/list.HTML");
    EXPECT_FALSE(html.startsWith(bom));
    const QString head = QString::fromUtf8(html.left(html.indexOf('\n') + 1));
    EXPECT_EQ(head, QString::fromUtf8(
                        "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>软件清单</title>"
                        "<style>table{border-collapse:collapse;font-family:sans-serif;font-size:13px}"
                        "th,td{border:1px solid #ccc;padding:4px 8px;text-align:left}th{background:#f0f0f0}"
                        "tr:nth-child(even){background:#fafafa}</style>"
                        "</head><body><h2>已安装软件清单</h2><table><thead><tr>"
                        "<th>名称</th><th>版本</th><th>发行商</th><th>安装日期</th><th>大小</th><th>安装位置</th>"
                        "<th>状态</th><th>卸载命令</th></tr></thead><tbody>\r\n"));
    EXPECT_EQ(head.size() - 1, 448) << "the head line with its line feed (CR LF on disk)";
    // In HTML, <, >, & and the double quote become entities, and =Evil gets no apostrophe.
    EXPECT_TRUE(html.contains("<tr><td>A &lt;b&gt;&amp;&quot;x&quot;&lt;/b&gt;</td><td>1.0</td><td>=Evil</td>"))
        << "escaped, no formula guard";
    EXPECT_TRUE(html.endsWith("</tbody></table></body></html>"));

    // A folder that is not there: the write fails and nothing is left behind.
    EXPECT_FALSE(writeExportFile(rows, dir + "/missing/list.csv"));
    // An existing file is replaced only by a complete new one.
    EXPECT_TRUE(writeExportFile({}, dir + "/list.CSV"));
    // Writing no rows over the earlier list.CSV leaves only the mark and the header, so the old
    // rows are gone.
    EXPECT_EQ(fileBytes(dir + "/list.CSV"),
              bom + "Name,Version,Publisher,InstallDate,Size,Location,Status,UninstallCommand\r\n");
}

// Sorted by name descending, the four records run Msi Product, Leftover, Charlie, Alpha. Alpha is
// then hidden, so the export must keep that order without Alpha.
TEST(ListExport, RowsFollowTheTableFilterSortAndSelection) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    SoftwareInfo leftover = program("Leftover");
    leftover.isOrphaned = leftover.isRunningTime = true;
    SoftwareInfo msi = program("Msi Product");
    msi.isWindowsInstaller = true;
    // A Windows Installer entry whose stored /I command is exported in the uninstall form, /x with
    // /quiet /norestart.
    msi.uninstallString = "MsiExec.exe /I{11111111-2222-3333-4444-555555555555}";
    WindowTestAccess::showList(w, {program("Charlie"), leftover, program("Alpha"), msi});
    QTableWidget* table = w.softwareTable();
    table->sortItems(0, Qt::DescendingOrder);
    int alphaRow = -1;
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->text() == "Alpha") alphaRow = row;
    table->setRowHidden(alphaRow, true);

    const QString dir = outFolder(m);
    FileDialog::setNextAnswer(dir + "/all.csv");
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QMetaObject::invokeMethod(&w, "exportSoftwareList");
    // Splitting on LF gives the header, the three visible rows and an empty piece after the final
    // CR LF, hence 5.
    const QList<QByteArray> lines = fileBytes(dir + "/all.csv").split('\n');
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[1].startsWith("Msi Product,")) << "descending, Alpha hidden";
    EXPECT_TRUE(lines[1].contains("\\msiexec.exe /x {11111111-2222-3333-4444-555555555555} /quiet /norestart"))
        << "the command an uninstall would run";
    EXPECT_TRUE(lines[2].startsWith("Leftover,") && lines[2].contains("\xE6\xAE\x8B\xE7\x95\x99"));
    EXPECT_TRUE(lines[3].startsWith("Charlie,"));
    // The chosen folder is remembered, and the success box names the saved file.
    EXPECT_EQ(AppFixture::storedSetting("lastExportDir").toString(), dir);
    EXPECT_EQ(MessageBox::answeredBoxes().last().text, langText(50).toString().arg(dir + "/all.csv"));

    // Selected rows only: one visible selected row and a hidden selected one.
    MessageBox::answeredBoxes().clear();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    // With nothing selected, the command shows a warning instead of a file dialog.
    QMetaObject::invokeMethod(&w, "exportSelectedSoftware");
    EXPECT_EQ(MessageBox::answeredBoxes().last().text,
              QString::fromUtf8("请先在列表中选中要导出的软件（按住 Ctrl / Shift 可多选）。"));
    // Alpha is hidden but selected, and Charlie is added under multi-selection. Only Charlie is
    // written, so the file splits into header, one row and the empty tail: 3 pieces.
    table->selectRow(alphaRow);
    table->setSelectionMode(QAbstractItemView::MultiSelection);
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->text() == "Charlie") table->selectRow(row);
    FileDialog::setNextAnswer(dir + "/selected.txt");
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QMetaObject::invokeMethod(&w, "exportSelectedSoftware");
    const QList<QByteArray> selected = fileBytes(dir + "/selected.txt").split('\n');
    ASSERT_EQ(selected.size(), 3);
    // A .txt path gives tab-separated rows.
    EXPECT_TRUE(selected[1].startsWith("Charlie\t"));
    EXPECT_EQ(FileDialog::answeredDialogs().last().caption, QString::fromUtf8("导出选中软件"));
    // The dialog opens in the remembered folder, with selected_software.csv as the suggested name.
    EXPECT_EQ(FileDialog::answeredDialogs().last().dir, dir + "/selected_software.csv");

    // A write that fails still remembers the folder, and says so.
    MessageBox::answeredBoxes().clear();
    // A folder that does not exist makes the write fail, yet it is still stored as lastExportDir.
    FileDialog::setNextAnswer(dir + "/gone/list.csv");
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QMetaObject::invokeMethod(&w, "exportSoftwareList");
    EXPECT_EQ(MessageBox::answeredBoxes().last().text, QString::fromUtf8("无法导出文件，请检查保存路径与写入权限。"));
    EXPECT_EQ(AppFixture::storedSetting("lastExportDir").toString(), dir + "/gone");

    // Cancelled: nothing stored, nothing written.
    FileDialog::setNextAnswer("");
    // An empty answer is a cancelled dialog: the setting keeps the folder from the failed write.
    QMetaObject::invokeMethod(&w, "exportSoftwareList");
    EXPECT_EQ(AppFixture::storedSetting("lastExportDir").toString(), dir + "/gone");
}
