#include "engine/installer_records.h"

#include <array>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "engine/ascii_case.h"
#include "engine/path_text.h"
#include "engine/registry_read.h"
#include "engine/text_conversion.h"
#include "platform/registry.h"

namespace {

constexpr const char* kUserData = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData";
constexpr size_t kCodeDigits = 32;

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Where each digit of a code's 32 hex digits goes in its packed form: the
// first three groups (8, 4, 4 digits) reversed, the last two (4, 12) with
// each pair of digits swapped. The order is its own inverse.
constexpr std::array<int, kCodeDigits> kPackedOrder = {
    7,  6,  5,  4,  3,  2,  1,  0,   // group 1 reversed
    11, 10, 9,  8,                   // group 2 reversed
    15, 14, 13, 12,                  // group 3 reversed
    17, 16, 19, 18,                  // group 4, pairs swapped
    21, 20, 23, 22, 25, 24, 27, 26, 29, 28, 31, 30};  // group 5, pairs swapped

std::string reordered(std::string_view digits) {
    std::string out(kCodeDigits, '0');
    for (size_t i = 0; i < kCodeDigits; ++i) out[i] = upper(digits[static_cast<size_t>(kPackedOrder[i])]);
    return out;
}

bool isPackedCode(std::string_view text) {
    if (text.size() != kCodeDigits) return false;
    for (char c : text)
        if (!isHexDigit(c)) return false;
    return true;
}

// An InstallLocation as products hold it: the folder Windows opens for it
// (folderStreamsRead: "" when it names none), without trailing separators, but
// a drive's root keeps its one ("C:\").
std::string trimmedFolder(const std::string& folder) {
    std::string trimmed = withoutTrailingSeparators(folderStreamsRead(folder));
    if (trimmed.size() == 2 && trimmed[1] == ':') trimmed += '\\';
    return trimmed;
}

// The folder a component's key path holds; "" for a registry key path
// ("01:\Software\...", two digits and a colon) and for anything that names no
// folder on a drive or share. A file's folder is its parent; a key path ending
// in a separator is a folder itself. Both are read as Windows names them
// (folderWindowsNames): "E:\Apps\Tool\ " is the folder E:\Apps\Tool,
// "C:\Apps\Tool \f.exe" lies in "C:\Apps\Tool ", blank included,
// "C:\Windows::$INDEX_ALLOCATION" is C:\Windows, and a file's stream
// ("C:\Apps\f.exe::$DATA") names no folder. Windows Installer writes "C?\"
// for "C:\" where a component's file is not on the disk now: the folder is
// still the product's.
std::string keyPathFolder(std::string path) {
    if (path.size() < 3) return {};
    if (path[1] == '?') path[1] = ':';
    const bool onDrive = ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                         path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    if (!onDrive && !isNetworkPath(path)) return {};
    return folderWindowsNames(path);
}

// Calls visit with the name of every subkey of key.
template <typename Visit>
void forEachSubkey(const RegistryKey& key, Visit visit) {
    if (!key.isOpen()) return;
    wchar_t name[256];
    for (std::uint32_t index = 0;; ++index) {
        std::uint32_t units = std::size(name);
        const long result = platform::regEnumKey(key.handle(), index, name, &units);
        if (result == platform::kErrorMoreData) continue;  // no name Windows Installer writes
        if (result != platform::kErrorSuccess) return;
        visit(std::wstring(name, units));
    }
}

// Calls visit with the name of every value of key whose name is a packed code.
template <typename Visit>
void forEachPackedValueName(const RegistryKey& key, Visit visit) {
    wchar_t name[kCodeDigits + 2];
    for (std::uint32_t index = 0;; ++index) {
        std::uint32_t units = std::size(name), type = 0;
        const long result = platform::regEnumValue(key.handle(), index, name, &units, &type, nullptr, nullptr);
        if (result == platform::kErrorMoreData) continue;  // a longer name is no packed code
        if (result != platform::kErrorSuccess) return;
        if (type != platform::kRegSz && type != platform::kRegExpandSz) continue;
        if (units != kCodeDigits) continue;
        const std::wstring wide(name, units);
        const std::string packed = wideToUtf8(wide);
        if (isPackedCode(packed)) visit(wide, packed);
    }
}

class ProductTable {
public:
    // The product of a packed code, added when it is new.
    void addInstalled(const std::string& packed) {
        const std::string code = asciiUpperPacked(packed);
        if (index_.count(code)) return;
        index_.emplace(code, products_.size());
        products_.push_back({productCodeFromPacked(code), {}});
        seen_.emplace_back();
    }
    bool installed(const std::string& packed) const { return index_.count(asciiUpperPacked(packed)) != 0; }
    void addFolder(const std::string& packed, std::string folder) {
        if (folder.empty()) return;
        const auto found = index_.find(asciiUpperPacked(packed));
        if (found == index_.end()) return;
        if (seen_[found->second].insert(asciiLower(folder)).second)
            products_[found->second].folders.push_back(std::move(folder));
    }
    void addName(const std::string& packed, std::string name) {
        const auto found = index_.find(asciiUpperPacked(packed));
        if (!name.empty() && found != index_.end()) products_[found->second].names.push_back(std::move(name));
    }
    std::vector<InstallerProduct> take() { return std::move(products_); }

private:
    static std::string asciiUpperPacked(std::string packed) {
        for (char& c : packed) c = upper(c);
        return packed;
    }
    std::unordered_map<std::string, size_t> index_;
    std::vector<InstallerProduct> products_;
    std::vector<std::unordered_set<std::string>> seen_;  // each product's folders, without case
};

}  // namespace

std::string packedProductCode(const std::string& productCode) {
    std::string_view text = productCode;
    if (text.size() == kCodeDigits + 6 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, text.size() - 2);
    if (text.size() != kCodeDigits + 4) return {};
    std::string digits;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !isHexDigit(text[i])) return {};
        if (!dash) digits += text[i];
    }
    return reordered(digits);
}

std::string productCodeFromPacked(const std::string& packed) {
    if (!isPackedCode(packed)) return {};
    const std::string digits = reordered(packed);
    std::string code = "{";
    for (size_t i = 0; i < kCodeDigits; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) code += '-';
        code += digits[i];
    }
    return code + '}';
}

std::vector<InstallerProduct> readInstallerProducts() {
    const RegistryKey userData(platform::kHkeyLocalMachine, std::string(kUserData));
    std::vector<std::wstring> sids;
    forEachSubkey(userData, [&](const std::wstring& sid) { sids.push_back(sid); });

    // Every SID's products first: a component may be recorded under one SID
    // for a product installed under another.
    ProductTable table;
    for (const auto& sid : sids) {
        const RegistryKey products(userData.handle(), sid + L"\\Products");
        forEachSubkey(products, [&](const std::wstring& name) {
            const std::string packed = wideToUtf8(name);
            if (!isPackedCode(packed)) return;
            table.addInstalled(packed);
            const RegistryKey properties(products.handle(), name + L"\\InstallProperties");
            table.addFolder(packed, trimmedFolder(readRegString(properties, L"InstallLocation")));
            for (const wchar_t* value : {L"DisplayName", L"Publisher"}) table.addName(packed, readRegString(properties, value));
        });
    }
    for (const auto& sid : sids) {
        const RegistryKey components(userData.handle(), sid + L"\\Components");
        forEachSubkey(components, [&](const std::wstring& name) {
            const RegistryKey component(components.handle(), name);
            if (!component.isOpen()) return;
            forEachPackedValueName(component, [&](const std::wstring& valueName, const std::string& packed) {
                if (table.installed(packed))
                    table.addFolder(packed, keyPathFolder(readRegString(component, valueName.c_str())));
            });
        });
    }
    return table.take();
}
