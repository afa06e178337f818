// The main window's widgets: title, menus, search row, table, buttons,
// shortcuts, and the small commands that need nothing but the table.
#include <QActionGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/highlight_delegate.h"
#include "app/language_table.h"
#include "app/path_delegate.h"
#include "app/table_header.h"
#include "app/uninstaller_window.h"

namespace {

// Spans columns 0 to columnCount - 1 of one row, so selecting or deselecting acts on the whole
// row, as the table's row selection expects.
void addWholeRow(QItemSelection& selection, QTableWidget* table, int row) {
    selection.select(table->model()->index(row, 0), table->model()->index(row, table->columnCount() - 1));
}

}  // namespace

void UninstallerWindow::buildUi() {
    // The flag makes buildUi run only once; later calls return straight away.
    if (uiBuilt) return;
    uiBuilt = true;

    // The window title joins the text with id 21, the version label and the build date.
    setWindowTitle(langString(21) + " " + versionLabel() + " " + windowBuildDate());
    resize(1200, 600);

    auto* central = new QWidget(this);
    central->setObjectName("centralWidget");
    setCentralWidget(central);
    auto* centralLayout = new QVBoxLayout(central);

    mainMenuBar = menuBar();
    optionMenu = mainMenuBar->addMenu(langString(0));
    optionMenu->addAction(langString(31), this, &UninstallerWindow::uninstallSelected);
    optionMenu->addAction(langString(32), this, &UninstallerWindow::scanResiduals);
    optionMenu->addAction(langString(33), this, &UninstallerWindow::showDetails);
    optionMenu->addSeparator();
    optionMenu->addAction(QString::fromUtf8("全选"), this, &UninstallerWindow::selectAllVisibleRows);
    optionMenu->addAction(QString::fromUtf8("反选"), this, &UninstallerWindow::invertVisibleSelection);
    // Clears the selection of every row, hidden or not.
    optionMenu->addAction(QString::fromUtf8("清除选择"), this, [this] { table->clearSelection(); });
    optionMenu->addSeparator();
    optionMenu->addAction(QString::fromUtf8("扫描所有残留…"), this, &UninstallerWindow::scanAllResiduals);

    selfMenu = mainMenuBar->addMenu(langString(62));
    uninstallSelfAction = selfMenu->addAction(langString(63), this, &UninstallerWindow::uninstallSelf);
    selfMenu->addSeparator();
    aboutAction = selfMenu->addAction(langString(64), this, &UninstallerWindow::showAbout);
    selfMenu->addSeparator();
    selfMenu->addAction(QString::fromUtf8("查看操作历史…"), this, &UninstallerWindow::showHistoryDialog);
    selfMenu->addSeparator();
    autoStartAction = selfMenu->addAction(QString::fromUtf8("开机自启动"));
    autoStartAction->setCheckable(true);
    // The check mark reflects the current auto-start state when the menu is built.
    autoStartAction->setChecked(isAutoStartEnabled());
    connect(autoStartAction, &QAction::triggered, this, &UninstallerWindow::setAutoStart);

    languageMenu = mainMenuBar->addMenu(langString(61));
    buildLanguageMenu();
    // The current language's action is checked only when currentLanguage indexes an existing,
    // non-null entry of languageActions.
    if (currentLanguage >= 0 && static_cast<size_t>(currentLanguage) < languageActions.size() &&
        languageActions[currentLanguage])
        languageActions[currentLanguage]->setChecked(true);

    developerMenu = mainMenuBar->addMenu(langString(44));
    showSystemComponentsAction = developerMenu->addAction(langString(45));
    showSystemComponentsAction->setCheckable(true);
    showSystemComponentsAction->setChecked(showSystemComponents);
    connect(showSystemComponentsAction, &QAction::triggered, this, &UninstallerWindow::toggleShowSystemComponents);
    developerMenu->addAction(langString(46), this, &UninstallerWindow::exportSoftwareList);
    developerMenu->addAction(langString(47), this, &UninstallerWindow::copyUninstallCommand);
    developerMenu->addAction(langString(48), this, &UninstallerWindow::showDevInfo);

    viewMenu = mainMenuBar->addMenu(langString(67));
    // In an exclusive action group, checking one theme unchecks the other; theme 0 is light and
    // theme 1 is dark.
    auto* themeGroup = new QActionGroup(this);
    lightThemeAction = viewMenu->addAction(langString(68));
    darkThemeAction = viewMenu->addAction(langString(69));
    for (QAction* action : {lightThemeAction, darkThemeAction}) {
        action->setCheckable(true);
        themeGroup->addAction(action);
    }
    lightThemeAction->setChecked(theme == 0);
    darkThemeAction->setChecked(theme == 1);
    connect(lightThemeAction, &QAction::triggered, this, [this] { setTheme(0); });
    connect(darkThemeAction, &QAction::triggered, this, [this] { setTheme(1); });
    viewMenu->addSeparator();
    customBackgroundAction =
        viewMenu->addAction(QString::fromUtf8("自定义背景图片…"), this, &UninstallerWindow::setCustomBackground);
    QMenu* dimMenu = viewMenu->addMenu(QString::fromUtf8("背景浓度"));
    auto* dimGroup = new QActionGroup(this);
    // Three dim levels; the loop passes each action's index i to setBgDim.
    const char* dimNames[] = {"淡（背景更明显）", "中", "浓（文字更清晰）"};
    for (int i = 0; i < 3; ++i) {
        dimActions[i] = dimMenu->addAction(QString::fromUtf8(dimNames[i]));
        dimActions[i]->setCheckable(true);
        dimGroup->addAction(dimActions[i]);
        // i is captured by value, so each action keeps its own index.
        connect(dimActions[i], &QAction::triggered, this, [this, i] { setBgDim(i); });
    }
    QMenu* modeMenu = viewMenu->addMenu(QString::fromUtf8("背景模式"));
    auto* modeGroup = new QActionGroup(this);
    const char* modeNames[] = {"铺满（裁剪留全图）", "居中（原尺寸）", "平铺（重复）"};
    for (int i = 0; i < 3; ++i) {
        modeActions[i] = modeMenu->addAction(QString::fromUtf8(modeNames[i]));
        modeActions[i]->setCheckable(true);
        modeGroup->addAction(modeActions[i]);
        connect(modeActions[i], &QAction::triggered, this, [this, i] { setBgMode(i); });
    }
    blurAction = viewMenu->addAction(QString::fromUtf8("背景模糊"));
    blurAction->setCheckable(true);
    connect(blurAction, &QAction::triggered, this, &UninstallerWindow::setBgBlur);
    // Checkable so that it can show whether the wallpaper is followed.
    followDesktopAction =
        viewMenu->addAction(QString::fromUtf8("使用系统桌面壁纸"), this, &UninstallerWindow::useDesktopWallpaper);
    followDesktopAction->setCheckable(true);
    clearBackgroundAction =
        viewMenu->addAction(QString::fromUtf8("恢复默认背景"), this, &UninstallerWindow::clearCustomBackground);
    // Called only after the dim, mode, blur, follow and clear actions all exist.
    syncBackgroundMenu();
    QMenu* columnsMenu = viewMenu->addMenu(QString::fromUtf8("显示列"));
    const char* columnNames[] = {"名称", "版本", "安装日期", "大小", "发行商", "安装位置", "状态"};
    // One action for each of the table's 7 columns, in the same order as the header labels.
    for (int column = 0; column < 7; ++column) {
        QAction* action = columnsMenu->addAction(QString::fromUtf8(columnNames[column]));
        action->setCheckable(true);
        action->setChecked(true);
        // toggled also fires on setChecked calls, so a column's visibility follows its check mark
        // however it changes.
        connect(action, &QAction::toggled, this, [this, column](bool checked) { table->setColumnHidden(column, !checked); });
        columnActions[column] = action;
    }
    viewMenu->addSeparator();
    viewMenu->addAction(QString::fromUtf8("占用排行…"), this, &UninstallerWindow::showSizeRanking);

    setupTrayIcon();

    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    searchRow->setContentsMargins(0, 4, 0, 4);
    scanLabel = new QLabel(langString(36), central);
    scanLabel->setTextFormat(Qt::PlainText);  // its text may come from a language file beside the program
    searchRow->addWidget(scanLabel);
    searchEdit = new QLineEdit(central);
    searchEdit->setPlaceholderText(langString(34));
    searchEdit->setClearButtonEnabled(true);
    searchEdit->setMinimumWidth(220);
    searchEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Every text change filters the table again.
    connect(searchEdit, &QLineEdit::textChanged, this, &UninstallerWindow::filterSoftware);
    searchRow->addWidget(searchEdit, 1);
    refreshBtn = new QPushButton(langString(35), central);
    refreshBtn->setObjectName("refreshBtn");
    connect(refreshBtn, &QPushButton::clicked, this, &UninstallerWindow::refreshList);
    searchRow->addWidget(refreshBtn);
    leftoversOnlyCheck = new QCheckBox(langString(72), central);
    // The flag is stored before filterSoftware runs, because the filter reads it.
    connect(leftoversOnlyCheck, &QCheckBox::toggled, this, [this](bool checked) {
        showOnlyLeftovers = checked;
        filterSoftware();
    });
    searchRow->addWidget(leftoversOnlyCheck);
    statusCombo = new QComboBox(central);
    statusCombo->addItems({QString::fromUtf8("全部状态"), QString::fromUtf8("正常"), QString::fromUtf8("运行中"),
                           QString::fromUtf8("残留")});
    statusCombo->setCurrentIndex(0);
    statusCombo->setToolTip(QString::fromUtf8("按运行状态筛选列表"));
    // The combo index becomes statusFilter directly: 0 shows all rows, 1 rows neither orphaned nor
    // running, 2 running, 3 orphaned.
    connect(statusCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        statusFilter = index;
        filterSoftware();
    });
    searchRow->addWidget(statusCombo);
    languageCombo = new QComboBox(central);
    // An item's index equals its language's index, so currentLanguage selects its own entry.
    for (int i = 0; i < languageCount(); ++i) languageCombo->addItem(languageDisplayName(i, currentLanguage));
    languageCombo->setCurrentIndex(currentLanguage);
    // Every language name shows whole, in whichever language the names are
    // written: the box follows its longest item when they are relabelled.
    languageCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    languageCombo->setToolTip(langString(61));
    // Connected after the initial setCurrentIndex, so building the box does not call setLanguage.
    connect(languageCombo, &QComboBox::currentIndexChanged, this, &UninstallerWindow::setLanguage);
    searchRow->addWidget(languageCombo);
    centralLayout->addLayout(searchRow);

    // 7 columns; the columns menu, the header labels and the delegate columns 0 and 5 all use
    // these indices.
    table = new QTableWidget(0, 7, this);
    // The header is installed before the labels and sort settings below, so they apply to it.
    auto* header = new TableHeader(table);
    header->setSectionsClickable(true);
    header->setHighlightSections(true);  // as the table's own header has it
    table->setHorizontalHeader(header);
    table->setHorizontalHeaderLabels({langString(37), langString(38), langString(39), langString(40), langString(41), langString(42), langString(66)});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->setShowGrid(true);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(34);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setSectionsClickable(true);
    table->horizontalHeader()->setSortIndicatorShown(true);
    // A fresh header reports column 0 descending as its indicator; no column
    // at all lets the first fill sort by name ascending.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->horizontalHeader()->setSectionsMovable(true);
    // filterSoftware turns sorting off while a search, the leftovers box or a status filter is
    // active, and back on when none is.
    table->setSortingEnabled(true);
    // One line per row: a long name ends in "…", a long path is cut in its middle.
    table->setWordWrap(false);
    highlightDelegate = new HighlightDelegate(this);
    // Column 0 highlights the search words; column 5, the install location, uses the path
    // delegate.
    table->setItemDelegateForColumn(0, highlightDelegate);
    table->setItemDelegateForColumn(5, new PathDelegate(this));
    table->viewport()->installEventFilter(this);
    connect(table, &QTableWidget::doubleClicked, this, &UninstallerWindow::showDetails);
    // However a row gets selected or current (a Shift+click range, a jump to
    // a program), a hidden one does not stay so.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &UninstallerWindow::dropHiddenFromSelection);
    connect(table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &UninstallerWindow::dropHiddenFromSelection);
    // Each selection change rewrites the status bar with the visible count and the selection
    // suffix.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &UninstallerWindow::showSelectionSummary);
    centralLayout->addWidget(table);

    auto* focusSearch = new QShortcut(QKeySequence("Ctrl+F"), this);
    connect(focusSearch, &QShortcut::activated, this, [this] {
        searchEdit->setFocus(Qt::OtherFocusReason);
        searchEdit->selectAll();
    });
    auto* refresh = new QShortcut(QKeySequence("F5"), this);
    connect(refresh, &QShortcut::activated, this, &UninstallerWindow::refreshList);
    // Parented to the search box but given window context below, so Esc clears the search from
    // anywhere in the window.
    auto* clearSearch = new QShortcut(QKeySequence("Esc"), searchEdit);
    connect(clearSearch, &QShortcut::activated, searchEdit, &QLineEdit::clear);
    auto* selectAll = new QShortcut(QKeySequence("Ctrl+A"), table);
    connect(selectAll, &QShortcut::activated, this, &UninstallerWindow::selectAllVisibleRows);
    // Window context makes every shortcut work whichever widget has focus; the table's Ctrl+A
    // therefore selects only visible rows rather than every row.
    for (QShortcut* shortcut : {focusSearch, refresh, clearSearch, selectAll}) shortcut->setContext(Qt::WindowShortcut);

    auto* buttonRow = new QHBoxLayout;
    // member points at the window's button field, so the loop both creates each button and stores
    // it there.
    struct Button {
        QPushButton** member;
        int textId;
        const char* name;
    } buttons[] = {{&batchUninstallBtn, 70, "batchUninstallBtn"},
                   {&batchDelBtn, 71, "batchDelBtn"},
                   {&uninstallBtn, 31, "uninstallBtn"},
                   {&scanBtn, 32, "scanBtn"},
                   {&detailsBtn, 33, "detailsBtn"}};
    for (const Button& b : buttons) {
        *b.member = new QPushButton(langString(b.textId), central);
        (*b.member)->setObjectName(b.name);
        buttonRow->addWidget(*b.member);
    }
    connect(batchUninstallBtn, &QPushButton::clicked, this, &UninstallerWindow::batchUninstall);
    connect(batchDelBtn, &QPushButton::clicked, this, &UninstallerWindow::batchDeleteResiduals);
    connect(uninstallBtn, &QPushButton::clicked, this, &UninstallerWindow::uninstallSelected);
    connect(scanBtn, &QPushButton::clicked, this, &UninstallerWindow::scanResiduals);
    connect(detailsBtn, &QPushButton::clicked, this, &UninstallerWindow::showDetails);
    // The stretch keeps the buttons packed to the left.
    buttonRow->addStretch();
    centralLayout->addLayout(buttonRow);

    // A timed note (an uninstall's outcome, a refresh put off) leaves the
    // status bar empty when it ends: the list's count comes back instead.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& message) {
        // While the list is locked its rows are being rebuilt, so the count is left to the filter
        // that ends the fill.
        if (message.isEmpty() && !listLocked()) filterSoftware();
    });

    // Runs last, once every widget it relabels exists.
    retranslateUI();
}

// __DATE__ pads a one-digit day with an extra space; simplified collapses runs of spaces to one.
QString windowBuildDate() { return QString(__DATE__).simplified(); }

void UninstallerWindow::refreshList() {
    // A refresh during a rebuild is dropped; one during a command is deferred through
    // listRebuildDue, and a note shows for 4 seconds.
    if (listLocked()) return;
    if (listHeld()) {
        listRebuildDue = true;
        statusBar()->showMessage(QString::fromUtf8("列表正被其它操作使用，将在它结束后刷新。"), 4000);
        return;
    }
    // false skips the cache and forces a live scan; loadSoftwareList then runs on the new list.
    built_list(false);
    loadSoftwareList();
}

// Adds every visible row to the current selection; hidden rows keep whatever state they have.
void UninstallerWindow::selectAllVisibleRows() {
    if (listLocked()) return;
    QItemSelection selection;
    for (int row = 0; row < table->rowCount(); ++row)
        if (!table->isRowHidden(row)) addWholeRow(selection, table, row);
    table->selectionModel()->select(selection, QItemSelectionModel::Select);
}

void UninstallerWindow::invertVisibleSelection() {
    if (listLocked()) return;
    // A row counts as selected when its first cell is.
    QItemSelection select, deselect;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->isRowHidden(row)) continue;
        QTableWidgetItem* item = table->item(row, 0);
        addWholeRow(item && item->isSelected() ? deselect : select, table, row);
    }
    // A visible row goes into exactly one of the two sets, so every visible row is flipped and
    // hidden rows are left alone.
    table->selectionModel()->select(deselect, QItemSelectionModel::Deselect);
    table->selectionModel()->select(select, QItemSelectionModel::Select);
}

// Counts the visible rows and sums the sizes of those whose record resolves, in the same message
// (id 7) that filterSoftware shows.
void UninstallerWindow::showSelectionSummary() {
    if (listLocked()) return;
    int visible = 0;
    ByteSize visibleSize;
    // Hidden rows are skipped, so the totals match what the user sees.
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->isRowHidden(row)) continue;
        ++visible;
        if (SoftwareInfo* sw = softwareAtRow(row)) visibleSize += sw->size;
    }
    statusBar()->showMessage(
        langString(7).arg(QString::number(visible), QString::fromStdString(visibleSize.toString())) + selectionSuffix());
}
