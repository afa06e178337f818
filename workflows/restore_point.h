// System Restore points around uninstall runs.
#pragma once

#include <QString>
#include <QtGlobal>

// Opens a restore point described by text; true when Windows accepted it, and
// then *sequenceNumber (when given) receives the number endRestorePoint needs.
bool createRestorePoint(const QString& text, qint64* sequenceNumber = nullptr);
// Closes the restore point that a successful createRestorePoint(text) opened.
void endRestorePoint(const QString& text, qint64 sequenceNumber);
