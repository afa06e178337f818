// What the contract suite needs from the machine it runs on, given by the
// backend's contract main (contract_main_hosted.cpp, contract_main_win.cpp):
// files to look at, made without the platform layer, and whether Wine stands
// in for Windows.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace contract {

// True when the suite runs under Wine (ntdll exports wine_get_version);
// always false on the hosted backend.
bool runningOnWine();

// The key under HKEY_CURRENT_USER that this run's registry cases may fill
// ("Software\TalvoranContract", with the process id on Windows, where test
// processes share one registry); removed after the run.
std::wstring scratchKey();

// A Windows path to an empty folder of this run, removed after it.
std::wstring scratchFolder();

// Creates a file (with its folders) at a Windows path.
void createFile(const std::wstring& windowsPath, const std::string& content = {});

// Creates a folder (with its parents) at a Windows path.
void createFolder(const std::wstring& windowsPath);

// Writes a file named `name` (ASCII) into the scratch folder and returns its path.
std::wstring scratchFile(const std::string& name, const std::string& bytes);

// The argument that makes a program of createLongRunningProgram run until it is ended.
inline constexpr wchar_t kRunUntilEnded[] = L"--talvoran-run-until-ended";

// Creates at a Windows path (with its folders) a program that, started with
// kRunUntilEnded, runs until it is ended (for a minute at most): a copy of
// this suite on Windows, a shell script on the hosted machine. Its image is
// that path, so it shows in the snapshot by the path's file name.
void createLongRunningProgram(const std::wstring& windowsPath);

// Sets or clears a file's read-only attribute.
void setReadOnly(const std::wstring& windowsPath, bool readOnly);

}  // namespace contract

// Skips the current case on Wine only, where Wine itself differs from Windows:
// the hosted backend and Windows still run it.
#define CONTRACT_SKIP_ON_WINE(why)                                          \
    if (::contract::runningOnWine())                                        \
    GTEST_SKIP() << "Wine differs from Windows here: " << why
