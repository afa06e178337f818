// Export of the list as CSV, HTML or tab-separated text.
#pragma once

#include <QList>
#include <QString>

// One exported program, in the column order of every format.
struct ExportRow {
    QString name;
    QString version;
    QString publisher;
    QString installDate;
    QString size;
    QString location;
    QString status;
    QString uninstallCommand;
};

// Writes the rows in the format the path's ending names (.html, .csv, else
// text); false when the file could not be written completely.
bool writeExportFile(const QList<ExportRow>& rows, const QString& path);
