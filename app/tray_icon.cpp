// The tray icon, hiding to the tray and the real exit, which waits for a
// destructive command that is still running.
#include "app/tray_icon.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QStyleHints>
#include <QThread>
#include <QTimer>

#include "app/uninstaller_window.h"
#include "platform/process_termination.h"

std::optional<bool> TrayHooks::trayAvailable;
std::function<void(const QString&, const QString&)> TrayHooks::balloon;
std::function<void(int)> TrayHooks::endProcess;

namespace {

// Once true, it stays so for the rest of the run.
bool trayBalloonShown = false;

// How long a real exit waits for the icon thread.
constexpr int kIconThreadStopMs = 1000;

bool systemTrayAvailable() {
    return TrayHooks::trayAvailable ? *TrayHooks::trayAvailable : QSystemTrayIcon::isSystemTrayAvailable();
}

}  // namespace

void TrayHooks::resetBalloonShown() { trayBalloonShown = false; }

void UninstallerWindow::setupTrayIcon() {
    trayIcon = new QSystemTrayIcon(this);
    QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    trayIcon->setIcon(icon);
    trayIcon->setToolTip(windowTitle());

    trayMenu = new QMenu(this);
    trayMenu->addAction(QString::fromUtf8("显示主界面"), this, [this] { showFromTray(); });
    trayMenu->addSeparator();
    trayMenu->addAction(QString::fromUtf8("退出"), this, [this] {
        quitting = true;
        close();
    });
    trayIcon->setContextMenu(trayMenu);
    connect(trayIcon, &QSystemTrayIcon::activated, this, &UninstallerWindow::onTrayActivated);
    trayIcon->setVisible(true);
}

void UninstallerWindow::onTrayActivated(QSystemTrayIcon::ActivationReason reason) {
    // A double-click reaches here as a click (Trigger) and then DoubleClick: a
    // click waits for the double-click interval before it toggles the window,
    // so that the first click of a double-click never hides it.
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    if (reason == QSystemTrayIcon::DoubleClick) {
        if (trayClickTimer) trayClickTimer->stop();
        lastTrayDoubleClick.start();
        showFromTray();
        return;
    }
    if (reason != QSystemTrayIcon::Trigger) return;
    // A third click right after a double-click belongs to the same gesture.
    if (lastTrayDoubleClick.isValid() && lastTrayDoubleClick.elapsed() < interval) return;
    if (!trayClickTimer) {
        trayClickTimer = new QTimer(this);
        trayClickTimer->setSingleShot(true);
        connect(trayClickTimer, &QTimer::timeout, this, &UninstallerWindow::onTraySingleClick);
    }
    if (!trayClickTimer->isActive()) trayClickTimer->start(interval);
}

void UninstallerWindow::onTraySingleClick() {
    // A minimised window counts as shown.
    if (!isHidden() && isVisible())
        hide();
    else
        showFromTray();
}

void UninstallerWindow::showFromTray() {
    showNormal();
    raise();
    activateWindow();
}

void UninstallerWindow::closeEvent(QCloseEvent* event) {
    // A tray icon counts only where the desktop has a notification area to show
    // it in: without one, a hidden window could never be brought back.
    if (!quitting && trayIcon && trayIcon->isVisible() && systemTrayAvailable()) {
        hide();
        event->ignore();
        if (!trayBalloonShown) {
            const QString title = windowTitle();
            const QString message = QString::fromUtf8("已最小化到系统托盘，双击图标可恢复窗口。");
            if (TrayHooks::balloon)
                TrayHooks::balloon(title, message);
            else
                trayIcon->showMessage(title, message, QSystemTrayIcon::Information, 3000);
            trayBalloonShown = true;
        }
        return;
    }

    // The real exit. A destructive command still running is let end first:
    // its history record, restore point and list are written, then the exit
    // is made (nothing is ended by force).
    if (runningCommands > 0) {
        event->ignore();
        putOffExit();
        return;
    }
    // The window's state is written before anything that could hold the exit up.
    event->accept();
    {
        QSettings settings("Uninstaller", "uninstaller");
        settings.setValue("windowGeometry", saveGeometry());
        if (table && table->horizontalHeader()) settings.setValue("tableHeaderState", table->horizontalHeader()->saveState());
        settings.sync();
    }
    hide();
    QCoreApplication::processEvents();
    stopIconThreadForExit();
    if (TrayHooks::endProcess) {
        TrayHooks::endProcess(0);
        return;
    }
    platform::exitProcess(0);
}

void UninstallerWindow::putOffExit() {
    // However the exit was asked for, it is a real one when it is made.
    quitting = true;
    exitPending = true;
    statusBar()->showMessage(QString::fromUtf8("正在等待当前操作结束，结束后程序将退出。"));
}

void UninstallerWindow::exitAfterCommands() {
    // Made from the event loop, once the command's slot has returned.
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void UninstallerWindow::stopIconThreadForExit() {
    if (!iconThread || !iconThread->isRunning()) return;
    iconThread->requestInterruption();
    iconThread->quit();
    // A thread that overruns is not killed (a thread killed inside a lock could
    // block what follows): ending the process ends it.
    if (!iconThread->wait(QDeadlineTimer(kIconThreadStopMs)))
        appendStartupLog("[icon] loader thread still busy at exit; the process ends with it");
    iconThread = nullptr;
}
