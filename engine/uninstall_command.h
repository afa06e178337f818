// The command that uninstalls an entry, and how it is taken apart and
// started: Windows Installer products become a quiet msiexec uninstall,
// every other command runs as recorded.
#pragma once

#include <string>

#include "engine/software_info.h"

// The effective uninstall command; "" when the entry records none.
std::string uninstallCommandFor(const SoftwareInfo& sw);

// Whether the entry is a Windows Installer product: its flag, or "msiexec"
// in its lower-cased command.
bool isMsiEntry(const SoftwareInfo& sw, const std::string& lowerCommand);

// The command with its program path in double quotes when that path holds
// a space (Windows Installer commands and quoted ones stay as they are).
std::wstring quoteCommandExe(const std::wstring& command);

// Splits a command line into program path and arguments. An unquoted
// program path with spaces ends after the longest prefix that names an
// existing file. false for a blank line, an unmatched quote or an empty path.
bool splitCommandLine(const std::wstring& command, std::wstring& exePath, std::wstring& arguments);

// Whether the uninstaller starts elevated: a machine-wide entry, or a program
// under Program Files, Windows or ProgramData.
bool needsElevation(const SoftwareInfo& sw, const std::wstring& exePath);
