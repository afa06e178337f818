// The processes the hosted shell started, behind Windows-like handles.
//
// A Windows exit code has 32 bits, a host exit status 8. A hosted program
// whose code does not fit writes it, in decimal, to the file that
// $TALVORAN_EXIT_CODE names before it exits; that code then wins.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::hosted {

// The environment entry that marks a program the hosted shell starts as one
// started on this machine: "TALVORAN_STARTED_ON=" and the machine folder with
// its links resolved. Descendants inherit it, also once orphaned, so the
// process snapshot tells the machine's processes from the host's others by it.
std::string startedOnMachineEntry();

// Starts program with argv[1..] = args, in directory (empty: this process's
// own), with the machine named in its environment and TALVORAN_ELEVATED=1
// when elevated, the entry of startedOnMachineEntry(), and TALVORAN_PARAMETERS = parameters, the command line after
// the program's name as a Windows program would read it. Answers a handle
// (> 0), or 0 with *error set.
std::int64_t startChild(const std::filesystem::path& program, const std::vector<std::string>& args,
                        const std::filesystem::path& directory, bool elevated, long* error,
                        const std::string& parameters = {});

// Returns once the host process pid, just spawned, has its program's command
// line, as a process Windows has created has (or once it has ended; at most
// ten seconds). posix_spawn returns a moment before the kernel has laid it out.
void waitUntilStarted(int pid);

// 0 ended, 258 still running after timeoutMs (0xFFFFFFFF: no limit), 0xFFFFFFFF bad handle.
std::uint32_t waitChild(std::int64_t handle, std::uint32_t timeoutMs);

// false for a bad handle; 259 while running.
bool childExitCode(std::int64_t handle, std::uint32_t* code);

bool closeChild(std::int64_t handle);

// The host process id of the child; 0 for a bad handle.
std::uint32_t childProcessId(std::int64_t handle);

}  // namespace platform::hosted
