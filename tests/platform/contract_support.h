// What the contract suite needs from the machine it runs on, given by the
// backend's contract main (contract_main_hosted.cpp, contract_main_win.cpp):
// files to look at, made without the platform layer, and whether Wine stands
// in for Windows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/process_handles.h"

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

// Puts a program named exeName (which may name subfolders, "A\\app.exe") into
// the scratch folder that keeps running for about a minute unless it is ended,
// and returns its path; *parameters receives what it must be started with.
std::wstring waitingProgram(const std::string& exeName, std::wstring* parameters);

// Starts the waiting program of waitingProgram(exeName) through the shell and
// answers its process handle (0, with a test failure, when it did not start).
platform::ProcessHandle startWaitingProgram(const std::string& exeName);

// While it lives, this process's program lies on the machine, so that
// GetModuleFileNameW has a path to name. On Windows it always does; on the
// hosted machine the process is given a program file in the scratch folder,
// as the wrapper script of a program installed there gives it.
class ProgramOnMachine {
public:
    ProgramOnMachine();
    ~ProgramOnMachine();
    ProgramOnMachine(const ProgramOnMachine&) = delete;
    ProgramOnMachine& operator=(const ProgramOnMachine&) = delete;
};

// Sets or clears a file's read-only attribute.
void setReadOnly(const std::wstring& windowsPath, bool readOnly);

// Whether the Recycle Bin holds an item that was at windowsPath (a name the
// shell shows whole: a folder, or a file whose extension no program claims).
// Windows: the Recycle Bin folder of the shell, by name and original
// location. Hosted: a numbered folder of the drive's $Recycle.Bin.
bool recycleBinHolds(const std::wstring& windowsPath);

// While it lives, the file at windowsPath is in use as a running program
// holds it. Windows: open, shared for reading and writing but not for
// deletion. Hosted: listed in [faults] in-use.
class FileInUse {
public:
    explicit FileInUse(const std::wstring& windowsPath);
    ~FileInUse();
    FileInUse(const FileInUse&) = delete;
    FileInUse& operator=(const FileInUse&) = delete;

private:
    void* handle_ = nullptr;
};

// While it lives, the Recycle Bin of the scratch folder's drive takes
// nothing. Windows: NukeOnDelete of that volume in the user's BitBucket
// settings. Wine, whose Recycle Bin is the host's trash: the trash folder
// replaced by a plain file, after the trash was used once in this process
// (Wine decides at the first use whether a process has a trash, and keeps
// to it); a trash that is a plain file already is left so. Hosted:
// [recycle-bin] <drive>=off.
class RecycleBinRefuses {
public:
    RecycleBinRefuses();
    ~RecycleBinRefuses();
    RecycleBinRefuses(const RecycleBinRefuses&) = delete;
    RecycleBinRefuses& operator=(const RecycleBinRefuses&) = delete;

private:
    bool madeHere_ = false;
};

// What System Restore answers to a restore-point request, found without the
// platform layer, to hold the backend's answer against. Windows: the suite
// calls SRSetRestorePointW itself with the SDK's own structures (a request of
// its own, made right after the backend's). Hosted: the machine's journal
// entry of the last request it was asked.
struct RestorePointSeen {
    bool answered = false;  // System Restore was reached
    bool returned = false;
    std::uint32_t status = 0;
    std::int64_t sequenceNumber = 0;
};
RestorePointSeen systemRestoreAnswer(std::uint32_t eventType, std::int64_t sequenceNumber,
                                     const std::wstring& description);

// The description that System Restore received with the last request, where
// the suite can read it back: the hosted machine's journal. Windows keeps no
// such record for the suite: nullopt.
std::optional<std::wstring> lastRestoreDescription();

}  // namespace contract

// Skips the current case on Wine only, where Wine itself differs from Windows:
// the hosted backend and Windows still run it.
#define CONTRACT_SKIP_ON_WINE(why)                                          \
    if (::contract::runningOnWine())                                        \
    GTEST_SKIP() << "Wine differs from Windows here: " << why
