// Deleting an Uninstall entry: its registry key alone, or forced, with every
// leftover path found for it.
#include "app/message_box.h"
#include "app/uninstaller_window.h"
#include "workflows/delete_failure.h"
#include "engine/leftover_deletion.h"
#include "workflows/leftover_search.h"
#include "workflows/named_in_text.h"

namespace {

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

const char* const kKeyNotDeleted =
    "删除注册表项失败。\n"
    "若为 HKLM 项，可能被安全软件拦截或需要管理员权限；若为 HKCU 项，则该项可能已被删除。";
const char* const kForcedWarning =
    "此操作会：\n1) 直接从注册表移除该软件的卸载项；\n"
    "2) 强制扫描并删除其残留/安装目录（含 AppData、ProgramData、开始菜单下以软件名命名的目录）。\n\n"
    "该软件当前未被判定为“残留”（文件可能仍在使用中），强制删除可能误删正在使用的软件数据，"
    "且操作不可撤销。确定继续吗？";
const char* const kCriticalRefused =
    "该条目为系统关键组件（如 Windows 更新 / 驱动 / 运行库），删除可能导致系统功能异常，已阻止。";
const char* const kCriticalRefusedForced =
    "该条目为系统关键组件（如 Windows 更新 / 驱动 / 运行库），即使强制删除也已阻止。";

// A system-critical entry is never deleted: the refusal is logged (R6) and shown.
void refuseSystemCritical(QWidget* parent, const SoftwareInfo& entry, const char* logDetail, const char* refusal) {
    logDetectionEvent("R6", "registry_delete_blocked",
                      QString::fromUtf8(logDetail).arg(fromUtf8(entry.displayName), fromUtf8(entry.orgPath)));
    MessageBox::critical(parent, QString::fromUtf8("禁止删除"), QString::fromUtf8(refusal));
}

// The leftover paths a deletion took away (recycled, or links removed), in list order.
std::vector<std::string> goneLeftovers(const PathDeletionReport& report) {
    std::vector<std::string> gone;
    for (size_t i = 0; i < report.outcomes.size(); ++i)
        if (report.outcomes[i] == PathOutcome::Recycled || report.outcomes[i] == PathOutcome::Removed)
            gone.push_back(report.paths[i]);
    return gone;
}

}  // namespace

void UninstallerWindow::deleteRegistryEntry() {
    const int row = table ? table->currentRow() : -1;
    if (tick(row)) return;
    // A copy: the rebuild after the deletion replaces every record.
    SoftwareInfo entry = *softwareAtRow(row);
    const QString name = fromUtf8(entry.displayName);

    if (MessageBox::ask(this, QMessageBox::Warning, QString::fromUtf8("删除残留注册表项"),
                        QString::fromUtf8("确定要从注册表删除该条目吗？\n\n软件: %1\n注册表位置: %2")
                            .arg(name, fromUtf8(entry.orgPath)),
                        QString::fromUtf8("此操作会直接移除该软件的注册表卸载项（适用于已卸载/残留的软件）。"
                                          "删除后无法撤销，且不会删除任何磁盘文件。"),
                        QString(), QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    if (isSystemCritical(&entry)) {
        refuseSystemCritical(this, entry, "拦截删除系统关键组件：%1 @ %2", kCriticalRefused);
        return;
    }
    if (busy) return;
    BusyCommand running(this);  // an exit asked for meanwhile waits for this command
    const bool keyDeleted = deleteRegistryKey(entry.hive, entry.regPath);
    busy = false;

    if (!keyDeleted) {
        MessageBox::critical(this, QString::fromUtf8("失败"), QString::fromUtf8(kKeyNotDeleted));
        appendHistory(QString::fromUtf8("删除注册表项"), name, false, QString::fromUtf8("删除失败"));
        return;
    }
    MessageBox::information(this, QString::fromUtf8("成功"), QString::fromUtf8("注册表项已删除。"));
    appendHistory(QString::fromUtf8("删除注册表项"), name, true, QString());
    built_list(false);
    loadSoftwareList();
}

void UninstallerWindow::forceDeleteEntry() {
    const int row = table ? table->currentRow() : -1;
    if (tick(row)) return;
    SoftwareInfo entry = *softwareAtRow(row);
    const QString name = fromUtf8(entry.displayName);
    // Found before asking, so that the confirmation names every path that
    // will be deleted, and exactly these are deleted.
    const LeftoverPlan plan = planLeftovers({entry}, softwareList, LeftoverBasis::Forced);
    const std::vector<std::string>& paths = plan.paths;

    const QString text =
        QString::fromUtf8("⚠️ 即将强制删除该软件条目：\n\n软件: %1\n注册表位置: %2").arg(name, fromUtf8(entry.orgPath));
    const QString detailed = paths.empty() ? pathsHeading(paths) : pathsHeading(paths) + "\n" + pathLines(paths);
    if (MessageBox::ask(this, QMessageBox::Critical, QString::fromUtf8("强制删除此条目"), text,
                        QString::fromUtf8(kForcedWarning) + "\n\n" + pathsSummary(paths), detailed,
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    if (isSystemCritical(&entry)) {
        refuseSystemCritical(this, entry, "强制删除中拦截系统关键组件：%1 @ %2", kCriticalRefusedForced);
        return;
    }
    if (busy) return;
    BusyCommand running(this);  // an exit asked for meanwhile waits for this command
    // The paths are decided and deleted while the entry's key can still tell
    // what it records; they go whatever then becomes of the key.
    const PathDeletionReport report =
        paths.empty() ? PathDeletionReport{} : deleteLeftovers(plan, softwareList);
    const bool keyDeleted = deleteRegistryKey(entry.hive, entry.regPath);
    busy = false;

    // What became of the paths found, said once in either box: how many
    // went, and how many stayed and why.
    const int stayed = report.count(PathOutcome::Refused) + report.count(PathOutcome::Failed);
    const QString deleted = QString::number(report.deleted());
    QString diskNote = QString::fromUtf8("\n未发现可删除的磁盘残留目录。");
    if (!paths.empty() && stayed == 0) diskNote = QString::fromUtf8("\n已一并删除 %1 个磁盘残留/目录。").arg(deleted);
    if (stayed > 0)
        diskNote = QString::fromUtf8("\n已一并删除 %1 个磁盘残留/目录，仍有 %2 个未删除。\n（%3）")
                       .arg(deleted, QString::number(stayed), describeDeleteFailure(report));
    if (!keyDeleted) {
        // Files that went are reported even though the entry stays.
        QString text = QString::fromUtf8(kKeyNotDeleted);
        if (!paths.empty()) text += "\n" + diskNote;
        const std::vector<std::string> gone = goneLeftovers(report);
        if (!gone.empty()) text += QString::fromUtf8("\n\n已删除的磁盘残留/目录：\n") + pathLines(gone).chopped(1);
        MessageBox::critical(this, QString::fromUtf8("失败"), text);
        appendHistory(QString::fromUtf8("强制删除"), name, false, QString::fromUtf8("删除注册表项失败"));
        return;
    }
    // The entry is gone; a leftover that stayed makes the result a warning.
    const QString result = QString::fromUtf8("已强制删除该软件条目。%1").arg(diskNote);
    if (stayed > 0)
        MessageBox::warning(this, QString::fromUtf8("部分失败"), result);
    else
        MessageBox::information(this, QString::fromUtf8("已完成"), result);
    appendHistory(QString::fromUtf8("强制删除"), name, true, QString::fromUtf8("注册表项 + %1 个磁盘残留").arg(deleted));
    built_list(false);
    loadSoftwareList();
}
