// The leftover result dialog: one entry's leftover paths, with Delete all.
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <optional>

#include "app/language_table.h"
#include "app/message_box.h"
#include "app/uninstaller_window.h"
#include "workflows/delete_failure.h"
#include "workflows/flow_dialog.h"
#include "engine/leftover_deletion.h"
#include "workflows/leftover_search.h"

void UninstallerWindow::showLeftoverDialog(const LeftoverPlan& plan) {
    if (plan.leaving.empty() || plan.paths.empty()) return;
    // A successful deletion rebuilds the list, which replaces every record:
    // the plan holds its own copies.
    const std::vector<std::string>& listed = plan.paths;
    const QString name = QString::fromStdString(plan.leaving.front().displayName);

    QDialog dialog(this);
    dialog.setWindowTitle(langText(20).toString());
    dialog.resize(600, 400);
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QTextEdit(&dialog);
    list->setObjectName("leftoverList");
    list->setReadOnly(true);
    list->setPlainText(langText(22).toString().arg(name) +
                       langText(23).toString().arg(QString::number(listed.size())) + pathLines(listed));
    layout->addWidget(list);
    auto* buttons = new QHBoxLayout;
    auto* deleteAll = new QPushButton(langText(24).toString(), &dialog);
    deleteAll->setObjectName("deleteAllButton");
    auto* cancel = new QPushButton(langText(3).toString(), &dialog);
    cancel->setObjectName("cancelButton");
    buttons->addWidget(deleteAll);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    bool deleted = false;
    // Held from the deletion until its record is written and the list
    // rebuilt, so that a real exit asked for meanwhile waits. The deletion
    // takes no `busy`: the uninstall that opens this dialog holds it.
    std::optional<ExitHold> hold;
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    connect(deleteAll, &QPushButton::clicked, &dialog, [&] {
        const QString count = QString::number(listed.size());
        if (MessageBox::question(&dialog, QString::fromUtf8("确认删除残留文件"),
                                 QString::fromUtf8("即将删除上面列出的 %1 个残留文件/目录，此操作不可撤销。\n确定继续吗？")
                                     .arg(count)) != QMessageBox::Yes)
            return;
        hold.emplace(this);
        // Decided again now, against what the machine holds at this moment.
        const PathDeletionReport report = deleteLeftovers(plan, softwareList);
        if (report.allDone()) {
            MessageBox::information(&dialog, langText(13).toString(), langText(25).toString());
            appendHistory(QString::fromUtf8("删除残留"), name, true,
                          QString::fromUtf8("%1 个文件/目录").arg(QString::number(report.deleted())));
            deleted = true;
            dialog.accept();
            return;
        }
        MessageBox::warning(&dialog, langText(15).toString(),
                            langText(26).toString() + "\n\n" + describeDeleteFailure(report) + remainderSentence(report));
        // The list stays open for another try; an exit asked for meanwhile is made now.
        hold.reset();
    });
    runModal(dialog);

    if (deleted) {
        built_list(false);
        loadSoftwareList();
    }
}
