// The flows that delete an entry's leftovers, run through the real window as
// the user runs them: every question answered Yes, and every leftover dialog's
// delete button pressed.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <string>
#include <vector>

#include "tests/workflows/flow_fixture.h"

enum class LeftoverFlow {
    Forced,          // 强制删除此条目 on the current row
    CleanAll,        // the leftover check's 一键清理全部
    BatchLeftovers,  // 批量删残留 on the selected rows
    Single,          // the leftover offer after uninstalling the current row
    Batch,           // the leftover offer after a batch uninstall of the selected rows
};

inline const char* flowName(LeftoverFlow flow) {
    switch (flow) {
    case LeftoverFlow::Forced: return "Forced";
    case LeftoverFlow::CleanAll: return "CleanAll";
    case LeftoverFlow::BatchLeftovers: return "BatchLeftovers";
    case LeftoverFlow::Single: return "Single";
    case LeftoverFlow::Batch: return "Batch";
    }
    return "";
}

// Whether the flow uninstalls its entries before it offers their leftovers.
inline bool uninstallsFirst(LeftoverFlow flow) { return flow == LeftoverFlow::Single || flow == LeftoverFlow::Batch; }

// The title of the box with which the flow asks before it deletes leftover files.
inline QString deletionQuestionTitle(LeftoverFlow flow) {
    switch (flow) {
    case LeftoverFlow::Forced: return u("强制删除此条目");
    case LeftoverFlow::CleanAll: return u("确认清理");
    case LeftoverFlow::BatchLeftovers: return u("批量删除残留预览");
    case LeftoverFlow::Single: return u("确认删除残留文件");
    case LeftoverFlow::Batch: return u("确认清理残留");
    }
    return {};
}

class LeftoverFlowTest : public FlowTest {
protected:
    // Runs the flow on the named entries: the first is made current, all are
    // selected. A leftover dialog that is still open after its delete button
    // (a deletion failed) is closed. What each leftover dialog listed is kept
    // in listsShown.
    void runFlow(LeftoverFlow flow, const std::vector<std::string>& names) {
        setDialogShownHook([this](QDialog* d) {
            if (auto* list = d->findChild<QTextEdit*>("leftoverList")) listsShown << list->toPlainText();
            for (const char* button : {"deleteAllButton", "cleanAllButton"})
                if (auto* b = d->findChild<QPushButton*>(button)) b->click();
            if (d->isVisible()) d->reject();
        });
        if (!names.empty()) makeCurrent(names.front());
        w.softwareTable()->clearSelection();
        for (const std::string& name : names) {
            const QModelIndex index = w.softwareTable()->model()->index(rowOf(name), 0);
            w.softwareTable()->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        switch (flow) {
        case LeftoverFlow::Forced:
            answer({QMessageBox::Yes, QMessageBox::Ok});
            run("forceDeleteEntry");
            break;
        case LeftoverFlow::CleanAll:
            answer({QMessageBox::Yes, QMessageBox::Ok});
            run("scanAllResiduals");
            break;
        case LeftoverFlow::BatchLeftovers:
            answer({QMessageBox::Yes, QMessageBox::Ok});
            run("batchDeleteResiduals");
            break;
        case LeftoverFlow::Single:
            answer({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok});
            run("uninstallSelected");
            break;
        case LeftoverFlow::Batch:
            answer({QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Ok});
            run("batchUninstall");
            break;
        }
        setDialogShownHook({});
    }

    QStringList listsShown;
};
