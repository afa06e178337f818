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
    static QThread* iconThread(UninstallerWindow& w) { return w.iconThread; }
    static int runningIconLoaders(UninstallerWindow& w) { return w.runningIconLoaders; }
    static void setShowSystemComponents(UninstallerWindow& w, bool on) { w.showSystemComponents = on; }
};
