// Lets a test put a list of records into the window and fill its table the
// way a scan followed by a table fill does.
#pragma once

#include "app/uninstaller_window.h"

struct WindowTestAccess {
    static void showList(UninstallerWindow& w, std::vector<SoftwareInfo> list) {
        w.retireListForIconLoaders();
        w.softwareList = std::move(list);
        w.itemCount = static_cast<int>(w.softwareList.size());
        w.loadSoftwareList();
    }
    static std::vector<SoftwareInfo>& list(UninstallerWindow& w) { return w.softwareList; }
    static QString historyLogPath(UninstallerWindow& w) { return w.historyLogPath(); }
    static void appendHistory(UninstallerWindow& w, const QString& op, const QString& name, bool success,
                              const QString& detail) {
        w.appendHistory(op, name, success, detail);
    }
    static QThread* iconThread(UninstallerWindow& w) { return w.iconThread; }
    static int runningIconLoaders(UninstallerWindow& w) { return w.runningIconLoaders; }
    static void setShowSystemComponents(UninstallerWindow& w, bool on) { w.showSystemComponents = on; }
    static void setBusy(UninstallerWindow& w, bool on) { w.busy = on; }
    static bool busy(const UninstallerWindow& w) { return w.busy; }
};
