// The operation history as a table, newest record first, and its export as
// CSV or plain text.
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTableWidget>
#include <QTextStream>
#include <QVBoxLayout>

#include "app/file_dialog.h"
#include "app/message_box.h"
#include "app/uninstaller_window.h"
#include "workflows/export_cells.h"
#include "workflows/flow_dialog.h"
#include "workflows/text_file.h"

namespace {

// One record's five columns as the table shows them and the export writes them. The result is
// already text.
struct HistoryRow {
    QString time;
    QString operation;
    QString software;
    QString result;
    QString detail;
};

// The same string both writes a success result and later picks that row's green colour, so the
// colour depends on this exact text.
const QString kSucceeded = QString::fromUtf8("成功");

// Reads one JSON object per line. A missing path or an unopenable file gives an empty list. Blank
// lines and lines that yield an empty object are skipped, and missing keys become empty strings.
// Only a boolean true in "success" counts as success, so a string "true" or a 1 reads as failure.
QList<HistoryRow> readHistory(const QString& path) {
    QList<HistoryRow> rows;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) return rows;
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::Utf8);
    while (!stream.atEnd()) {
        const QByteArray line = stream.readLine().toUtf8().trimmed();
        if (line.isEmpty()) continue;
        const QJsonObject record = QJsonDocument::fromJson(line).object();
        if (record.isEmpty()) continue;
        const QJsonValue success = record.value("success");
        rows.append({record.value("ts").toString(), record.value("op").toString(), record.value("name").toString(),
                     success.isBool() && success.toBool() ? kSucceeded : QString::fromUtf8("失败"),
                     record.value("detail").toString()});
    }
    return rows;
}

// Oldest record first, as the history holds them.
QString historyExportText(const QList<HistoryRow>& rows, bool csv) {
    QString text;
    if (csv) text = QString::fromUtf8("时间,操作,软件,结果,详情\n");
    for (const HistoryRow& r : rows) {
        if (csv) {
            text += QStringList{csvQuote(r.time), csvQuote(r.operation), csvQuote(r.software), csvQuote(r.result),
                                csvQuote(r.detail)}
                        .join(u',') +
                    u'\n';
        } else {
            // One pass of substitution: a "%1" inside a field stays as written.
            text += QString::fromUtf8("[%1] %2 %3 %4 — %5\n")
                        .arg(singleLine(r.time), singleLine(r.operation), singleLine(r.software), singleLine(r.result),
                             singleLine(r.detail));
        }
    }
    return text;
}

void exportHistory(QDialog* dialog, const QList<HistoryRow>& rows) {
    // With no records there is only a message and no file dialog.
    if (rows.isEmpty()) {
        MessageBox::information(dialog, QString::fromUtf8("导出"), QString::fromUtf8("暂无操作记录。"), QMessageBox::Ok);
        return;
    }
    const QString path = FileDialog::getSaveFileName(dialog, QString::fromUtf8("导出操作历史"), "op_history.csv",
                                                     QString::fromUtf8("CSV 文件 (*.csv);;文本文件 (*.txt)"));
    if (path.isEmpty()) return;
    // The format follows the chosen file's extension, in any case. For example, "log.CSV" gets
    // CSV, while "log.txt" or "log" gets text.
    const bool csv = path.endsWith(".csv", Qt::CaseInsensitive);
    if (!writeTextFile(path, historyExportText(rows, csv), csv)) {
        MessageBox::warning(dialog, QString::fromUtf8("导出失败"), QString::fromUtf8("无法写入文件。"), QMessageBox::Ok);
        return;
    }
    MessageBox::information(dialog, QString::fromUtf8("导出完成"), QString::fromUtf8("已保存：%1").arg(path),
                            QMessageBox::Ok);
}

}  // namespace

// Reads the history file once when opened. The table shows it reversed, and the export works from
// the same rows in file order.
void UninstallerWindow::showHistoryDialog() {
    QDialog dialog(this);
    dialog.setWindowTitle(QString::fromUtf8("操作历史"));
    dialog.resize(720, 460);
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QTableWidget(&dialog);
    view->setColumnCount(5);
    view->setHorizontalHeaderLabels({QString::fromUtf8("时间"), QString::fromUtf8("操作"), QString::fromUtf8("软件"),
                                     QString::fromUtf8("结果"), QString::fromUtf8("详情")});
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAlternatingRowColors(true);
    view->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(view);

    const QList<HistoryRow> rows = readHistory(historyLogPath());
    const int n = static_cast<int>(rows.size());
    view->setRowCount(n);
    for (int i = 0; i < n; ++i) {
        // Reverses the order. With n = 3, table row 0 takes rows[2], the last record read.
        const HistoryRow& r = rows[n - 1 - i];
        const QString cells[] = {r.time, r.operation, r.software, r.result, r.detail};
        for (int c = 0; c < 5; ++c) view->setItem(i, c, new QTableWidgetItem(cells[c]));
        // Compares with kSucceeded, so any other result text is shown in red.
        view->item(i, 3)->setForeground(r.result == kSucceeded ? QColor(46, 160, 67) : QColor(200, 60, 60));
    }
    view->resizeColumnsToContents();

    auto* buttons = new QHBoxLayout;
    auto* exportButton = new QPushButton(QString::fromUtf8("导出…"), &dialog);
    auto* close = new QPushButton(QString::fromUtf8("关闭"), &dialog);
    buttons->addWidget(exportButton);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    // rows is captured by copy, so the export does not depend on the local list.
    connect(exportButton, &QPushButton::clicked, &dialog, [&dialog, rows] { exportHistory(&dialog, rows); });
    runModal(dialog);
}
