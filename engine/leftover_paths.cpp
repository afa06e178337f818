#include "engine/leftover_paths.h"

#include <algorithm>

#include <QString>

#include "engine/command_line.h"
#include "engine/protected_paths.h"
#include "engine/text_conversion.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "platform/types.h"

namespace {

// Where a name N is looked for, in this order: each shell folder with the
// texts put before and after N.
struct CandidateForm {
    int csidl;
    const char* before;
    const char* after;
};

const CandidateForm kForms[] = {
    {platform::kCsidlLocalAppData, "\\", ""},
    {platform::kCsidlLocalAppData, "\\Programs\\", ""},
    {platform::kCsidlAppData, "\\", ""},
    {platform::kCsidlCommonAppData, "\\", ""},
    {platform::kCsidlCommonStartMenu, "\\", ""},
    {platform::kCsidlStartMenu, "\\Programs\\", ""},
    {platform::kCsidlDesktopDirectory, "\\", ".lnk"},
    {platform::kCsidlCommonDesktopDirectory, "\\", ".lnk"},
};

// A name that is a folder's own name. A name with a separator would name a
// folder below another name; one made only of dots and spaces would name the
// shell folder itself or its parent, since Windows drops trailing dots and
// spaces from a path's last component.
bool isFolderName(const std::string& name) {
    if (name.empty() || name.find_first_of("\\/") != std::string::npos) return false;
    return name.find_first_not_of(". ") != std::string::npos;
}

// A publisher as two entries share it: without case and surrounding blanks.
QString publisherKey(const std::string& publisher) { return QString::fromStdString(publisher).trimmed().toCaseFolded(); }

// Whether another entry has this publisher: its folders in the shared data
// folders then hold that entry's data too (the profiles of every program of a
// vendor), and are nobody's leftovers.
bool sharedPublisher(const std::string& publisher, const std::vector<std::string>& otherPublishers) {
    const QString key = publisherKey(publisher);
    return std::any_of(otherPublishers.begin(), otherPublishers.end(),
                       [&](const std::string& other) { return publisherKey(other) == key; });
}

}  // namespace

std::string shellFolderPath(int csidl) {
    std::wstring path;
    if (platform::getFolderPath(csidl, &path) != 0) return {};
    return wideToUtf8(path);
}

std::string parentDir(const std::string& path) {
    size_t sep = path.find_last_of("\\/");
    return sep == std::string::npos ? std::string() : path.substr(0, sep);
}

void addExistingPath(std::vector<std::string>& list, const std::string& path) {
    if (path.empty() || isProtectedPath(path)) return;
    if (std::find(list.begin(), list.end(), path) != list.end()) return;
    std::wstring wide = utf8ToWide(path);
    if (wide.empty() || platform::getFileAttributes(wide) == platform::kInvalidFileAttributes) return;
    list.push_back(path);
}

std::vector<std::string> residualCandidates(const SoftwareInfo& sw, bool force, const OtherEntries& others) {
    std::vector<std::string> list;
    if (!sw.isOrphaned && !force) return list;
    // Another program's folder is never this entry's leftover, whatever named it.
    auto offer = [&](const std::string& path) {
        if (!path.empty() && !isAnotherEntrysFolder(path, others.folders)) addExistingPath(list, path);
    };
    std::vector<std::string> folders;
    for (const auto& form : kForms) folders.push_back(shellFolderPath(form.csidl));
    for (const std::string* name : {&sw.displayName, &sw.publisher}) {
        if (!isFolderName(*name)) continue;
        if (name == &sw.publisher && sharedPublisher(sw.publisher, others.publishers)) continue;
        for (size_t i = 0; i < std::size(kForms); ++i)
            if (!folders[i].empty()) offer(folders[i] + kForms[i].before + *name + kForms[i].after);
    }
    offer(sw.installLocation.empty() ? parentDir(extractExePath(sw.uninstallString)) : sw.installLocation);
    return list;
}
