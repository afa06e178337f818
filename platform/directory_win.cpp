/*
 * Lists a folder's entries through FindFirstFileW and FindNextFileW, leaving out "." and "..". The
 * constructor opens the search and keeps its first result pending in State. Each next call hands
 * out that pending entry before asking Windows for another. The first failure is kept in
 * State::error and stops every later call, and the destructor closes the search handle when one
 * was opened.
 */
#include "platform/directory.h"

#include <windows.h>

namespace platform {

struct DirectoryListing::State {
    HANDLE find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW data{};
    bool pending = false;  // data holds the entry FindFirstFileW found
    long error = ERROR_SUCCESS;
};

DirectoryListing::DirectoryListing(const std::wstring& folder) : state_(std::make_unique<State>()) {
    std::wstring pattern = folder;
    // A separator is added only when missing, so "C:\Data" and "C:\Data\" both become "C:\Data\*";
    // an empty folder gives "*", the current folder.
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    state_->find = ::FindFirstFileW(pattern.c_str(), &state_->data);
    if (state_->find == INVALID_HANDLE_VALUE) {
        DWORD error = ::GetLastError();
        // A failed search that reports no error still records one, so error() never reads
        // ERROR_SUCCESS after a failure.
        state_->error = error == ERROR_SUCCESS ? ERROR_PATH_NOT_FOUND : static_cast<long>(error);
        return;
    }
    state_->pending = true;
}

DirectoryListing::~DirectoryListing() {
    if (state_->find != INVALID_HANDLE_VALUE) ::FindClose(state_->find);
}

bool DirectoryListing::next(FindData* entry) {
    while (state_->error == ERROR_SUCCESS) {
        if (!state_->pending) {
            if (!::FindNextFileW(state_->find, &state_->data)) {
                state_->error = static_cast<long>(::GetLastError());
                // Likewise a failed step always leaves a nonzero error, which ends the loop for
                // every later call.
                if (state_->error == ERROR_SUCCESS) state_->error = ERROR_NO_MORE_FILES;
                return false;
            }
        }
        // Cleared before the dot check, so a skipped "." found first is not handed out again.
        state_->pending = false;
        const std::wstring name = state_->data.cFileName;
        if (name == L"." || name == L"..") continue;
        entry->fileName = name;
        entry->attributes = state_->data.dwFileAttributes;
        // The size joins two 32-bit halves: high 1 and low 5 give 4294967301.
        entry->fileSize = (static_cast<std::uint64_t>(state_->data.nFileSizeHigh) << 32) | state_->data.nFileSizeLow;
        // dwReserved0 holds a reparse tag only for reparse points, so other entries report 0.
        entry->reparseTag =
            (state_->data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? state_->data.dwReserved0 : 0;
        return true;
    }
    return false;
}

long DirectoryListing::error() const { return state_->error; }

}  // namespace platform
