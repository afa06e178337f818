// Lets a test put a list of records into the window and fill its table the
// way a scan followed by a table fill does.
#pragma once

#include <QTimer>

#include "app/uninstaller_window.h"

struct WindowTestAccess {
    static void showList(UninstallerWindow& w, std::vector<SoftwareInfo> list) {
        w.retireListForIconLoaders();
        w.softwareList = std::move(list);
        w.itemCount = static_cast<int>(w.softwareList.size());
        w.loadSoftwareList();
    }
    // The list replaced by one whose records sit where the old ones were, as
    // when freed memory is used again: the window counts a new list, and the
    // record at each old address becomes the one of `records` (the same
    // count), with the table filled again. With no records given, the new
    // list's records equal the old ones, so the rows already show them and
    // nothing else changes (no events are processed either).
    static void replaceListInPlace(UninstallerWindow& w, const std::vector<SoftwareInfo>& records = {}) {
        ++w.listGeneration;
        if (records.empty()) return;
        for (size_t i = 0; i < records.size() && i < w.softwareList.size(); ++i) w.softwareList[i] = records[i];
        w.loadSoftwareList();
    }
    static std::vector<SoftwareInfo>& list(UninstallerWindow& w) { return w.softwareList; }
    static QString historyLogPath(UninstallerWindow& w) { return w.historyLogPath(); }
    static void appendHistory(UninstallerWindow& w, const QString& op, const QString& name, bool success,
                              const QString& detail) {
        w.appendHistory(op, name, success, detail);
    }
    static QAction* autoStartAction(UninstallerWindow& w) { return w.autoStartAction; }
    static QThread* iconThread(UninstallerWindow& w) { return w.iconThread; }
    static int runningIconLoaders(UninstallerWindow& w) { return w.runningIconLoaders; }
    // A click on the tray icon waits for the double-click interval before it acts.
    static bool trayClickPending(UninstallerWindow& w) { return w.trayClickTimer && w.trayClickTimer->isActive(); }
    // A new picture, its scaled and blurred copies made afresh at the next
    // paint, as when the user picks one.
    static void setBackground(UninstallerWindow& w, const QPixmap& picture) {
        w.background = picture;
        w.scaledBackground = QPixmap();
        w.scaledSize = QSize();
        w.blurredBackground = QPixmap();
    }
    static const QPixmap& background(UninstallerWindow& w) { return w.background; }
    // The View menu's entries by a short name: light, dark, blur, desktop, clear, dim0..2, mode0..2.
    static QAction* action(UninstallerWindow& w, const QString& name) {
        if (name == "light") return w.lightThemeAction;
        if (name == "dark") return w.darkThemeAction;
        if (name == "blur") return w.blurAction;
        if (name == "desktop") return w.followDesktopAction;
        if (name == "clear") return w.clearBackgroundAction;
        if (name.startsWith("dim")) return w.dimActions[name.mid(3).toInt()];
        if (name.startsWith("mode")) return w.modeActions[name.mid(4).toInt()];
        return nullptr;
    }
    static QMenu* languageMenu(UninstallerWindow& w) { return w.languageMenu; }
    static QComboBox* languageCombo(UninstallerWindow& w) { return w.languageCombo; }
    static QAction* languageAction(UninstallerWindow& w, int i) { return w.languageActions.at(static_cast<size_t>(i)); }
    static void setShowSystemComponents(UninstallerWindow& w, bool on) { w.showSystemComponents = on; }
    // A live scan followed by the table fill, as every rebuild after a command.
    static void rescan(UninstallerWindow& w) {
        w.built_list(false);
        w.loadSoftwareList();
    }
    static void setBusy(UninstallerWindow& w, bool on) { w.busy = on; }
    static bool busy(const UninstallerWindow& w) { return w.busy; }
    static void showChangelogPopup(UninstallerWindow& w) { w.showChangelogPopup(); }
    static void setIconThread(UninstallerWindow& w, QThread* thread) { w.iconThread = thread; }
};
