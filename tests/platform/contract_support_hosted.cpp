/*
 * Writes bytes to a file under C:\contract on the hosted machine, creating its host folders and
 * truncating any earlier content, and reports that Wine never runs here.
 */
#include "tests/platform/contract_support.h"

#include <filesystem>
#include <fstream>

#include "platform/hosted/machine.h"
#include "platform/hosted/utf.h"

std::wstring contractTempFile(const std::string& name, const std::string& bytes) {
    const std::wstring path = L"C:\\contract\\" + platform::hosted::widen(name);
    const auto host = *platform::hosted::hostPath(path);
    std::filesystem::create_directories(host.parent_path());
    std::ofstream(host, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

bool runningUnderWine() { return false; }
