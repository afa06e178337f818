// The main window. Its slots carry the user's commands; each is defined in the
// file of the feature it serves (list loading, list cache, row helpers, ...).
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <array>
#include <map>
#include <vector>

#include <QImage>
#include <QMetaType>

#include "engine/engine.h"

class HighlightDelegate;
struct ExportRow;
class QDialog;
class QNetworkAccessManager;
class QNetworkReply;
class QThread;
class QTimer;
class QVBoxLayout;

using ll = long long;

// Whether value occurs in list.
bool listContains(int value, const std::vector<int>& list);

// The display version: "v0.1.0" and the edition.
QString versionLabel();
// The date the window was built, as "Dec 4 2026", shown in its title.
QString windowBuildDate();

class UninstallerWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit UninstallerWindow(QWidget* parent = nullptr);
    ~UninstallerWindow() override;

    // The set-up after construction: settings, widgets, the list, then show().
    void initAndShow();
    void loadLanguageSetting();

    // Row lookup: the record behind a table row, or null.
    SoftwareInfo* softwareAtRow(int row);
    bool isSystemCritical(SoftwareInfo* sw);

    // List cache beside the executable.
    bool loadCache();
    void saveCache();

    // True while the list is being replaced and its rows rebuilt: the records'
    // pointers held by rows are dead then, so no command may touch them.
    bool listLocked() const { return listLockDepth > 0; }
    // True while a command keeps pointers to records across event processing
    // (an uninstall run, its dialogs): the list is not replaced until it ends.
    bool listHeld() const { return listHoldDepth > 0; }

    void buildUi();

    // Read by tests and by the features built on the window.
    const std::vector<SoftwareInfo>& records() const { return softwareList; }
    QTableWidget* softwareTable() const { return table; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    // Shows the no-selection warning and answers true when the row holds no record.
    bool tick(ll row);
    void sorting();
    void built_list(bool allowCache = false);
    void showDetails();
    void openFileLocation();
    void scanResiduals();
    void filterSoftware();
    void loadSoftwareList();
    void uninstallSelected();
    void startBackgroundIconLoad();
    void onIconReady(qlonglong swPtr, QImage img);
    void toggleShowSystemComponents();
    void deleteRegistryEntry();
    void forceDeleteEntry();
    void uninstallSelf();
    void showAbout();
    void exportSoftwareList();
    void exportSelectedSoftware();
    void copyUninstallCommand();
    void showDevInfo();
    void setLanguage(int lang);
    void retranslateUI();
    void locateInRegistry();
    void setTheme(int t);
    void setCustomBackground();
    void clearCustomBackground();
    void setBgDim(int level);
    void setBgMode(int mode);
    void setBgBlur(bool on);
    void useDesktopWallpaper();
    void batchUninstall();
    void batchDeleteResiduals();
    void checkForUpdate();
    void onVersionReplyFinished(QNetworkReply* reply);
    void onTrayActivated(QSystemTrayIcon::ActivationReason reason);
    void showHistoryDialog();
    void showSizeRanking();
    void scanAllResiduals();
    void setAutoStart(bool on);

private:
    friend class ListLock;
    friend class ListHold;
    friend class ExitHold;
    friend class BusyCommand;
    friend struct WindowTestAccess;

    // List and table (list_loading.cpp, table_fill.cpp, list_filter.cpp).
    void refreshList();
    void selectAllVisibleRows();
    void invertVisibleSelection();
    void showSelectionSummary();
    QString selectionSuffix();
    // Rows the search or the filters hide leave the selection, and a hidden
    // current row gives way to a selected row in view (or to none): commands
    // act only on rows the user can see.
    void dropHiddenFromSelection();
    void sortByHeaderIndicator();
    void rebuildVisibleGroups();
    void fillRow(int row, SoftwareInfo* sw);
    // The first fill's column widths: each column's contents, but none wider
    // than a fair share of the table's width.
    void sizeColumnsToContents();

    // Tray icon and closing (tray_icon.cpp).
    void setupTrayIcon();
    // Language menu (language_menu.cpp).
    void buildLanguageMenu();
    // Context menu (row_actions.cpp) and the row commands it and the details
    // dialog run (row_command.cpp): the row becomes current, then the slot runs;
    // keepRowSelected also adds the row to the selection first.
    void showRowContextMenu(const QPoint& pos);
    void runRowCommand(int row, const char* slot, bool keepRowSelected = false);
    // Stops a running background icon thread at a real exit (tray_icon.cpp).
    void stopIconThreadForExit();
    // A real exit asked for while a destructive command runs waits for it
    // (tray_icon.cpp): the exit is made once the last such command has ended.
    void putOffExit();
    void exitAfterCommands();
    // The tray icon's clicks: a single click toggles the window once no second
    // click has followed; a double-click always shows it (tray_icon.cpp).
    void onTraySingleClick();
    void showFromTray();
    // Themes and background (appearance/themes.cpp, appearance/background.cpp).
    QString overlayStyleSheet() const;
    void loadBackgroundSettings();
    void syncBackgroundMenu();
    bool loadDesktopWallpaper();
    QString customBackgroundPath() const;
    QPixmap blurPixmap(const QPixmap& source) const;
    // The scaled and blurred copies are made again at the next paint.
    void dropScaledBackgrounds();
    // Background icon loader (appearance/icon_loader.cpp). Every replacement
    // of softwareList goes through retireListForIconLoaders first.
    void retireListForIconLoaders();
    void stopIconLoaders();
    // Size ranking (appearance/size_ranking.cpp).
    void jumpToSoftwareRow(SoftwareInfo* software);
    // Uninstall flows (workflows/single_uninstall.cpp, workflows/batch_uninstall.cpp).
    int uninstallEntry(SoftwareInfo* software, bool interactive);
    void reportUninstallLeftovers(SoftwareInfo* software);
    void showBatchLeftoverDialog(const std::vector<SoftwareInfo*>& removed);
    // Leftover flows (workflows/leftover_flows.cpp).
    void showLeftoverDialog(const LeftoverPlan& plan);
    // Operation history (workflows/operation_history.cpp).
    QString historyLogPath();
    void appendHistory(const QString& op, const QString& name, bool success, const QString& detail);
    // Release-notes popup (workflows/release_notes_popup.cpp).
    void showChangelogPopup();
    // List export (workflows/list_export.cpp).
    QList<ExportRow> collectExportRows(bool selectedOnly);
    void exportRows(bool selectedOnly, const QString& caption, const QString& defaultName);
    // Start with Windows (workflows/about_and_autostart.cpp).
    bool isAutoStartEnabled();

    QNetworkAccessManager* networkManager = nullptr;
    QDialog* updateBannerHost = nullptr;
    QVBoxLayout* updateBannerLayout = nullptr;
    int itemCount = 0;
    bool uiBuilt = false;
    bool busy = false;
    bool showSystemComponents = false;
    bool showOnlyLeftovers = false;
    bool columnsResized = false;
    int theme = 0;
    bool quitting = false;
    int statusFilter = 0;
    QSystemTrayIcon* trayIcon = nullptr;
    QMenu* trayMenu = nullptr;
    QComboBox* statusCombo = nullptr;
    HighlightDelegate* highlightDelegate = nullptr;
    QStringList searchTerms;
    std::array<QAction*, 7> columnActions{};
    QAction* autoStartAction = nullptr;
    QMenu* optionMenu = nullptr;
    QMenu* selfMenu = nullptr;
    QMenu* developerMenu = nullptr;
    QMenu* languageMenu = nullptr;
    QMenu* viewMenu = nullptr;
    QAction* showSystemComponentsAction = nullptr;
    QAction* uninstallSelfAction = nullptr;
    QAction* aboutAction = nullptr;
    QAction* lightThemeAction = nullptr;
    QAction* darkThemeAction = nullptr;
    QAction* customBackgroundAction = nullptr;
    QAction* clearBackgroundAction = nullptr;
    std::array<QAction*, 3> dimActions{};
    std::array<QAction*, 3> modeActions{};
    QAction* blurAction = nullptr;
    QAction* followDesktopAction = nullptr;
    QPixmap background;
    QPixmap scaledBackground;
    QPixmap blurredBackground;
    QSize scaledSize;
    int bgDim = 1;
    int bgMode = 0;
    bool bgBlur = false;
    bool bgFollowDesktop = false;
    QComboBox* languageCombo = nullptr;
    std::vector<QAction*> languageActions;
    QMenuBar* mainMenuBar = nullptr;
    QLabel* scanLabel = nullptr;
    QCheckBox* leftoversOnlyCheck = nullptr;
    QPushButton* refreshBtn = nullptr;
    QPushButton* uninstallBtn = nullptr;
    QPushButton* scanBtn = nullptr;
    QPushButton* detailsBtn = nullptr;
    QPushButton* batchUninstallBtn = nullptr;
    QPushButton* batchDelBtn = nullptr;
    ByteSize totalSize;
    QLineEdit* searchEdit = nullptr;
    QTableWidget* table = nullptr;
    QThread* iconThread = nullptr;
    std::vector<int> visibleGroups{0, 1};
    std::vector<SoftwareInfo> softwareList;
    std::map<int, std::vector<SoftwareInfo*>> groups;
    int listLockDepth = 0;
    int listHoldDepth = 0;
    // A rebuild was asked for while the list was held; made when the last hold ends.
    bool listRebuildDue = false;
    // The uninstall flows' "no leftovers" note, shown again after their rebuild
    // (the rebuilt table's summary takes the status bar over).
    QString leftoverNote;
    // Counts replacements of softwareList; results and callbacks made for an
    // earlier list compare it and drop themselves.
    quint64 listGeneration = 0;
    int runningIconLoaders = 0;
    // Earlier lists whose records a running icon loader may still read.
    std::vector<std::vector<SoftwareInfo>> retiredLists;
    // Commands that hold a real exit back (ExitHold).
    int runningCommands = 0;
    // A real exit was asked for while one ran: it is made when they have ended.
    bool exitPending = false;
    // The tray icon's click waiting to learn whether it starts a double-click.
    QTimer* trayClickTimer = nullptr;
    // When the last double-click came: the clicks that follow it at once
    // belong to the same gesture.
    QElapsedTimer lastTrayDoubleClick;
};

// Held while a command changes the machine, until it has written its history
// record and rebuilt the list: a real exit asked for meanwhile waits, and is
// made when the last hold has ended.
class ExitHold {
public:
    explicit ExitHold(UninstallerWindow* window);
    ~ExitHold();
    ExitHold(const ExitHold&) = delete;
    ExitHold& operator=(const ExitHold&) = delete;

private:
    UninstallerWindow* window_;
};

// The hold of a destructive command from the moment it takes `busy` (the
// constructor sets it; the command clears it itself where its work is done)
// until its slot returns: the command writes its history record, closes its
// restore point and rebuilds the list before the program exits.
class BusyCommand : public ExitHold {
public:
    explicit BusyCommand(UninstallerWindow* window);
};

// Keeps the window's commands away from the list while it is replaced: the
// window's input is disabled and listLocked() is true for the lock's life.
class ListLock {
public:
    explicit ListLock(UninstallerWindow* window);
    ~ListLock();
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;

private:
    UninstallerWindow* window_;
};

// Keeps the records of the window's list in place for a command that holds
// pointers to them while events are processed (Refresh, F5, another
// command's dialog may ask to rebuild the list meanwhile). Such a rebuild is
// put off, not lost: when the last hold ends, the list is rebuilt once.
class ListHold {
public:
    explicit ListHold(UninstallerWindow* window);
    ~ListHold() { release(); }
    ListHold(const ListHold&) = delete;
    ListHold& operator=(const ListHold&) = delete;

    // The command's own rebuild, made when the last hold ends.
    void rebuildOnRelease();
    // Ends the hold now; when it was the last one and a rebuild is due, the
    // list is rebuilt before this returns. The command's record pointers
    // are dead afterwards.
    void release();

private:
    UninstallerWindow* window_;
    bool held_ = true;
};

Q_DECLARE_METATYPE(SoftwareInfo*)
