/*
 * Tags each table row with its record's hive-and-key identity and uses that identity to carry the
 * whole-row selection and the current cell across a refill. takeSelection must run before the rows
 * change, and it clears the selection model. restoreSelection runs once the new rows are in their
 * final order.
 */
#include "app/row_identity.h"

#include <QItemSelectionModel>

namespace {

QString identityAt(const QTableWidget* table, int row) {
    const QTableWidgetItem* item = table->item(row, 0);
    return item ? item->data(kRecordIdentityRole).toString() : QString();
}

}  // namespace

QString recordIdentity(const SoftwareInfo& sw) {
    return QString::number(sw.hive) + QLatin1Char(':') + QString::fromStdString(sw.regPath);
}

RememberedSelection takeSelection(QTableWidget* table) {
    RememberedSelection remembered;
    QItemSelectionModel* model = table->selectionModel();
    if (!model) return remembered;
    for (const QModelIndex& index : model->selectedRows(0))
        if (QString id = identityAt(table, index.row()); !id.isEmpty()) ++remembered.selected[id];
    const QModelIndex current = model->currentIndex();
    if (current.isValid()) {
        remembered.current = identityAt(table, current.row());
        remembered.currentColumn = current.column();
        remembered.hasCurrent = !remembered.current.isEmpty();
    }
    model->clear();
    return remembered;
}

void restoreSelection(QTableWidget* table, const RememberedSelection& remembered) {
    QItemSelectionModel* model = table->selectionModel();
    if (!model) return;
    QHash<QString, int> wanted = remembered.selected;
    const int lastColumn = table->columnCount() - 1;
    QItemSelection selection;
    // Neighbouring selected rows make one range.
    int runStart = -1;
    auto endRun = [&](int endRow) {
        if (runStart >= 0)
            selection.select(table->model()->index(runStart, 0), table->model()->index(endRow, lastColumn));
        runStart = -1;
    };
    int currentRow = -1;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QString id = identityAt(table, row);
        bool select = false;
        // Each match uses up one count, so an identity that was selected once selects only its
        // first listed row, even if it now appears twice.
        if (auto it = wanted.find(id); !id.isEmpty() && it != wanted.end() && it.value() > 0) {
            --it.value();
            select = true;
        }
        if (select && runStart < 0) runStart = row;
        // An unselected row closes any open run at the row above it. With rows 0 and 1 selected
        // and row 2 not, row 2 adds the range from row 0 to row 1 across all columns.
        if (!select) endRun(row - 1);
        if (currentRow < 0 && remembered.hasCurrent && id == remembered.current) currentRow = row;
    }
    endRun(table->rowCount() - 1);
    model->select(selection, QItemSelectionModel::ClearAndSelect);
    // The current cell goes to the first row with the remembered identity, and its column is
    // clamped into the table's columns.
    if (currentRow >= 0)
        model->setCurrentIndex(table->model()->index(currentRow, qBound(0, remembered.currentColumn, lastColumn)),
                               QItemSelectionModel::NoUpdate);
    else
        model->clearCurrentIndex();
}
