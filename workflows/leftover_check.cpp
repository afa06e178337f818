// The check of every leftover entry: their files grouped by program, with a
// clean-all action.
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <optional>

#include "app/message_box.h"
#include "app/plain_text.h"
#include "app/uninstaller_window.h"
#include "workflows/delete_failure.h"
#include "workflows/flow_dialog.h"
#include "engine/leftover_deletion.h"
#include "workflows/leftover_search.h"

namespace {

// One program's leftovers in the check.
struct LeftoverGroup {
    // The shown name, with "(未命名)" standing in when the entry has no display name.
    QString name;
    // The paths that the plan assigned to this program, as pathsOf listed them.
    std::vector<std::string> paths;
};

// The title shared by every message box of the check.
const char* const kCheckTitle = "残留体检";

}  // namespace

// Gathers every orphaned entry and plans their leftovers behind a cancellable progress dialog. It
// groups the paths by program for display and offers one clean-all. Each message box returns early
// on cancel or on nothing found. The list is rebuilt only after a full clean-up.
void UninstallerWindow::scanAllResiduals() {
    // Copies: the search processes events, and the clean-up rebuilds the list.
    std::vector<SoftwareInfo> entries;
    for (const SoftwareInfo& software : softwareList)
        if (software.isOrphaned) entries.push_back(software);
    if (entries.empty()) {
        MessageBox::information(this, QString::fromUtf8(kCheckTitle),
                                QString::fromUtf8("未发现残留项。所有已注册软件的卸载程序都仍然存在。"));
        return;
    }

    // Every leftover entry is cleaned at once: a folder only they hold is theirs.
    LeftoverPlan plan;
    bool cancelled = false;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QProgressDialog progress(QString::fromUtf8("正在扫描残留…"), QString::fromUtf8("取消"), 0,
                                 static_cast<int>(entries.size()), this);
        usePlainTextLabel(progress);
        progress.setWindowModality(Qt::WindowModal);
        // With a 300 ms minimum duration, a short scan never shows the dialog.
        progress.setMinimumDuration(300);
        // The callback gets the number of entries done, updates the bar, and returns false once
        // the dialog was cancelled.
        plan = planLeftovers(entries, softwareList, LeftoverBasis::Stale, [&](size_t done) {
            progress.setValue(static_cast<int>(done));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return !progress.wasCanceled();
        });
        // Read after planLeftovers returns, so a cancel pressed during the final callback still
        // counts.
        cancelled = progress.wasCanceled();
        progress.close();
        QApplication::restoreOverrideCursor();
    }
    std::vector<LeftoverGroup> groups;
    // leaving and pathsOf are indexed together. Entries without paths form no group.
    for (size_t i = 0; i < plan.leaving.size(); ++i) {
        if (plan.pathsOf[i].empty()) continue;
        const QString name = QString::fromStdString(plan.leaving[i].displayName);
        groups.push_back({name.isEmpty() ? QString::fromUtf8("(未命名)") : name, plan.pathsOf[i]});
    }
    // A cancelled scan discards whatever was planned and offers nothing to clean.
    if (cancelled) {
        MessageBox::information(this, QString::fromUtf8(kCheckTitle), QString::fromUtf8("扫描已取消。"));
        return;
    }
    // The message counts the entries checked. For example, 4 orphaned entries with no paths on
    // disk report 4.
    if (groups.empty()) {
        MessageBox::information(
            this, QString::fromUtf8(kCheckTitle),
            QString::fromUtf8("共检查 %1 个残留项，未在磁盘上发现可清理的残留文件/目录。").arg(QString::number(entries.size())));
        return;
    }

    QString listing;
    for (const LeftoverGroup& group : groups) {
        listing += QString::fromUtf8("■ %1（%2 项）\n").arg(group.name, QString::number(group.paths.size()));
        for (const std::string& path : group.paths) listing += "    " + QString::fromStdString(path) + "\n";
    }
    // The count that both the summary label and the confirmation show.
    const QString total = QString::number(plan.paths.size());

    QDialog dialog(this);
    dialog.setWindowTitle(QString::fromUtf8("残留体检结果"));
    dialog.resize(660, 480);
    auto* layout = new QVBoxLayout(&dialog);
    // Counts groups, so entries without any paths are not included in the first number.
    auto* summary =
        new QLabel(QString::fromUtf8("在 %1 个残留项中发现 %2 个残留文件/目录：").arg(QString::number(groups.size()), total),
                   &dialog);
    // Plain text, so the label is never read as markup.
    summary->setTextFormat(Qt::PlainText);
    summary->setStyleSheet("font-weight:bold;");
    layout->addWidget(summary);
    auto* list = new QTextEdit(&dialog);
    list->setObjectName("leftoverList");
    list->setReadOnly(true);
    list->setPlainText(listing);
    layout->addWidget(list);
    auto* buttons = new QHBoxLayout;
    auto* cleanAll = new QPushButton(QString::fromUtf8("一键清理全部"), &dialog);
    cleanAll->setObjectName("cleanAllButton");
    auto* close = new QPushButton(QString::fromUtf8("关闭"), &dialog);
    close->setObjectName("closeButton");
    buttons->addWidget(cleanAll);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);

    const QString everyEntry = QString::fromUtf8("(全部残留项)");
    bool cleaned = false;
    // Held from the deletion until its record is written, and after a clean-up
    // until the list is rebuilt: a real exit asked for meanwhile waits.
    std::optional<BusyCommand> running;
    connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Captures everything by reference. This holds because runModal returns only after the dialog
    // closes.
    connect(cleanAll, &QPushButton::clicked, &dialog, [&] {
        if (MessageBox::question(&dialog, QString::fromUtf8("确认清理"),
                                 QString::fromUtf8("即将删除上面列出的 %1 个残留文件/目录，此操作不可撤销。\n确定继续吗？")
                                     .arg(total)) != QMessageBox::Yes)
            return;
        // When busy is already set, a confirmed click does nothing.
        if (busy) return;
        running.emplace(this);
        // Decided again now, against what the machine holds at this moment.
        const PathDeletionReport report = deleteLeftovers(plan, softwareList);
        // busy is cleared as soon as the deletion returns, while running keeps holding exit until
        // its reset or the end of the method.
        busy = false;
        const QString deleted = QString::number(report.deleted());
        if (report.allDone()) {
            MessageBox::information(&dialog, QString::fromUtf8("完成"),
                                    QString::fromUtf8("已清理 %1 个残留文件/目录。").arg(deleted));
            // After a full clean-up, running is not reset, so it lasts through the rebuild below.
            dialog.accept();
            appendHistory(QString::fromUtf8("全局残留清理"), everyEntry, true, QString::fromUtf8("清理 %1 项").arg(deleted));
            cleaned = true;
            return;
        }
        // Each failed attempt writes its own failure record before the warning appears.
        appendHistory(QString::fromUtf8("全局残留清理"), everyEntry, false, QString::fromUtf8("部分删除失败"));
        MessageBox::warning(&dialog, QString::fromUtf8("部分失败"),
                            QString::fromUtf8("部分残留未能删除（可能被占用或无权限）。\n\n%1")
                                    .arg(describeDeleteFailure(report)) +
                                remainderSentence(report));
        // The result stays open for another try; an exit asked for meanwhile is made now.
        running.reset();
    });
    runModal(dialog);

    // Rebuilt and reloaded only after a full clean-up. A closed dialog or partial failures leave
    // the list as it is.
    if (cleaned) {
        built_list(false);
        loadSoftwareList();
    }
}
