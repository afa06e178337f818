// Running the flows' own dialogs, with a hook through which a test can work
// a dialog from inside its modal loop.
#pragma once

#include <QDialog>
#include <functional>

// For tests: called with every dialog runModal shows, once its modal loop
// runs. An empty function removes the hook.
void setDialogShownHook(std::function<void(QDialog*)> hook);

// dialog.exec(), calling the hook (when set) once the dialog is shown.
int runModal(QDialog& dialog);
