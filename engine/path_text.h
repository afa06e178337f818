// Windows paths and names as the engine's UTF-8 text, and the existence tests
// that every folder rule of the engine shares.
#pragma once

#include <string>

#include "engine/ascii_case.h"

// The text before the last "\" or "/"; "" when there is none.
std::string parentFolder(const std::string& path);
std::wstring parentFolder(const std::wstring& path);

// The text after the last "\" or "/"; all of it when there is none.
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
