// The main window. Its slots carry the user's commands; each is defined in the
// file of the feature it serves (list loading, list cache, row helpers, ...).
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <array>
#include <map>
#include <vector>

#include <QMetaType>

#include "engine/engine.h"

class HighlightDelegate;

using ll = long long;

// Whether value occurs in list.
bool listContains(int value, const std::vector<int>& list);

// The display version: "v0.1.0" and the edition.
QString versionLabel();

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

    void buildUi();

    // Read by tests and by the features built on the window.
    const std::vector<SoftwareInfo>& records() const { return softwareList; }
    QTableWidget* softwareTable() const { return table; }

private slots:
    bool tick(ll row);
    void sorting();
    void built_list(bool allowCache = false);
    void filterSoftware();
    void loadSoftwareList();

private:
    friend class ListLock;
    friend struct WindowTestAccess;
    void refreshList();
    void selectAllVisibleRows();
    void invertVisibleSelection();
    void showSelectionSummary();
    QString selectionSuffix();
    void sortByHeaderIndicator();
    void rebuildVisibleGroups();
    void fillRow(int row, SoftwareInfo* sw);

    int itemCount = 0;
    bool uiBuilt = false;
    bool showSystemComponents = false;
    bool showOnlyLeftovers = false;
    bool columnsResized = false;
    int theme = 0;
    int statusFilter = 0;
    QComboBox* statusCombo = nullptr;
    HighlightDelegate* highlightDelegate = nullptr;
    QStringList searchTerms;
    std::array<QAction*, 7> columnActions{};
    QMenu* optionMenu = nullptr;
    QMenu* selfMenu = nullptr;
    QMenu* developerMenu = nullptr;
    QMenu* languageMenu = nullptr;
    QMenu* viewMenu = nullptr;
    QComboBox* languageCombo = nullptr;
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
    std::vector<int> visibleGroups{0, 1};
    std::vector<SoftwareInfo> softwareList;
    std::map<int, std::vector<SoftwareInfo*>> groups;
    int listLockDepth = 0;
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

Q_DECLARE_METATYPE(SoftwareInfo*)
