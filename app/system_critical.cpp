// Entries that belong to the operating system, its drivers, updates or
// runtimes: shown as system-critical and never uninstalled or deleted.
#include "app/uninstaller_window.h"

namespace {

// These are substring tests, so "kb" also matches inside longer words.
bool containsAny(const QString& text, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (text.contains(QString::fromUtf8(word))) return true;
    return false;
}

}  // namespace

// Checks in this order: the system-component flag; a publisher word together with a name word,
// both on lower-cased text; "kb" with "update" in the name; and the listed driver and runtime
// phrases in the name alone.
bool UninstallerWindow::isSystemCritical(SoftwareInfo* sw) {
    if (!sw) return false;
    if (sw->isSystemComponent) return true;
    const QString name = QString::fromStdString(sw->displayName).toLower();
    const QString pub = QString::fromStdString(sw->publisher).toLower();
    if (containsAny(pub, {"microsoft", "windows", "intel", "advanced micro devices", "realtek", "qualcomm", "oem",
                          "canonical", "apple inc"}) &&
        containsAny(name, {"driver", "更新", "update", "hotfix", "redistributable", "visual c++", "runtime", "kb",
                           "windows", "component", "service pack", "security"}))
        return true;
    if (name.contains("kb") && name.contains("update")) return true;
    if (containsAny(name, {"windows driver", "设备驱动"})) return true;
    return containsAny(name, {"microsoft visual c++", "microsoft .net"});
}
