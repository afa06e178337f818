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
#include "app/uninstaller_window.h"

namespace {

// The date this file was compiled, as "Dec 4 2026".
QString buildDate() { return QString(__DATE__).simplified(); }

QString text(int id) { return langText(id).toString(); }

void addWholeRow(QItemSelection& selection, QTableWidget* table, int row) {
    selection.select(table->model()->index(row, 0), table->model()->index(row, table->columnCount() - 1));
}

}  // namespace

void UninstallerWindow::buildUi() {
    if (uiBuilt) return;
    uiBuilt = true;

    setWindowTitle(text(21) + " " + versionLabel() + " " + buildDate());
    resize(1200, 600);

    auto* central = new QWidget(this);
    central->setObjectName("centralWidget");
    setCentralWidget(central);
    auto* centralLayout = new QVBoxLayout(central);

    mainMenuBar = menuBar();
    optionMenu = mainMenuBar->addMenu(text(0));
    optionMenu->addAction(QString::fromUtf8("全选"), this, &UninstallerWindow::selectAllVisibleRows);
    optionMenu->addAction(QString::fromUtf8("反选"), this, &UninstallerWindow::invertVisibleSelection);
    optionMenu->addAction(QString::fromUtf8("清除选择"), this, [this] { table->clearSelection(); });
    selfMenu = mainMenuBar->addMenu(text(62));
    languageMenu = mainMenuBar->addMenu(text(61));
    developerMenu = mainMenuBar->addMenu(text(44));
    viewMenu = mainMenuBar->addMenu(text(67));
    QMenu* columnsMenu = viewMenu->addMenu(QString::fromUtf8("显示列"));
    const char* columnNames[] = {"名称", "版本", "安装日期", "大小", "发行商", "安装位置", "状态"};
    for (int column = 0; column < 7; ++column) {
        QAction* action = columnsMenu->addAction(QString::fromUtf8(columnNames[column]));
        action->setCheckable(true);
        action->setChecked(true);
        connect(action, &QAction::toggled, this, [this, column](bool checked) { table->setColumnHidden(column, !checked); });
        columnActions[column] = action;
    }

    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    searchRow->setContentsMargins(0, 4, 0, 4);
    scanLabel = new QLabel(text(36), central);
    searchRow->addWidget(scanLabel);
    searchEdit = new QLineEdit(central);
    searchEdit->setPlaceholderText(text(34));
    searchEdit->setClearButtonEnabled(true);
    searchEdit->setMinimumWidth(220);
    searchEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(searchEdit, &QLineEdit::textChanged, this, &UninstallerWindow::filterSoftware);
    searchRow->addWidget(searchEdit, 1);
    refreshBtn = new QPushButton(text(35), central);
    refreshBtn->setObjectName("refreshBtn");
    connect(refreshBtn, &QPushButton::clicked, this, &UninstallerWindow::refreshList);
    searchRow->addWidget(refreshBtn);
    leftoversOnlyCheck = new QCheckBox(text(72), central);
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
    connect(statusCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        statusFilter = index;
        filterSoftware();
    });
    searchRow->addWidget(statusCombo);
    languageCombo = new QComboBox(central);
    for (int i = 0; i < languageCount(); ++i) languageCombo->addItem(languageDisplayName(i, currentLanguage));
    languageCombo->setCurrentIndex(currentLanguage);
    languageCombo->setToolTip(text(61));
    searchRow->addWidget(languageCombo);
    centralLayout->addLayout(searchRow);

    table = new QTableWidget(0, 7, this);
    table->setHorizontalHeaderLabels({text(37), text(38), text(39), text(40), text(41), text(42), text(66)});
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
    table->setSortingEnabled(true);
    highlightDelegate = new HighlightDelegate(this);
    table->setItemDelegateForColumn(0, highlightDelegate);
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
    auto* clearSearch = new QShortcut(QKeySequence("Esc"), searchEdit);
    connect(clearSearch, &QShortcut::activated, searchEdit, &QLineEdit::clear);
    auto* selectAll = new QShortcut(QKeySequence("Ctrl+A"), table);
    connect(selectAll, &QShortcut::activated, this, &UninstallerWindow::selectAllVisibleRows);
    for (QShortcut* shortcut : {focusSearch, refresh, clearSearch, selectAll}) shortcut->setContext(Qt::WindowShortcut);

    auto* buttonRow = new QHBoxLayout;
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
        *b.member = new QPushButton(text(b.textId), central);
        (*b.member)->setObjectName(b.name);
        buttonRow->addWidget(*b.member);
    }
    buttonRow->addStretch();
    centralLayout->addLayout(buttonRow);
}

void UninstallerWindow::refreshList() {
    if (listLocked()) return;
    built_list(false);
    loadSoftwareList();
}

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
    table->selectionModel()->select(deselect, QItemSelectionModel::Deselect);
    table->selectionModel()->select(select, QItemSelectionModel::Select);
}

void UninstallerWindow::showSelectionSummary() {
    if (listLocked()) return;
    int visible = 0;
    ByteSize visibleSize;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->isRowHidden(row)) continue;
        ++visible;
        if (SoftwareInfo* sw = softwareAtRow(row)) visibleSize += sw->size;
    }
    statusBar()->showMessage(
        text(7).arg(QString::number(visible), QString::fromStdString(visibleSize.toString())) + selectionSuffix());
}
