// The uninstall of one program: refusals, confirmation, the run behind a
// progress dialog with a restore point around it, the leftover offer, the
// rebuilt list and the history record.
#include "workflows/single_uninstall.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QStatusBar>
#include <utility>

#include "app/command_text.h"
#include "app/language_table.h"
#include "app/message_box.h"
#include "app/plain_text.h"
#include "app/uninstaller_window.h"
#include "workflows/leftover_search.h"
#include "workflows/restore_point.h"

namespace {

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

bool isProductEntry(const SoftwareInfo& sw) { return sw.regPath == kProductUninstallKey; }

void UninstallerWindow::uninstallSelected() {
    // The record stays in place until this command has ended; a rebuild asked
    // for meanwhile (Refresh, another command) is made after it.
    ListHold hold(this);
    const int row = table ? table->currentRow() : -1;
    if (tick(row)) return;
    SoftwareInfo* software = softwareAtRow(row);
    const QString name = fromUtf8(software->displayName);

    if (isProductEntry(*software)) {
        hold.release();
        uninstallSelf();
        return;
    }
    const QString refusal = QString::fromUtf8("无法卸载");
    if (isSystemCritical(software)) {
        MessageBox::critical(this, refusal,
                             QString::fromUtf8("「%1」被识别为系统关键项（Windows 更新 / 驱动 / 系统组件）。\n"
                                               "卸载它可能导致系统不稳定，已阻止该操作。")
                                 .arg(name));
        return;
    }
    if (software->uninstallString.empty()) {
        MessageBox::information(this, refusal,
                                QString::fromUtf8("「%1」没有可用的卸载命令（卸载程序可能已不存在）。\n"
                                                  "若确认要清理该条目，请改用右键菜单的「删除注册表项」或「强制删除此条目」。")
                                    .arg(name));
        return;
    }
    if (software->isOrphaned) {
        MessageBox::information(
            this, refusal,
            QString::fromUtf8("「%1」的卸载程序已不存在，这是一条残留条目（注册表项还在，但安装文件和卸载器已被删除）。\n\n"
                              "若要清理该条目，请右键该项的「删除注册表项」或「强制删除此条目」。")
                .arg(name));
        return;
    }

    const QString version = fromUtf8(software->displayVersion);
    const QString command = fromUtf8(uninstallCommandFor(*software));
    QString details = langText(56).toString();
    if (!command.isEmpty()) details += "\n" + displayUninstallCommand(command);
    details += QString::fromUtf8("\n\n预计释放空间：%1").arg(fromUtf8(software->size.toString()));
    if (MessageBox::ask(this, QMessageBox::Question, langText(10).toString(), langText(11).toString().arg(name, version),
                        details, {}, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    if (busy) return;
    BusyCommand running(this);  // an exit asked for meanwhile waits for this command

    const int result = uninstallEntry(software, true);
    if (result == UninstallSuccess) {
        // After an exit was asked for, no new work is offered: the leftovers
        // stay for a scan at a later start.
        if (!exitPending) reportUninstallLeftovers(software);
        hold.rebuildOnRelease();
    } else if (result == UninstallCancelled) {
        MessageBox::information(this, QString::fromUtf8("已取消"),
                                QString::fromUtf8("「%1」的卸载已取消，未做任何更改。").arg(name));
    } else {
        MessageBox::critical(this, langText(15).toString(), langText(16).toString());
    }
    software = nullptr;
    hold.release();
    if (!leftoverNote.isEmpty()) statusBar()->showMessage(std::exchange(leftoverNote, {}), 4000);
    busy = false;

    if (result == UninstallSuccess)
        appendHistory(QString::fromUtf8("卸载"), name, true, "");
    else if (result == UninstallFailure)
        appendHistory(QString::fromUtf8("卸载"), name, false, QString::fromUtf8("卸载返回失败"));
}

int UninstallerWindow::uninstallEntry(SoftwareInfo* software, bool interactive) {
    if (!software) return UninstallFailure;
    // What the key records is evidence for the leftovers after the uninstaller has removed it.
    if (software->recordedInstallLocation.empty())
        software->recordedInstallLocation = readRegString(software->hive, software->regPath, "InstallLocation");
    if (!interactive) return runUninstallCommand(*software);

    const QString name = fromUtf8(software->displayName);
    const QString restoreText = QString::fromUtf8("卸载 ") + name;
    qint64 sequenceNumber = 0;
    const bool restorePointOpen = createRestorePoint(restoreText, &sequenceNumber);

    QProgressDialog progress(langText(12).toString().arg(name), langText(3).toString(), 0, 0, this);
    usePlainTextLabel(progress);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.show();
    QCoreApplication::processEvents();

    // Cancel only hides the dialog: the uninstaller's own answer counts.
    const int result = runUninstallCommand(*software);

    progress.close();
    if (restorePointOpen) endRestorePoint(restoreText, sequenceNumber);
    return result;
}

void UninstallerWindow::reportUninstallLeftovers(SoftwareInfo* software) {
    if (!software) return;
    const LeftoverPlan plan = planLeftovers({*software}, softwareList, LeftoverBasis::Stale);
    if (plan.paths.empty()) {
        leftoverNote = QString::fromUtf8("「%1」卸载完成，未发现磁盘残留。").arg(fromUtf8(software->displayName));
        statusBar()->showMessage(leftoverNote, 4000);
        return;
    }
    showLeftoverDialog(plan);
}
