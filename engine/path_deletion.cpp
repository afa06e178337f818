#include "engine/path_deletion.h"

#include <QString>

#include "engine/diagnostic_logs.h"
#include "engine/protected_paths.h"
#include "engine/text_conversion.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/types.h"

namespace {

constexpr std::uint16_t kToRecycleBin =
    platform::kFofSilent | platform::kFofNoConfirmation | platform::kFofAllowUndo | platform::kFofNoErrorUi;

void logRefusal(const QString& detail) {
    logDetectionEvent("R5", "protected_path_delete_blocked", detail);
}

// Removes one unprotected path; false when it could not be removed.
bool removeOne(const std::string& path) {
    const std::wstring wide = utf8ToWide(path);
    // A path that cannot be named to the file system cannot be removed.
    if (wide.empty()) return false;
    std::uint32_t attrs = 0;
    long status = platform::queryFileAttributes(wide, &attrs);
    if (status == platform::kErrorFileNotFound || status == platform::kErrorPathNotFound) return true;
    if (status != platform::kErrorSuccess) return false;

    // Judge the path again where its links lead: a junction to the Windows
    // folder is the Windows folder.
    std::wstring resolvedWide;
    std::string resolved;
    if (platform::weaklyCanonicalPath(wide, &resolvedWide) == platform::kErrorSuccess)
        resolved = wideToUtf8(resolvedWide);
    if (isProtectedPath(resolved)) {
        logRefusal(QString::fromUtf8("尝试删除受保护路径(junction解析)：") + QString::fromStdString(path) + " -> " +
                   QString::fromStdString(resolved));
        return false;
    }
    if (isReparsePoint(wide)) return platform::removeLink(wide) == platform::kErrorSuccess;
    if (platform::shellDeletePath(wide, kToRecycleBin) == 0) return true;
    return platform::removePermanently(wide) == platform::kErrorSuccess;
}

}  // namespace

bool isReparsePoint(const std::wstring& path) {
    std::uint32_t attrs = platform::getFileAttributes(path);
    return attrs != platform::kInvalidFileAttributes && (attrs & platform::kFileAttributeReparsePoint);
}

bool deletePathsToRecycleBin(const std::vector<std::string>& paths) {
    bool allDone = true;
    for (const auto& path : paths) {
        if (isProtectedPath(path)) {
            logRefusal(QString::fromUtf8("尝试删除受保护路径(原始)：") + QString::fromStdString(path));
            allDone = false;
            continue;
        }
        if (!removeOne(path)) allDone = false;
    }
    return allDone;
}
