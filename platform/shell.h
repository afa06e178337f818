// The Windows shell: starting programs by verb, shell folders, the Recycle Bin.
#pragma once

#include <string>

#include "platform/process_handles.h"

namespace platform {

inline constexpr int kSwHide = 0;        // SW_HIDE
inline constexpr int kSwShowNormal = 1;  // SW_SHOWNORMAL

// ShellExecuteExW with SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI: starts
// file with verb ("open", "runas") and parameters in directory (empty: none).
// Answers 0 or the Win32 error (1223 when the user refused elevation, 2 when
// the program does not exist) and never shows an error box of its own: the
// caller reports a failure. *process receives the new process's handle, or 0
// when the shell started no new process; the caller closes it.
long shellExecute(const std::wstring& verb, const std::wstring& file, const std::wstring& parameters,
                  const std::wstring& directory, int show, ProcessHandle* process);

// CSIDL numbers of the shell folders the program asks for.
inline constexpr int kCsidlPrograms = 2;                   // the user's Start menu\Programs
inline constexpr int kCsidlPersonal = 5;                   // Documents
inline constexpr int kCsidlFavorites = 6;
inline constexpr int kCsidlStartup = 7;                    // the user's Start menu\Programs\Startup
inline constexpr int kCsidlRecent = 8;
inline constexpr int kCsidlSendTo = 9;
inline constexpr int kCsidlStartMenu = 11;
inline constexpr int kCsidlMyMusic = 13;
inline constexpr int kCsidlMyVideo = 14;
inline constexpr int kCsidlDesktopDirectory = 16;
inline constexpr int kCsidlTemplates = 21;
inline constexpr int kCsidlCommonStartMenu = 22;
inline constexpr int kCsidlCommonPrograms = 23;
inline constexpr int kCsidlCommonStartup = 24;
inline constexpr int kCsidlCommonDesktopDirectory = 25;
inline constexpr int kCsidlAppData = 26;                   // AppData\Roaming
inline constexpr int kCsidlLocalAppData = 28;              // AppData\Local
inline constexpr int kCsidlCommonAppData = 35;             // ProgramData
inline constexpr int kCsidlWindows = 36;
inline constexpr int kCsidlSystem = 37;
inline constexpr int kCsidlProgramFiles = 38;
inline constexpr int kCsidlMyPictures = 39;
inline constexpr int kCsidlProfile = 40;
inline constexpr int kCsidlProgramFilesX86 = 42;
inline constexpr int kCsidlCommonTemplates = 45;
inline constexpr int kCsidlCommonDocuments = 46;
inline constexpr int kCsidlCommonMusic = 53;
inline constexpr int kCsidlCommonPictures = 54;
inline constexpr int kCsidlCommonVideo = 55;

// SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path): the
// HRESULT (0 = S_OK); *path receives the folder.
long getFolderPath(int csidl, std::wstring* path);

// Known folders that have no CSIDL number.
enum class KnownFolder {
    Downloads,        // FOLDERID_Downloads
    LocalAppDataLow,  // FOLDERID_LocalAppDataLow
    PublicDownloads,  // FOLDERID_PublicDownloads
    Links,            // FOLDERID_Links
    UserProgramFiles, // FOLDERID_UserProgramFiles: the user's AppData\Local\Programs
};

// SHGetKnownFolderPath(folderId, 0, nullptr, &path): the HRESULT (0 = S_OK).
long getKnownFolderPath(KnownFolder folder, std::wstring* path);

// IFileOperation::DeleteItem with FOFX_RECYCLEONDELETE, its sink refusing all deletion for good.
// Moves the item at path into its drive's Recycle Bin, or leaves it where it
// is: nothing is ever destroyed for good. Answers 0 when the item has left its
// place for the Recycle Bin; 2 or 3 when there is no such item; 32 when it,
// or something in it, is in use; 1223 when the Recycle Bin would not take it
// (switched off, or too small for it) and it stayed; else another Win32 error
// or a failing HRESULT. Wine, which has no IFileOperation, gets SHFileOperationW
// made unable to destroy anything (shell_win.cpp).
long recyclePath(const std::wstring& path);

}  // namespace platform
