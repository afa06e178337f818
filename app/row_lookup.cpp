// Finding the record behind a table row.
#include "app/language_table.h"
#include "app/message_box.h"
#include "app/uninstaller_window.h"

// Returns null when there is no table, when the list is locked during a rebuild, when the row is
// out of range, or when the row has no first cell. Otherwise it returns the record pointer stored
// under Qt::UserRole.
SoftwareInfo* UninstallerWindow::softwareAtRow(int row) {
    if (!table || listLocked() || row < 0 || row >= table->rowCount()) return nullptr;
    QTableWidgetItem* item = table->item(row, 0);
    return item ? item->data(Qt::UserRole).value<SoftwareInfo*>() : nullptr;
}

// Returns true, after warning the user, when the row names no record. Values outside the int range
// are refused before the narrowing cast.
bool UninstallerWindow::tick(ll row) {
    if (row >= INT_MIN && row <= INT_MAX && softwareAtRow(static_cast<int>(row))) return false;
    MessageBox::warning(this, langText(8).toString(), langText(9).toString(), QMessageBox::Ok);
    return true;
}
