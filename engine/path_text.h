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

// A folder as the size passes compare folders: so read, ASCII letters
// lower-cased, "\" its only separator ("C:/Apps/Tool/" gives "c:\apps\tool").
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
