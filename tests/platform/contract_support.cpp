/*
 * Builds two helpers on the backend's own functions: scratchFile joins an ASCII name onto
 * scratchFolder and writes it with createFile, and startWaitingProgram starts waitingProgram's
 * file, hidden and with the parameters it chose, through platform::shellExecute.
 */
#include "tests/platform/contract_support.h"

#include "platform/shell.h"
#include "platform/types.h"

namespace contract {

std::wstring scratchFile(const std::string& name, const std::string& bytes) {
    const std::wstring path = scratchFolder() + L"\\" + std::wstring(name.begin(), name.end());
    createFile(path, bytes);
    return path;
}

platform::ProcessHandle startWaitingProgram(const std::string& exeName) {
    std::wstring parameters;
    const std::wstring program = waitingProgram(exeName, &parameters);
    platform::ProcessHandle process = 0;
    EXPECT_EQ(platform::shellExecute(L"open", program, parameters, L"", platform::kSwHide, &process),
              platform::kErrorSuccess);
    return process;
}

}  // namespace contract
