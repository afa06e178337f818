// Export of the visible or selected rows of the list to a file the user names.
#include <QFileInfo>
#include <QSet>
#include <QSettings>

#include "app/file_dialog.h"
#include "app/language_table.h"
#include "app/message_box.h"
#include "app/uninstaller_window.h"
#include "workflows/export_cells.h"
#include "workflows/list_export.h"
#include "workflows/text_file.h"

namespace {

// Converts a record's UTF-8 std::string field into a QString for one cell.
QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

// Column order shared by every format; the HTML head and the CSV and text header lines name the
// same eight columns in this order, so all of them must change together.
QStringList cells(const ExportRow& r) {
    return {r.name, r.version, r.publisher, r.installDate, r.size, r.location, r.status, r.uninstallCommand};
}

// Opens the HTML page and its table up to the start of the body rows; writeExportFile appends one
// row per record and then the closing tags.
const char* const kHtmlHead =
    "<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>软件清单</title>"
    "<style>table{border-collapse:collapse;font-family:sans-serif;font-size:13px}th,td{border:1px solid "
    "#ccc;padding:4px 8px;text-align:left}th{background:#f0f0f0}tr:nth-child(even){background:#fafafa}</style>"
    "</head><body><h2>已安装软件清单</h2><table><thead><tr>"
    "<th>名称</th><th>版本</th><th>发行商</th><th>安装日期</th><th>大小</th><th>安装位置</th><th>状态</th><th>卸载命令</th>"
    "</tr></thead><tbody>\n";

// The folder last saved to, kept in the application's settings; the program's own folder until a
// first export records one.
QString lastExportDir() {
    return QSettings("Uninstaller", "uninstaller").value("lastExportDir", applicationFolder()).toString();
}

}  // namespace

bool writeExportFile(const QList<ExportRow>& rows, const QString& path) {
    // The format is chosen by the lower-cased ending, so "LIST.CSV" is written as CSV; .txt, no
    // ending and any other ending all give tab-separated text.
    const QString lower = path.toLower();
    QString out;
    bool byteOrderMark = true;
    if (lower.endsWith(".html")) {
        // HTML declares its UTF-8 charset in its head and is written without a byte order mark;
        // CSV and text keep the mark.
        byteOrderMark = false;
        out = QString::fromUtf8(kHtmlHead);
        for (const ExportRow& r : rows) {
            QStringList escaped;
            // Every cell is HTML-escaped, so a name such as "A<B>" shows as text rather than as
            // markup.
            for (const QString& c : cells(r)) escaped << c.toHtmlEscaped();
            out += "<tr><td>" + escaped.join("</td><td>") + "</td></tr>\n";
        }
        out += "</tbody></table></body></html>";
    } else if (lower.endsWith(".csv")) {
        out = "Name,Version,Publisher,InstallDate,Size,Location,Status,UninstallCommand\n";
        for (const ExportRow& r : rows) {
            QStringList line;
            for (const QString& c : cells(r)) line << csvCell(c);
            out += line.join(u',') + u'\n';
        }
    } else {
        out = "Name\tVersion\tPublisher\tInstallDate\tSize\tLocation\tStatus\tUninstallCommand\n";
        for (const ExportRow& r : rows) {
            QStringList line;
            for (const QString& c : cells(r)) line << textCell(c);
            out += line.join(u'\t') + u'\n';
        }
    }
    return writeTextFile(path, out, byteOrderMark);
}

QList<ExportRow> UninstallerWindow::collectExportRows(bool selectedOnly) {
    QList<ExportRow> rows;
    if (!table) return rows;
    QSet<int> selected;
    if (selectedOnly && table->selectionModel())
        for (const QModelIndex& index : table->selectionModel()->selectedRows(0)) selected.insert(index.row());
    for (int row = 0; row < table->rowCount(); ++row) {
        // Rows hidden by the list's filter are left out, even when they are selected.
        if (table->isRowHidden(row)) continue;
        if (selectedOnly && !selected.contains(row)) continue;
        const SoftwareInfo* sw = softwareAtRow(row);
        if (!sw) continue;
        // A leftover entry is reported as leftover even when it is also marked running.
        const QString status = sw->isOrphaned      ? QString::fromUtf8("残留")
                               : sw->isRunningTime ? QString::fromUtf8("运行中")
                                                   : QString::fromUtf8("正常");
        rows.append({q(sw->displayName), q(sw->displayVersion), q(sw->publisher), q(sw->installDate),
                     q(sw->size.toString()), q(sw->installLocation), status, q(uninstallCommandFor(*sw))});
    }
    return rows;
}

void UninstallerWindow::exportRows(bool selectedOnly, const QString& caption, const QString& defaultName) {
    const QString path = FileDialog::getSaveFileName(
        this, caption, lastExportDir() + "/" + defaultName,
        QString::fromUtf8("CSV 文件 (*.csv);;HTML 文件 (*.html);;文本文件 (*.txt);;所有文件 (*)"));
    // An empty path means the dialog was cancelled; nothing is written or remembered.
    if (path.isEmpty()) return;
    // The folder is remembered before the write, so a failed export still becomes the next default
    // folder.
    QSettings("Uninstaller", "uninstaller").setValue("lastExportDir", QFileInfo(path).absolutePath());
    if (writeExportFile(collectExportRows(selectedOnly), path))
        MessageBox::information(this, langString(49), langString(50).arg(path), QMessageBox::Ok);
    else
        MessageBox::warning(this, langString(46), QString::fromUtf8("无法导出文件，请检查保存路径与写入权限。"), QMessageBox::Ok);
}

void UninstallerWindow::exportSoftwareList() { exportRows(false, langString(46), "software_list.csv"); }

void UninstallerWindow::exportSelectedSoftware() {
    // Checked here because collectExportRows with no selection returns no rows, which would write
    // a file holding only the header.
    if (!table || !table->selectionModel() || table->selectionModel()->selectedRows(0).isEmpty()) {
        MessageBox::information(this, QString::fromUtf8("导出选中软件"),
                                QString::fromUtf8("请先在列表中选中要导出的软件（按住 Ctrl / Shift 可多选）。"),
                                QMessageBox::Ok);
        return;
    }
    exportRows(true, QString::fromUtf8("导出选中软件"), "selected_software.csv");
}
