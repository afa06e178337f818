/*
 * Appends one evidence line per call to the diagnostic log, opening the file each time under a
 * mutex so lines from several threads never interleave; the first call of the process truncates
 * the file.
 */
#include "engine/scan_diag_log.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <mutex>

namespace {

std::mutex g_logMutex;
bool g_firstLine = true;  // guarded by g_logMutex

bool diagnosticsOn() {
    // Read once per process; setting the variable later changes nothing.
    static const bool on = qEnvironmentVariableIsSet("UNINST_DBG");
    return on;
}

const char* flag(bool value) { return value ? "Y" : "N"; }

}  // namespace

QString diagLogPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    if (folder.isEmpty()) return {};
    // A failure to create the folder is not checked here; the later open then fails and the line
    // is dropped.
    QDir().mkpath(folder);
    return folder + "/uninstaller_diag.log";
}

void writeDiagLine(const SoftwareInfo& info, const std::string& uninstallString, bool exeMissing, bool dirGone,
                   bool iconAlive, bool unDirGone, bool orphaned, const ByteSize& size) {
    if (!diagnosticsOn()) return;
    std::lock_guard lock(g_logMutex);
    // The first call clears the flag even when the file then cannot be opened, so the next line
    // appends instead of starting afresh.
    const bool truncate = g_firstLine;
    g_firstLine = false;
    const QString path = diagLogPath();
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | (truncate ? QIODevice::Truncate : QIODevice::Append))) return;
    const std::string line = "[name=" + info.displayName + "] [exeMissing=" + flag(exeMissing) +
                             "] [dirGone=" + flag(dirGone) + "] [unDirGone=" + flag(unDirGone) +
                             "] [iconAlive=" + flag(iconAlive) + "] [orphaned=" + flag(orphaned) +
                             "] [size=" + size.text + " / " + std::to_string(static_cast<long long>(size.value)) +
                             "] us=" + uninstallString;
    // A text-mode line: CR LF on disk, as on Windows.
    file.write(QByteArray::fromStdString(line) + "\r\n");
}
