#include "platform/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/hosted/case_fold.h"
#include "platform/hosted/file_entry.h"
#include "platform/hosted/machine.h"
#include "platform/hosted/utf.h"
#include "platform/types.h"

namespace platform {

namespace {

// The folders or files a machine.ini list names (';' between), resolved on the machine.
std::vector<std::filesystem::path> machinePaths(const std::string& section, const std::string& key) {
    std::vector<std::filesystem::path> paths;
    const std::string list = hosted::machineConfig()->value(section, key);
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        if (end > start)
            if (auto host = hosted::hostPath(hosted::widen(list.substr(start, end - start))))
                if (auto resolved = hosted::resolvedOnMachine(*host)) paths.push_back(*resolved);
        start = end + 1;
    }
    return paths;
}

}  // namespace

struct DirectoryListing::State {
    std::filesystem::path folder;  // resolved, on the machine
    std::vector<std::filesystem::path> placeholders;  // [files] placeholders, as host paths
    std::vector<std::string> names;
    size_t nextName = 0;
    long error = kErrorSuccess;
    long errorAtEnd = kErrorNoMoreFiles;  // what the listing ends with
};

DirectoryListing::DirectoryListing(const std::wstring& folder) : state_(std::make_unique<State>()) {
    auto host = hosted::hostPath(folder);
    struct stat own {};
    if (!host || ::lstat(host->c_str(), &own) != 0) {
        state_->error = kErrorPathNotFound;
        return;
    }
    // A folder reached through a link is listed only while the link stays on
    // the machine; a link that leaves it is a dead end, as a junction to a
    // missing volume is.
    auto real = hosted::resolvedOnMachine(*host);
    struct stat target {};
    if (!real || ::stat(real->c_str(), &target) != 0) {
        state_->error = kErrorPathNotFound;
        return;
    }
    if (!S_ISDIR(target.st_mode)) {
        state_->error = kErrorDirectory;
        return;
    }
    DIR* dir = ::opendir(real->c_str());
    if (!dir) {
        state_->error = errno == EACCES ? kErrorAccessDenied : kErrorPathNotFound;
        return;
    }
    while (const dirent* e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") state_->names.push_back(std::move(name));
    }
    ::closedir(dir);
    // NTFS lists a folder in the order of its upper-cased names.
    std::vector<std::pair<std::wstring, std::string>> keyed;
    for (auto& name : state_->names) keyed.emplace_back(hosted::foldCase(hosted::widen(name)), std::move(name));
    std::sort(keyed.begin(), keyed.end());
    state_->names.clear();
    for (auto& [key, name] : keyed) state_->names.push_back(std::move(name));
    state_->folder = *real;
    state_->placeholders = machinePaths("files", "placeholders");
    // A folder that fails part-way: its first entry, then a read error.
    const auto failing = machinePaths("faults", "list-error");
    if (std::find(failing.begin(), failing.end(), *real) != failing.end()) {
        if (state_->names.size() > 1) state_->names.resize(1);
        state_->errorAtEnd = kErrorAccessDenied;
    }
}

DirectoryListing::~DirectoryListing() = default;

bool DirectoryListing::next(FindData* entry) {
    if (state_->error != kErrorSuccess) return false;
    while (state_->nextName < state_->names.size()) {
        const std::string& name = state_->names[state_->nextName++];
        const auto host = state_->folder / name;
        struct stat own {};
        if (::lstat(host.c_str(), &own) != 0) continue;  // gone since the folder was read
        std::wstring wide = hosted::widen(name);
        if (wide.empty()) continue;  // not a name Windows could hold
        entry->fileName = std::move(wide);
        entry->attributes = hosted::attributesOf(host, own);
        entry->fileSize = S_ISREG(own.st_mode) ? static_cast<std::uint64_t>(own.st_size) : 0;
        entry->reparseTag = S_ISLNK(own.st_mode) ? kIoReparseTagSymlink : 0;
        if (S_ISREG(own.st_mode) &&
            std::find(state_->placeholders.begin(), state_->placeholders.end(), host) != state_->placeholders.end()) {
            entry->attributes |= kFileAttributeReparsePoint;
            entry->reparseTag = kIoReparseTagCloud;
        }
        return true;
    }
    state_->error = state_->errorAtEnd;
    return false;
}

long DirectoryListing::error() const { return state_->error; }

}  // namespace platform
