// Narrowing the table to what the user looks for: search words, the status
// filter and the leftovers-only box.
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSet>
#include <QStatusBar>

#include "app/highlight_delegate.h"
#include "app/language_table.h"
#include "app/search_keywords.h"
#include "app/uninstaller_window.h"

namespace {

// Each term with its brand aliases, normalised: a row matches a term when its
// keyword string holds any of them.
QList<QStringList> termVariants(const QStringList& terms) {
    QList<QStringList> variants;
    for (const QString& term : terms) {
        QStringList forms;
        for (const QString& alias : expandAliases(term)) forms << normaliseKeyword(alias);
        variants << forms;
    }
    return variants;
}

bool matchesSearch(const QString& keywords, const QList<QStringList>& variants) {
    for (const QStringList& forms : variants) {
        bool found = false;
        for (const QString& form : forms)
            if (keywords.contains(form)) {
                found = true;
                break;
            }
        if (!found) return false;
    }
    return true;
}

bool passesStatus(const SoftwareInfo& sw, int statusFilter) {
    switch (statusFilter) {
        case 1: return !sw.isOrphaned && !sw.isRunningTime;
        case 2: return sw.isRunningTime;
        case 3: return sw.isOrphaned;
        default: return true;
    }
}

}  // namespace

// Re-applies the table's sort order: the header's indicator, else the name ascending.
void UninstallerWindow::sortByHeaderIndicator() {
    const int section = table->horizontalHeader()->sortIndicatorSection();
    if (section < 0 || section >= table->columnCount())
        table->sortItems(0, Qt::AscendingOrder);
    else
        table->sortItems(section, table->horizontalHeader()->sortIndicatorOrder());
}

void UninstallerWindow::filterSoftware() {
    if (!table) return;
    const QString query = searchEdit->text().trimmed();
    const QStringList words = query.simplified().split(' ', Qt::SkipEmptyParts);
    QStringList terms;
    for (const QString& word : words)
        if (QString term = normaliseKeyword(word); !term.isEmpty()) terms << term;

    if (highlightDelegate) {
        searchTerms = words;
        highlightDelegate->setKeywords(words);
        table->viewport()->update();
    }

    const bool shouldSort = terms.isEmpty() && !showOnlyLeftovers && statusFilter == 0;
    if (table->isSortingEnabled() != shouldSort) {
        table->setSortingEnabled(shouldSort);
        if (shouldSort) sortByHeaderIndicator();
    }

    const QList<QStringList> variants = termVariants(terms);
    int visible = 0;
    ByteSize visibleSize;
    for (int row = 0; row < table->rowCount(); ++row) {
        SoftwareInfo* info = softwareAtRow(row);
        if (!info) {
            table->setRowHidden(row, true);
            continue;
        }
        // The table fill keeps each row's keyword string with its first cell.
        const QVariant kept = table->item(row, 0)->data(kSearchKeywordsRole);
        const bool show = (terms.isEmpty() || matchesSearch(kept.isValid() ? kept.toString() : searchKeywords(info), variants)) &&
                          (!showOnlyLeftovers || info->isOrphaned) && passesStatus(*info, statusFilter);
        table->setRowHidden(row, !show);
        if (show) {
            ++visible;
            visibleSize += info->size;
        }
    }

    dropHiddenFromSelection();

    const int total = static_cast<int>(softwareList.size());
    QString message;
    if (visible == 0 && !terms.isEmpty())
        message = QString::fromUtf8("未找到与「%1」匹配的项（共 %2 个软件，已全部被过滤隐藏）").arg(query, QString::number(total));
    else if (visible == 0 && showOnlyLeftovers)
        message = QString::fromUtf8("没有残留项（共 %1 个软件）").arg(total);
    else if (visible == 0 && statusFilter != 0)
        message = QString::fromUtf8("没有符合该状态的项（共 %1 个软件）").arg(total);
    else
        message = langText(7).toString().arg(QString::number(visible), QString::fromStdString(visibleSize.toString()));
    statusBar()->showMessage(message + selectionSuffix(), 0);
}

QString UninstallerWindow::selectionSuffix() {
    if (!table->selectionModel()) return {};
    int selected = 0;
    ByteSize selectedSize;
    for (const QModelIndex& index : table->selectionModel()->selectedRows(0)) {
        ++selected;
        if (SoftwareInfo* sw = softwareAtRow(index.row())) selectedSize += sw->size;
    }
    if (selected == 0) return {};
    return QString::fromUtf8("　已选 %1 个，共 %2").arg(QString::number(selected), QString::fromStdString(selectedSize.toString()));
}

void UninstallerWindow::dropHiddenFromSelection() {
    // While the rows are rebuilt their hidden flags are not yet the new
    // rows' own: the filter that ends every fill calls this again.
    if (!table || listLocked()) return;
    QItemSelectionModel* model = table->selectionModel();
    if (!model) return;
    // Any selected cell counts: a row the user cannot see keeps none.
    QSet<int> hiddenRows;
    for (const QModelIndex& index : model->selectedIndexes())
        if (table->isRowHidden(index.row())) hiddenRows.insert(index.row());
    QItemSelection hidden;
    for (const int row : std::as_const(hiddenRows))
        hidden.select(table->model()->index(row, 0), table->model()->index(row, table->columnCount() - 1));
    if (!hidden.isEmpty()) model->select(hidden, QItemSelectionModel::Deselect);
    // A hidden current row gives way to the topmost selected row still in
    // view, so the single-row commands act on a row the user sees selected;
    // with none, no row is current.
    const QModelIndex current = model->currentIndex();
    if (!current.isValid() || !table->isRowHidden(current.row())) return;
    int topmost = -1;
    for (const QModelIndex& index : model->selectedRows(0))
        if (topmost < 0 || index.row() < topmost) topmost = index.row();
    if (topmost >= 0)
        model->setCurrentIndex(table->model()->index(topmost, current.column()), QItemSelectionModel::NoUpdate);
    else
        model->clearCurrentIndex();
}
