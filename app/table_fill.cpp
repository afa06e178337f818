// Turning the window's list into table rows: grouped, styled by status,
// sorted by the header and filtered.
#include <QCoreApplication>
#include <QHeaderView>
#include <QLayout>
#include <QProgressDialog>
#include <QScrollBar>
#include <algorithm>

#include "app/appearance/icon_cache.h"
#include "app/column_widths.h"
#include "app/language_table.h"
#include "app/path_tool_tip.h"
#include "app/plain_text.h"
#include "app/row_identity.h"
#include "app/search_keywords.h"
#include "app/size_table_item.h"
#include "app/uninstaller_window.h"

namespace {

// Group 2 holds system components, group 1 Windows Installer entries and group 0 everything else.
// The system flag wins when both flags are set.
int groupOf(const SoftwareInfo& sw) { return sw.isSystemComponent ? 2 : sw.isWindowsInstaller ? 1 : 0; }

QTableWidgetItem* textItem(const std::string& text) { return new QTableWidgetItem(QString::fromStdString(text)); }

}  // namespace

bool listContains(int value, const std::vector<int>& list) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

void UninstallerWindow::sorting() {
    groups.clear();
    // groups holds pointers into softwareList, so it must be rebuilt after that list changes and
    // before any rows are filled.
    for (SoftwareInfo& sw : softwareList) groups[groupOf(sw)].push_back(&sw);
}

void UninstallerWindow::rebuildVisibleGroups() {
    // The ordinary and installer groups are always shown; system components are shown only while
    // showSystemComponents is set.
    visibleGroups = {0, 1};
    if (showSystemComponents) visibleGroups.push_back(2);
}

void UninstallerWindow::fillRow(int row, SoftwareInfo* sw) {
    auto* name = new QTableWidgetItem(sw->displayName.empty() ? langText(80).toString()
                                                              : QString::fromStdString(sw->displayName));
    // The first cell carries the record pointer that softwareAtRow reads, the keyword string, and
    // the identity used to restore the selection.
    name->setData(Qt::UserRole, QVariant::fromValue(sw));
    name->setData(kSearchKeywordsRole, searchKeywords(sw));
    name->setData(kRecordIdentityRole, recordIdentity(*sw));
    name->setIcon(listIconForSoftware(sw));
    table->setItem(row, 0, name);
    table->setItem(row, 1, textItem(sw->displayVersion));
    table->setItem(row, 2, textItem(sw->installDate));
    table->setItem(row, 3, new SizeTableItem(QString::fromStdString(sw->size.toString()),
                                             static_cast<qlonglong>(sw->size.value)));
    table->setItem(row, 4, textItem(sw->publisher));
    QTableWidgetItem* location = textItem(sw->installLocation);
    location->setToolTip(pathToolTip(location->text()));
    table->setItem(row, 5, location);

    auto* status = new QTableWidgetItem;
    QFont bold = status->font();
    bold.setBold(true);
    // The first matching state wins: orphaned, then running-time, then system-critical, else the
    // normal text. Orphaned and system-critical entries also tint the name.
    if (sw->isOrphaned) {
        status->setText(langText(73).toString());
        status->setFont(bold);
        status->setForeground(QColor(224, 90, 90));
        name->setForeground(QColor(217, 122, 122));
    } else if (sw->isRunningTime) {
        status->setText(langText(74).toString());
        status->setFont(bold);
        status->setForeground(QColor(74, 144, 226));
    } else if (isSystemCritical(sw)) {
        status->setText(langText(76).toString());
        status->setForeground(QColor(158, 158, 158));
        name->setForeground(QColor(158, 158, 158));
    } else {
        status->setText(langText(75).toString());
    }
    table->setItem(row, 6, status);
}

void UninstallerWindow::sizeColumnsToContents() {
    // resizeColumnsToContents gives each column the width it wants. sectionSizeHint supplies the
    // least width each column may shrink to before fairColumnWidths shares out the room.
    table->resizeColumnsToContents();
    // Before the window is first shown, its layouts have not given the table
    // its width yet.
    if (!table->isVisible()) {
        if (layout()) layout()->activate();
        if (centralWidget() && centralWidget()->layout()) centralWidget()->layout()->activate();
    }
    QHeaderView* header = table->horizontalHeader();
    std::vector<int> columns, wanted, least;
    int stretched = -1;  // the last column on screen fills the rest, at least its default width
    // Columns are gathered in on-screen order with hidden ones skipped, so widths[i] belongs to
    // columns[i].
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (table->isColumnHidden(column)) continue;
        columns.push_back(column);
        wanted.push_back(header->sectionSize(column));
        least.push_back(header->sectionSizeHint(column));
        stretched = static_cast<int>(columns.size()) - 1;
    }
    if (stretched >= 0 && header->stretchLastSection())
        wanted[stretched] = least[stretched] = std::max(wanted[stretched], header->defaultSectionSize());
    // The room beside a vertical scroll bar, which a long list has.
    const int available = table->maximumViewportSize().width() - table->verticalScrollBar()->sizeHint().width();
    const std::vector<int> widths = fairColumnWidths(wanted, least, available);
    for (size_t i = 0; i < columns.size(); ++i)
        if (widths[i] != header->sectionSize(columns[i])) header->resizeSection(columns[i], widths[i]);
}

void UninstallerWindow::loadSoftwareList() {
    {
        // The rows point into the list: while they are rebuilt (events are
        // processed along the way) no command may read them.
        ListLock lock(this);
        rebuildVisibleGroups();
        sorting();

        QProgressDialog dialog(langText(6).toString(), langText(3).toString(), 0, itemCount, this);
        usePlainTextLabel(dialog);  // it shows each program's name
        dialog.setWindowModality(Qt::WindowModal);
        dialog.setMinimumDuration(100);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

        // The new rows come in at the old positions and are sorted afterwards:
        // the selection and the current row are carried over by the programs'
        // identities, never by position.
        const RememberedSelection remembered = takeSelection(table);
        // Sorting is off while filling, so each setItem lands at the row it is given instead of
        // being moved by the sort.
        table->setSortingEnabled(false);
        // The table is first sized for itemCount rows and later cut to the rows actually filled.
        // That is fewer when groups are hidden or the user cancels.
        table->setRowCount(itemCount);
        int row = 0;
        bool cancelled = false;
        for (auto& [group, records] : groups) {
            if (dialog.wasCanceled()) break;
            if (!listContains(group, visibleGroups)) continue;
            for (SoftwareInfo* sw : records) {
                fillRow(row, sw);
                ++row;
                dialog.setValue(row);
                dialog.setLabelText(
                    QString("%1 (%2/%3)").arg(QString::fromStdString(sw->displayName), QString::number(row),
                                              QString::number(itemCount)));
                // Pending events are handled every 32 rows, so the dialog can repaint during a
                // long fill.
                if (row % 32 == 0) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                if (dialog.wasCanceled()) {
                    cancelled = true;
                    break;
                }
            }
            if (cancelled) break;
        }
        table->setRowCount(row);
        // Columns are sized to their contents only on the first load; later loads keep the current
        // widths.
        if (!columnsResized) {
            sizeColumnsToContents();
            columnsResized = true;
        }
        table->setSortingEnabled(true);
        sortByHeaderIndicator();
        // The selection is restored after the sort, so its ranges are built in the rows' final
        // order.
        restoreSelection(table, remembered);
        dialog.close();
    }
    // This runs outside the lock's block, so the list is no longer locked when the filter runs.
    filterSoftware();
}
