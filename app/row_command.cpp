#include "app/row_command.h"

#include <QItemSelectionModel>
#include <QMetaObject>

#include "app/uninstaller_window.h"

namespace {
std::function<void(const QString&)> rowCommandObserver;
}

void setRowCommandObserver(std::function<void(const QString& slot)> observer) {
    rowCommandObserver = std::move(observer);
}

void UninstallerWindow::runRowCommand(int row, const char* slot, bool keepRowSelected) {
    if (!table) return;
    const QModelIndex cell = table->model()->index(row, 0);
    // A row inside the selection becomes current and the selection stays as
    // it is; any other row becomes current by the table's selection rules.
    if (table->selectionModel()->isRowSelected(row, QModelIndex()))
        table->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
    else
        table->setCurrentCell(row, 0);
    if (keepRowSelected) {
        if (!table->selectionModel()->isSelected(cell))
            table->selectionModel()->select(cell, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    if (rowCommandObserver) {
        rowCommandObserver(QString::fromLatin1(slot));
        return;
    }
    const bool invoked = QMetaObject::invokeMethod(this, slot, Qt::DirectConnection);
    Q_ASSERT_X(invoked, "runRowCommand", slot);
    Q_UNUSED(invoked);
}
