#include "workflows/flow_dialog.h"

#include <QTimer>

namespace {
std::function<void(QDialog*)>& shownHook() {
    static std::function<void(QDialog*)> hook;
    return hook;
}
}  // namespace

void setDialogShownHook(std::function<void(QDialog*)> hook) { shownHook() = std::move(hook); }

int runModal(QDialog& dialog) {
    if (shownHook()) {
        QDialog* shown = &dialog;
        QTimer::singleShot(0, shown, [shown] {
            // A copy: the hook may replace itself while it runs.
            auto hook = shownHook();
            if (hook) hook(shown);
        });
    }
    return dialog.exec();
}
