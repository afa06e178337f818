#include "tests/platform/contract_support.h"

namespace contract {

std::wstring scratchFile(const std::string& name, const std::string& bytes) {
    const std::wstring path = scratchFolder() + L"\\" + std::wstring(name.begin(), name.end());
    createFile(path, bytes);
    return path;
}

}  // namespace contract
