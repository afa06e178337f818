// The uninstall of one program.
#pragma once

#include <QString>

// The uninstall command as it is shown to the user.
QString displayUninstallCommand(const QString& command);
