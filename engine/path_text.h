// Windows paths and names as the engine's UTF-8 text, and the existence tests
// that every folder rule of the engine shares.
#pragma once

#include <string>

#include "engine/ascii_case.h"

// Every path helper reads a path without the separators, blanks and tabs
// that end it, as Windows opens a folder so written: "C:\Apps\Tool\ " is the
// folder C:\Apps\Tool. A root keeps its own separator ("C:\", "\\").
std::string withoutTrailingSeparators(const std::string& path);
std::wstring withoutTrailingSeparators(const std::wstring& path);

// A path written as a folder, as Windows opens it where it names a stream:
// "Name::$INDEX_ALLOCATION" and "Name:$I30:$INDEX_ALLOCATION" (any case, in
// any component) open the folder Name itself, so "C:\Windows::$INDEX_ALLOCATION"
// is C:\Windows. Any other colon after the drive names a file's stream
// ("D:\App::$DATA", "C:\Apps\notes.txt:tag") or nothing: no folder, "". Every
// other path comes back as written.
std::string folderStreamsRead(const std::string& path);

// A folder as the size passes compare folders: so read, its folder streams
// read too (folderStreamsRead), ASCII letters lower-cased, "\" its only
// separator ("C:/Apps/Tool/" gives "c:\apps\tool").
std::string comparableFolder(const std::string& folder);
std::wstring comparableFolder(const std::wstring& folder);
// Whether the comparable folder inner is outer or lies inside it, component
// by component: c:\apps\bin tool is not inside c:\apps\bin.
bool folderWithin(const std::string& inner, const std::string& outer);
bool folderWithin(const std::wstring& inner, const std::wstring& outer);

// The text before the last "\" or "/" of the path so read; "" when there is
// none. "C:\Apps\Tool\" gives "C:\Apps", "C:\Apps" gives "C:".
std::string parentFolder(const std::string& path);
std::wstring parentFolder(const std::wstring& path);

// The folder a recorded path names as Windows names it when it opens the
// path, for records that tell a folder from a file by a trailing separator.
// Windows drops the blanks and dots that end a path's last component, and only
// there: a path that ends in a separator keeps them, and so does an inner
// folder's name. Once they are dropped, a path that ends in a separator names
// that folder (without its separators; a drive's root keeps one, "C:\"), any
// other path the folder before its last separator, "" when it has none.
// "E:\Apps\Tool\ " and "E:\Apps\Tool\." name E:\Apps\Tool, "C:\Apps\Tool \" names
// "C:\Apps\Tool ", and "C:\Apps\Tool \f.exe" lies in "C:\Apps\Tool ". Unlike
// parentFolder, this reading keeps every blank Windows keeps. Streams are read
// as folderStreamsRead reads them: a path whose last component names a
// folder's index stream names that folder ("C:\Windows::$INDEX_ALLOCATION" is
// C:\Windows), one with any other stream no folder ("").
std::string folderWindowsNames(const std::string& path);

// The text after the last "\" or "/" of the path so read; all of it when
// there is none, "" for a root. "C:\Apps\Tool\" gives "Tool".
std::string lastComponent(const std::string& path);
std::wstring lastComponent(const std::wstring& path);

// folder + "\" + name, without doubling a separator folder already ends in.
std::wstring joinPath(const std::wstring& folder, const std::wstring& name);

// Whether the path names anything at all; false when it cannot be examined.
bool pathExists(const std::wstring& path);
bool pathExists(const std::string& path);
bool isFolder(const std::wstring& path);
// Whether the path names an existing file (anything but a folder).
bool isFile(const std::wstring& path);

// A path that begins with a pair of separators, "\\" or "//" or one of each:
// Windows reads every such path as a network (or device) path.
bool isNetworkPath(const std::wstring& path);
bool isNetworkPath(const std::string& path);

// A path whose second character is ":" lies on a fixed drive (the drive type
// of its first three characters, such as "C:\").
bool onFixedDrive(const std::wstring& path);

// The path with its %NAME% references expanded as Windows expands them, from
// the machine's environment; the path unchanged when it holds none or cannot
// be expanded. A value written as REG_SZ is expanded too: Windows' own tools
// and installers expand it where it names a file.
std::string expandedPath(const std::string& path);
