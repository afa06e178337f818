// System Restore points around uninstall runs. Best effort: the outcome is
// written to startup.log and the caller goes ahead either way.
#include "workflows/restore_point.h"

#include "engine/diagnostic_logs.h"
#include "platform/system_restore.h"

namespace {

// "Talvoran: " and the caller's text, cut to what the request holds before its
// NUL. A cut through a surrogate pair drops the pair's first half as well: a
// lone surrogate is no text Windows can show.
std::wstring restoreDescription(const QString& text) {
    QString description = "Talvoran: " + text;
    constexpr qsizetype kUnits = platform::kRestoreDescriptionUnits - 1;
    if (description.size() > kUnits) {
        description.truncate(kUnits);
        if (description.back().isHighSurrogate()) description.chop(1);
    }
    return description.toStdWString();
}

}  // namespace

bool createRestorePoint(const QString& text, qint64* sequenceNumber) {
    appendStartupLog("[restore] create for '" + text + "'");
    const platform::RestorePointAnswer answer =
        platform::setRestorePoint(platform::kBeginSystemChange, platform::kApplicationInstall, 0, restoreDescription(text));
    switch (answer.call) {
        case platform::RestoreCall::LibraryMissing:
            appendStartupLog("[restore] SrClient.dll load failed");
            return false;
        case platform::RestoreCall::EntryPointMissing:
            appendStartupLog("[restore] SRSetRestorePointW not found");
            return false;
        case platform::RestoreCall::Made:
            break;
    }
    const bool accepted = answer.returned && answer.status == 0;
    appendStartupLog(QString("[restore] result=%1 nStatus=%2").arg(accepted ? "ok" : "fail").arg(answer.status));
    if (accepted && sequenceNumber) *sequenceNumber = answer.sequenceNumber;
    return accepted;
}

void endRestorePoint(const QString& text, qint64 sequenceNumber) {
    platform::setRestorePoint(platform::kEndSystemChange, platform::kApplicationInstall, sequenceNumber,
                              restoreDescription(text));
}
