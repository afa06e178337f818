#include "workflows/delete_failure.h"

#include "engine/text_conversion.h"
#include "engine/volume_access.h"
#include "platform/paths.h"
#include "platform/types.h"

namespace {

bool isNetworkPath(const std::string& path) {
    return path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/');
}

// Whether the file system says the path is gone. A network path is not asked:
// an unreachable share can keep the caller waiting far longer than the
// volume probe's limit, and its volume status never depends on it.
bool isGone(const std::string& path) {
    if (isNetworkPath(path)) return false;
    const std::wstring wide = utf8ToWide(path);
    if (wide.empty()) return false;
    std::uint32_t attributes = 0;
    const long status = platform::queryFileAttributes(wide, &attributes);
    return status == platform::kErrorFileNotFound || status == platform::kErrorPathNotFound;
}

}  // namespace

QString describeDeleteFailure(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        // Asking the volume about a missing path would record the whole
        // drive as inaccessible for the rest of the run.
        if (isGone(path)) continue;
        const int status = volumeAccessStatus(path);
        if (status == kReadOnlyVolume)
            return QString::fromUtf8("部分文件位于只读磁盘（") + driveLabel(path) +
                   QString::fromUtf8("可能被锁定 / 写保护），无法删除。请解锁或关闭写保护后重试。");
        if (status == kNoAccess)
            return QString::fromUtf8("部分文件无访问权限（") + driveLabel(path) +
                   QString::fromUtf8("可能被锁定或需要管理员权限）。请以管理员身份运行本程序后重试。");
    }
    return QString::fromUtf8("部分残留文件删除失败，可能正被其它程序占用。请关闭相关程序后重试。");
}

QString describeDeleteFailure(const PathDeletionReport& report) {
    const std::vector<std::string> failed = report.pathsWith(PathOutcome::Failed);
    const QString kept = report.count(PathOutcome::Refused) > 0
                             ? QString::fromUtf8("部分目录属于其它程序或受系统保护，已保留未删除。")
                             : QString();
    if (failed.empty() && !kept.isEmpty()) return kept;
    return describeDeleteFailure(failed) + kept;
}

QString driveLabel(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') return QString::fromUtf8(path.substr(0, 2)) + QString::fromUtf8(" 盘");
    return QString::fromUtf8("该磁盘");
}

QString remainderSentence(const PathDeletionReport& report) {
    const int deleted = report.deleted();
    const int remaining = report.count(PathOutcome::Refused) + report.count(PathOutcome::Failed);
    if (remaining > 0)
        return QString::fromUtf8("\n\n已删除 %1 个，仍有 %2 个残留未删除。").arg(deleted).arg(remaining);
    if (deleted > 0) return QString::fromUtf8("\n\n已删除 %1 个残留。").arg(deleted);
    return {};
}
