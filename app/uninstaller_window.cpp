/*
 * Startup and the guards that protect the list and the exit. initAndShow reads settings, applies
 * the theme and background, builds the UI and list, restores the saved layout, then shows the
 * window. ListLock, ListHold and ExitHold each keep a depth counter on the window. Only the first
 * and last of nested holds act.
 */
#include "app/uninstaller_window.h"

#include <QApplication>
#include <QHeaderView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>

#include "app/language_table.h"
#include "app/registry_value.h"

QString versionLabel() {
    const QString edition = QString::fromUtf8("正式版");
    return edition.isEmpty() ? QString("v0.1.0") : QString("v0.1.0 (%1)").arg(edition);
}

UninstallerWindow::UninstallerWindow(QWidget* parent) : QMainWindow(parent) {
    networkManager = new QNetworkAccessManager(this);
    // Every reply from this manager, whatever asked for it, ends in onVersionReplyFinished.
    connect(networkManager, &QNetworkAccessManager::finished, this, &UninstallerWindow::onVersionReplyFinished);
}

UninstallerWindow::~UninstallerWindow() {
    // A running thread must not be destroyed with the window.
    stopIconLoaders();
}

void UninstallerWindow::initAndShow() {
    setWindowIcon(QApplication::windowIcon());
    loadLanguageSetting();

    QSettings settings("Uninstaller", "uninstaller");
    // A stored theme wins, and a non-integer one becomes 0. With none stored, the registry's
    // AppsUseLightTheme (1 when absent) gives 0 for light or 1 for dark, and that choice is saved.
    if (settings.contains("theme")) {
        bool ok = false;
        theme = settings.value("theme").toInt(&ok);
        if (!ok) theme = 0;
    } else {
        const int appsUseLightTheme =
            readRegistryValue("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                              "AppsUseLightTheme", 1)
                .toInt();
        theme = appsUseLightTheme != 0 ? 0 : 1;
        settings.setValue("theme", theme);
    }
    setTheme(theme);
    loadBackgroundSettings();
    if (!background.isNull()) setTheme(theme);

    buildUi();
    built_list(true);
    loadSoftwareList();

    // This runs after buildUi and the list load, so the table's header exists. An empty saved
    // state leaves the header as built.
    restoreGeometry(settings.value("windowGeometry").toByteArray());
    const QByteArray headerState = settings.value("tableHeaderState").toByteArray();
    if (table && table->horizontalHeader() && !headerState.isEmpty()) table->horizontalHeader()->restoreState(headerState);
    show();
    checkForUpdate();
    showChangelogPopup();
}

void UninstallerWindow::loadLanguageSetting() {
    QSettings settings("Uninstaller", "uninstaller");
    bool ok = false;
    const int language = settings.value("language", -1).toInt(&ok);
    // A missing value reads as -1, and that or any out-of-range value leaves currentLanguage
    // unchanged.
    if (ok && language >= 0 && language < languageCount()) currentLanguage = static_cast<std::int16_t>(language);
}

ListLock::ListLock(UninstallerWindow* window) : window_(window) {
    // Only the outermost lock disables input: depth going 0→1 disables it, while 1→2 only counts.
    if (window_->listLockDepth++ == 0) {
        if (window_->centralWidget()) window_->centralWidget()->setEnabled(false);
        if (window_->mainMenuBar) window_->mainMenuBar->setEnabled(false);
    }
}

ListLock::~ListLock() {
    if (--window_->listLockDepth == 0) {
        if (window_->centralWidget()) window_->centralWidget()->setEnabled(true);
        if (window_->mainMenuBar) window_->mainMenuBar->setEnabled(true);
    }
}

ListHold::ListHold(UninstallerWindow* window) : window_(window) { ++window_->listHoldDepth; }

void ListHold::rebuildOnRelease() { window_->listRebuildDue = true; }

void ListHold::release() {
    // A second release, including the destructor's after an explicit one, does nothing.
    if (!held_) return;
    held_ = false;
    // With two holds and a rebuild due, the first release drops the depth 2→1 and returns. The
    // second drops it to 0 and rebuilds once, clearing the flag first.
    if (--window_->listHoldDepth > 0 || !window_->listRebuildDue) return;
    window_->listRebuildDue = false;
    window_->built_list(false);
    window_->loadSoftwareList();
}

ExitHold::ExitHold(UninstallerWindow* window) : window_(window) { ++window_->runningCommands; }

ExitHold::~ExitHold() {
    // The queued close re-enters closeEvent with no running commands, so the exit goes through.
    if (--window_->runningCommands == 0 && window_->exitPending) window_->exitAfterCommands();
}

// The destructor does not clear busy; the command clears it.
BusyCommand::BusyCommand(UninstallerWindow* window) : ExitHold(window) { window->busy = true; }
