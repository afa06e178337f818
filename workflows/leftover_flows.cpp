// Scanning one leftover entry for its files, and deleting the leftovers of a
// selection of entries.
#include <QCoreApplication>
#include <QProgressDialog>

#include "app/language_table.h"
#include "app/message_box.h"
#include "app/plain_text.h"
#include "app/uninstaller_window.h"
#include "workflows/delete_failure.h"
#include "engine/leftover_deletion.h"
#include "workflows/leftover_search.h"
#include "workflows/named_in_text.h"

void UninstallerWindow::scanResiduals() {
    const int row = table ? table->currentRow() : -1;
    if (tick(row)) return;
    // Our own copy: nothing here may depend on the list staying as it is.
    const SoftwareInfo entry = *softwareAtRow(row);
    if (!entry.isOrphaned) {
        MessageBox::information(this, langText(18).toString(), langText(84).toString());
        return;
    }

    LeftoverPlan plan;
    {
        QProgressDialog progress(langText(17).toString(), langText(3).toString(), 0, 0, this);
        usePlainTextLabel(progress);
        progress.setWindowModality(Qt::WindowModal);
        progress.show();
        // Once, so that it paints; the search itself processes no events.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        plan = planLeftovers({entry}, softwareList, LeftoverBasis::Stale);
        progress.close();
    }
    if (plan.paths.empty()) {
        MessageBox::information(this, langText(18).toString(), langText(19).toString());
        return;
    }
    showLeftoverDialog(plan);
}

void UninstallerWindow::batchDeleteResiduals() {
    if (!table || !table->selectionModel()) return;
    const QString title = QString::fromUtf8("批量删除残留");
    std::vector<SoftwareInfo> entries;
    for (const QModelIndex& index : table->selectionModel()->selectedRows(0))
        if (SoftwareInfo* software = softwareAtRow(index.row())) entries.push_back(*software);
    if (entries.empty()) {
        MessageBox::information(this, title, QString::fromUtf8("请先按住 Ctrl / Shift 在列表中选择要清理残留的软件。"));
        return;
    }

    // Only leftover entries contribute, cleaned together: a folder only they
    // hold is theirs.
    std::vector<SoftwareInfo> leftovers;
    for (const SoftwareInfo& entry : entries)
        if (entry.isOrphaned) leftovers.push_back(entry);
    const LeftoverPlan plan = planLeftovers(leftovers, softwareList, LeftoverBasis::Stale);
    const std::vector<std::string>& paths = plan.paths;
    if (paths.empty()) {
        MessageBox::information(this, title, QString::fromUtf8("所选软件的磁盘残留均已清理，没有发现新的残留文件。"));
        return;
    }
    const QString count = QString::number(paths.size());
    // The box names what it is about to delete: the first paths in its own
    // text, every path in its details.
    if (MessageBox::ask(this, QMessageBox::Question, QString::fromUtf8("批量删除残留预览"),
                        QString::fromUtf8("即将删除 %1 个残留文件/目录（送回收站）。确认吗？").arg(count),
                        pathsSummary(paths), pathLines(paths), QMessageBox::Yes | QMessageBox::No,
                        QMessageBox::No) != QMessageBox::Yes)
        return;
    if (busy) return;
    BusyCommand running(this);  // an exit asked for meanwhile waits for this command
    // Decided again now, against what the machine holds at this moment.
    const PathDeletionReport report = deleteLeftovers(plan, softwareList);
    busy = false;

    if (report.allDone()) {
        const int links = report.count(PathOutcome::Removed);
        const QString deleted = QString::number(report.deleted());
        const QString text =
            links == 0 ? QString::fromUtf8("已删除 %1 个残留文件/目录（已送回收站，可恢复）。").arg(deleted)
                       : QString::fromUtf8("已删除 %1 个残留文件/目录（已送回收站，可恢复；其中 %2 个链接已直接移除，"
                                           "其指向的内容未动）。")
                             .arg(deleted, QString::number(links));
        MessageBox::information(this, QString::fromUtf8("已完成"), text);
        built_list(false);
        loadSoftwareList();
        return;
    }
    MessageBox::warning(this, langText(15).toString(),
                        langText(26).toString() + "\n\n" + describeDeleteFailure(report) + remainderSentence(report));
}
