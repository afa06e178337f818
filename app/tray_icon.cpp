// The tray icon, hiding to the tray and the real exit.
#include "app/tray_icon.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QSettings>
#include <QStyle>
#include <QThread>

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
    trayMenu->addAction(QString::fromUtf8("显示主界面"), this, [this] {
        showNormal();
        raise();
        activateWindow();
    });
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
    if (reason != QSystemTrayIcon::DoubleClick && reason != QSystemTrayIcon::Trigger) return;
    if (!isHidden() && isVisible()) {
        hide();
        return;
    }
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

    // The real exit. The window's state is written before anything that could
    // hold the exit up.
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
