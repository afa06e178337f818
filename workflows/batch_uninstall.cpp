// The batch uninstall: the selected programs' uninstallers one after the
// other under one restore point, then one offer of all their leftovers.
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <utility>

#include "app/language_table.h"
#include "app/message_box.h"
#include "app/plain_text.h"
#include "app/uninstaller_window.h"
#include "workflows/delete_failure.h"
#include "workflows/flow_dialog.h"
#include "engine/leftover_deletion.h"
#include "workflows/leftover_search.h"
#include "workflows/named_in_text.h"
#include "workflows/restore_point.h"
#include "workflows/single_uninstall.h"

namespace {

// The display name as a QString; every name that the plan, preview, progress label and history
// show comes through here.
QString nameOf(const SoftwareInfo* sw) { return QString::fromStdString(sw->displayName); }

// The selection sorted into what the batch runs and what it leaves alone.
struct BatchPlan {
    // The entries that the loop runs, in the order selectedRows returned them.
    std::vector<SoftwareInfo*> toUninstall;
    // The sum of the sizes of the entries to uninstall only, so skipped entries add nothing to the
    // space the preview promises.
    ByteSize total;
    QStringList blocked;  // system-critical
    QStringList orphans;  // leftover entries
    // A flag rather than a count, so several product entries in one selection count as a single
    // skipped item in previewSummary.
    bool selfFound = false;
};

// Shown only when nothing is left to uninstall. Every selected entry lands in one of the four
// buckets, so at least one line here is present and the text is never empty. trimmed drops the
// final newline.
QString skippedReasons(const BatchPlan& plan) {
    QString reasons;
    if (plan.selfFound) reasons += QString::fromUtf8("「Talvoran」自身无法在批量中卸载，请用菜单「卸载本程序」。\n");
    if (!plan.blocked.isEmpty())
        reasons += QString::fromUtf8("已阻止 %1 个系统关键项（Windows 更新 / 驱动 等）。\n").arg(plan.blocked.size());
    if (!plan.orphans.isEmpty())
        reasons += QString::fromUtf8("已跳过 %1 个残留项，请用右键「强制删除此条目」清理。\n").arg(plan.orphans.size());
    return reasons.trimmed();
}

// Shared by the summary and the details, so both open with the same count and total.
QString previewHeading(const BatchPlan& plan) {
    return QString::fromUtf8("即将批量卸载 %1 个程序，预计释放空间：%2")
        .arg(plan.toUninstall.size())
        .arg(QString::fromStdString(plan.total.toString()));
}

QString bulleted(const QString& name) { return QString::fromUtf8("• ") + name; }

// What the preview names in its own text: the programs it will uninstall, the
// first few of them, and how many selected ones it leaves alone. Every name
// stands in the details.
QString previewSummary(const BatchPlan& plan) {
    QStringList names;
    for (const SoftwareInfo* sw : plan.toUninstall) names << bulleted(nameOf(sw));
    QString text = previewHeading(plan) + "\n" + firstFewAndTheRest(names);
    // The self entry counts as one, however many product entries were selected. For example, 2
    // blocked, 1 orphan and self give 4.
    const qsizetype skipped = plan.blocked.size() + plan.orphans.size() + (plan.selfFound ? 1 : 0);
    if (skipped > 0) text += QString::fromUtf8("\n\n另有 %1 个所选项不会卸载（原因见详细信息）。").arg(skipped);
    return text;
}

// The full list for the details pane. Each skipped kind gets its own heading with its count, and
// the self note comes last.
QString previewDetails(const BatchPlan& plan) {
    QString text = previewHeading(plan) + "\n\n";
    for (const SoftwareInfo* sw : plan.toUninstall) text += bulleted(nameOf(sw)) + "\n";
    if (!plan.blocked.isEmpty()) {
        text += QString::fromUtf8("\n已跳过 %1 个系统关键项：\n").arg(plan.blocked.size());
        for (const QString& name : plan.blocked) text += QString::fromUtf8("• ") + name + "\n";
    }
    if (!plan.orphans.isEmpty()) {
        text += QString::fromUtf8("\n已跳过 %1 个残留项（卸载程序不存在，请用右键「强制删除此条目」）：\n")
                    .arg(plan.orphans.size());
        for (const QString& name : plan.orphans) text += QString::fromUtf8("• ") + name + "\n";
    }
    if (plan.selfFound) text += QString::fromUtf8("\n已跳过「Talvoran」自身（请用菜单「卸载本程序」）。\n");
    return text;
}

}  // namespace

// Collects the selected rows and sorts them into a plan. It asks for confirmation, then runs each
// uninstaller in turn under one restore point behind a progress dialog. It reports the counts,
// offers the leftovers of the removed programs, and finally releases the list hold with a rebuild.
void UninstallerWindow::batchUninstall() {
    ListHold hold(this);
    // With no table or no selection model, the method returns without a message.
    QItemSelectionModel* selection = table ? table->selectionModel() : nullptr;
    if (!selection) return;
    std::vector<SoftwareInfo*> selected;
    // Gives one index per selected row. Rows for which softwareAtRow gives no entry are dropped.
    for (const QModelIndex& index : selection->selectedRows(0))
        if (SoftwareInfo* sw = softwareAtRow(index.row())) selected.push_back(sw);
    const QString title = QString::fromUtf8("批量卸载");
    if (selected.empty()) {
        MessageBox::information(this, title, QString::fromUtf8("请先按住 Ctrl / Shift 在列表中选择要卸载的软件。"));
        return;
    }

    // The checks run in this order, so the product's own entry is never counted as blocked or
    // orphaned, and a system-critical orphan counts as blocked.
    BatchPlan plan;
    for (SoftwareInfo* sw : selected) {
        if (isProductEntry(*sw)) {
            plan.selfFound = true;
        } else if (isSystemCritical(sw)) {
            plan.blocked << nameOf(sw);
        } else if (sw->isOrphaned) {
            plan.orphans << nameOf(sw);
        } else {
            plan.toUninstall.push_back(sw);
            plan.total += sw->size;
        }
    }
    if (plan.toUninstall.empty()) {
        MessageBox::information(this, QString::fromUtf8("无法批量卸载"), skippedReasons(plan));
        return;
    }
    // No is the default button. Any answer but Yes, including closing the box, ends the method
    // before anything changes.
    if (MessageBox::ask(this, QMessageBox::Warning, QString::fromUtf8("批量卸载预览"),
                        QString::fromUtf8("确认批量卸载以下程序？此操作不可撤销。"), previewSummary(plan),
                        previewDetails(plan),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // Checked only after the preview. When busy is already set, the batch stops here without a
    // message.
    if (busy) return;
    BusyCommand running(this);  // an exit asked for meanwhile waits for this command

    const int count = static_cast<int>(plan.toUninstall.size());
    const QString restoreText = QString::fromUtf8("批量卸载 %1 个程序").arg(count);
    qint64 sequenceNumber = 0;
    // A restore point that fails to open does not stop the batch. endRestorePoint is called only
    // when one opened, with the same text and sequence number.
    const bool restorePointOpen = createRestorePoint(restoreText, &sequenceNumber);

    // The range is 0 to count. The value set before each program shows how many came before it.
    QProgressDialog progress(QString::fromUtf8("正在批量卸载…"), langText(3).toString(), 0, count, this);
    usePlainTextLabel(progress);
    progress.setWindowModality(Qt::WindowModal);
    // A minimum duration of zero together with show() makes the dialog appear at once, not after
    // the usual delay.
    progress.setMinimumDuration(0);
    progress.show();

    // Cancel, or an exit asked for meanwhile, stops the batch before its next
    // program. The uninstaller running then is never interrupted, and its
    // result counts.
    int succeeded = 0, cancelled = 0, failed = 0;
    std::vector<SoftwareInfo*> removed;
    const QString historyOp = QString::fromUtf8("批量卸载");
    // Both stop conditions are checked before each program, so a stop leaves the rest of
    // toUninstall untouched.
    for (int i = 0; i < count && !progress.wasCanceled() && !exitPending; ++i) {
        SoftwareInfo* sw = plan.toUninstall[i];
        const QString name = nameOf(sw);
        progress.setValue(i);
        progress.setLabelText(
            QString::fromUtf8("正在卸载：%1 (%2/%3)").arg(name, QString::number(i + 1), QString::number(count)));
        // Lets the progress dialog repaint its new label before the uninstaller runs. This call
        // delivers no user input.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const int result = uninstallEntry(sw, false);
        if (result == UninstallSuccess) {
            ++succeeded;
            // Only successful removals are collected, because only they are offered leftover
            // cleaning.
            removed.push_back(sw);
            appendHistory(historyOp, name, true, "");
        } else if (result == UninstallCancelled) {
            // A cancelled uninstall writes no history record.
            ++cancelled;
        } else {
            ++failed;
            appendHistory(historyOp, name, false, QString::fromUtf8("卸载返回失败"));
        }
    }
    // Fills the bar even when the loop stopped early.
    progress.setValue(count);
    progress.close();
    if (restorePointOpen) endRestorePoint(restoreText, sequenceNumber);
    // busy is cleared once the uninstallers are done, before the summary and the leftover offer.
    // running itself stays in scope until the method returns.
    busy = false;

    // The number of programs actually attempted. For example, with count 5 and a cancel after the
    // third program, ran is 3, so the summary reads "n / 3" and then says the other 2 were not
    // uninstalled.
    const int ran = succeeded + cancelled + failed;
    QString summary = QString::fromUtf8("成功卸载 %1 / %2 个程序。").arg(succeeded).arg(ran);
    if (cancelled > 0) summary += QString::fromUtf8("\n已取消 %1 个（UAC 提权被拒或向导取消，未做更改）。").arg(cancelled);
    if (failed > 0) summary += QString::fromUtf8("\n失败 %1 个。").arg(failed);
    if (ran < count) summary += QString::fromUtf8("\n已停止批量卸载：其余 %1 个程序未卸载。").arg(count - ran);
    MessageBox::information(this, QString::fromUtf8("批量卸载完成"), summary);

    // After an exit was asked for, no new work is offered: the leftovers stay
    // for a scan at a later start.
    if (!removed.empty() && !exitPending) showBatchLeftoverDialog(removed);
    // The rebuild is requested and the hold released here, before the status note below is shown.
    hold.rebuildOnRelease();
    hold.release();
    // A note left by showBatchLeftoverDialog is shown again after the release, for 4000 ms.
    // std::exchange empties it so that a later call does not repeat it.
    if (!leftoverNote.isEmpty()) statusBar()->showMessage(std::exchange(leftoverNote, {}), 4000);
}

// Plans the leftovers of the removed programs against the whole current list. With none, it leaves
// a status note. Otherwise it offers them in a dialog whose clean-all button confirms, deletes and
// reports. The list is reloaded only after a full clean-up.
void UninstallerWindow::showBatchLeftoverDialog(const std::vector<SoftwareInfo*>& removed) {
    // The programs removed together: a folder only they hold is theirs to
    // clean. Copies: the deletion must not depend on the list staying as it is.
    std::vector<SoftwareInfo> leaving;
    for (const SoftwareInfo* sw : removed) leaving.push_back(*sw);
    const LeftoverPlan plan = planLeftovers(leaving, softwareList, LeftoverBasis::Stale);
    const std::vector<std::string>& paths = plan.paths;
    if (paths.empty()) {
        // Kept in leftoverNote as well as shown now, so that batchUninstall shows it again once
        // its list hold is released.
        leftoverNote = QString::fromUtf8("已卸载的软件未发现磁盘残留。");
        statusBar()->showMessage(leftoverNote, 4000);
        return;
    }

    QDialog dialog(this);
    dialog.setWindowTitle(QString::fromUtf8("卸载残留清理"));
    dialog.resize(640, 420);
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QTextEdit(&dialog);
    list->setReadOnly(true);
    // The object names let code holding the dialog, for example through the shown hook, look these
    // widgets up.
    list->setObjectName("leftoverList");
    list->setPlainText(QString::fromUtf8("以下 %1 个残留文件/目录来自刚卸载的软件，确认后一并清理：\n\n").arg(paths.size()) +
                       pathLines(paths));
    layout->addWidget(list);
    auto* buttons = new QHBoxLayout;
    auto* cleanAll = new QPushButton(QString::fromUtf8("一键清理全部"), &dialog);
    cleanAll->setObjectName("cleanAllButton");
    auto* cancel = new QPushButton(langText(3).toString(), &dialog);
    cancel->setObjectName("cancelButton");
    buttons->addWidget(cleanAll);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    bool cleaned = false;
    // Captures locals by reference. They outlive the lambda, because runModal returns only after
    // the dialog closes.
    connect(cleanAll, &QPushButton::clicked, &dialog, [this, &dialog, &paths, &plan, &cleaned] {
        const QString count = QString::number(paths.size());
        if (MessageBox::question(&dialog, QString::fromUtf8("确认清理残留"),
                                 QString::fromUtf8("即将删除上面列出的 %1 个残留文件/目录，此操作不可撤销。\n确定继续吗？")
                                     .arg(count)) != QMessageBox::Yes)
            return;
        // Decided again now, against what the machine holds at this moment.
        const PathDeletionReport report = deleteLeftovers(plan, softwareList);
        // On a partial result the dialog stays open for another try, and no history record is
        // written for the attempt.
        if (!report.allDone()) {
            MessageBox::warning(&dialog, langText(15).toString(),
                                langText(26).toString() + "\n\n" + describeDeleteFailure(report) +
                                    remainderSentence(report));
            return;
        }
        MessageBox::information(&dialog, langText(13).toString(), langText(25).toString());
        appendHistory(QString::fromUtf8("批量删除残留"), QString::fromUtf8("多软件"), true,
                      QString::fromUtf8("%1 个文件/目录").arg(QString::number(report.deleted())));
        // Set only after a full clean-up, so only then is the list rebuilt and reloaded.
        cleaned = true;
        dialog.accept();
    });
    runModal(dialog);
    if (cleaned) {
        built_list(false);
        loadSoftwareList();
    }
}
