// The direct entries of one folder, one at a time, as Windows lists them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// One entry of a folder (WIN32_FIND_DATAW): its own name and attributes, and
// its size when it is a file. A junction or symbolic link is listed as itself
// (kFileAttributeReparsePoint set, kFileAttributeDirectory when it stands for a
// folder) and is never entered by the listing.
struct FindData {
    std::wstring fileName;
    std::uint32_t attributes = 0;
    std::uint64_t fileSize = 0;
    // The reparse point's tag (dwReserved0) when attributes carry
    // kFileAttributeReparsePoint, else 0: kIoReparseTagSymlink and
    // kIoReparseTagMountPoint are links; others (cloud placeholders,
    // deduplicated files) are files or folders with data of their own.
    std::uint32_t reparseTag = 0;
};

// FindFirstFileW(folder + "\*"), FindNextFileW, FindClose: the entries of one
// folder, without "." and "..".
class DirectoryListing {
public:
    explicit DirectoryListing(const std::wstring& folder);  // FindFirstFileW
    ~DirectoryListing();                                   // FindClose
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;

    // FindNextFileW: the next entry, or false at the end or on an error.
    bool next(FindData* entry);
    // 0 while the listing goes on; kErrorNoMoreFiles once it reached the end;
    // otherwise the Win32 error of opening the folder (2, 3, 5, 267) or of the
    // last step.
    long error() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
