// What the tray icon and the real exit ask of the desktop and of the process,
// replaceable in tests: a test cannot let the process end, and the offscreen
// platform has no notification area.
#pragma once

#include <QString>
#include <functional>
#include <optional>

struct TrayHooks {
    // Overrides whether the desktop has a notification area.
    static std::optional<bool> trayAvailable;
    // Replaces the balloon message of the tray icon.
    static std::function<void(const QString& title, const QString& text)> balloon;
    // Replaces the end of the process at a real exit: the test sees the exit
    // code and goes on.
    static std::function<void(int exitCode)> endProcess;
    // The balloon is shown once per run: lets the next hide show it again.
    static void resetBalloonShown();
};
