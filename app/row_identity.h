// Which program a table row stands for, by its Uninstall key rather than its
// position or name, and keeping the selection and the current row on the same
// programs while the table is filled anew.
#pragma once

#include <QHash>
#include <QString>
#include <QTableWidget>

#include "engine/software_info.h"

// The item data role under which a row's first cell keeps its record's identity.
// It is plain text, so it can still be read after the records were replaced.
inline constexpr int kRecordIdentityRole = Qt::UserRole + 2;

// The hive and the key path below it: two entries with the same name differ here.
QString recordIdentity(const SoftwareInfo& sw);

// The programs of the whole-row selection and the current row of a table.
struct RememberedSelection {
    // Identity → how many selected rows had it (an identity could occur twice).
    QHash<QString, int> selected;
    QString current;
    int currentColumn = 0;
    bool hasCurrent = false;
};

// Notes the selected programs and the current one, then leaves the table with
// no selection and no current cell, so that no new row inherits either.
RememberedSelection takeSelection(QTableWidget* table);

// Selects the rows of the remembered programs that are still listed and makes
// the remembered current program current again; when it is gone the table
// keeps no current cell. No other row becomes selected.
void restoreSelection(QTableWidget* table, const RememberedSelection& remembered);
