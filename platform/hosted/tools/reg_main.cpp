// The hosted machine's Windows\System32\reg.exe: the registry commands the
// program and test uninstallers use, on the hosted registry.
//
//   reg delete <key> [/v <name> | /ve] /f
//   reg add <key> [/v <name> | /ve] [/t REG_SZ|REG_EXPAND_SZ|REG_DWORD] [/d <data>] [/f]
//   reg query <key> [/v <name> | /ve]
//   hosted_reg --install <machine folder>   (writes the machine's reg.exe)
//
// <key> starts with HKLM, HKCU, HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER.
// Exit code 0 on success, 1 on failure, as reg.exe has it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/hosted/case_fold.h"
#include "platform/hosted/machine.h"
#include "platform/hosted/system_tools.h"
#include "platform/hosted/utf.h"
#include "platform/registry.h"

using namespace platform;
using hosted::equalsNoCase;
using hosted::narrow;
using hosted::widen;

namespace {

// hasValueName tells /ve (empty name, the key's default value) apart from no value switch at all,
// since both leave valueName empty.
struct Options {
    std::wstring key;
    bool hasValueName = false;
    std::wstring valueName;
    std::wstring type = L"REG_SZ";
    std::wstring data;
    bool force = false;
};

int fail(const std::string& message) {
    std::fprintf(stderr, "ERROR: %s\n", message.c_str());
    return 1;
}

bool splitKey(const std::wstring& key, RegHandle* root, std::wstring* subKey) {
    size_t slash = key.find(L'\\');
    std::wstring head = key.substr(0, slash);
    if (equalsNoCase(head, L"HKLM") || equalsNoCase(head, L"HKEY_LOCAL_MACHINE"))
        *root = kHkeyLocalMachine;
    else if (equalsNoCase(head, L"HKCU") || equalsNoCase(head, L"HKEY_CURRENT_USER"))
        *root = kHkeyCurrentUser;
    else
        return false;
    *subKey = slash == std::wstring::npos ? L"" : key.substr(slash + 1);
    while (!subKey->empty() && subKey->back() == L'\\') subKey->pop_back();
    return true;
}

// args[0] is the verb and args[1] the key. Every later switch is matched case-blind, a switch that
// needs a value fails when none follows, and any unknown word fails the whole parse. A repeated
// switch keeps its last value.
bool parseOptions(const std::vector<std::wstring>& args, Options* o) {
    if (args.size() < 2) return false;
    o->key = args[1];
    for (size_t i = 2; i < args.size(); ++i) {
        const std::wstring& a = args[i];
        // Advances i past the value it takes, so the loop goes on after it.
        auto next = [&](std::wstring* out) {
            if (i + 1 >= args.size()) return false;
            *out = args[++i];
            return true;
        };
        if (equalsNoCase(a, L"/f")) {
            o->force = true;
        } else if (equalsNoCase(a, L"/ve")) {
            o->hasValueName = true;
            o->valueName.clear();
        } else if (equalsNoCase(a, L"/v")) {
            o->hasValueName = true;
            if (!next(&o->valueName)) return false;
        } else if (equalsNoCase(a, L"/t")) {
            if (!next(&o->type)) return false;
        } else if (equalsNoCase(a, L"/d")) {
            if (!next(&o->data)) return false;
        } else {
            return false;
        }
    }
    return true;
}

int runDelete(const Options& o, RegHandle root, const std::wstring& subKey) {
    // Without /f reg.exe would ask on the console; a hidden start has no one to answer.
    if (!o.force) return fail("Deletion needs /f here.");
    long r;
    // With /v or /ve only that value is removed from the opened key; without them the whole subkey
    // tree goes.
    if (o.hasValueName) {
        RegHandle key = 0;
        r = regOpenKey(root, subKey, kKeyAllAccess, &key);
        if (r == kErrorSuccess) {
            r = regDeleteValue(key, o.valueName);
            regCloseKey(key);
        }
    } else {
        r = regDeleteTree(root, subKey);
    }
    if (r == kErrorAccessDenied) return fail("Access is denied.");
    if (r != kErrorSuccess) return fail("The system was unable to find the specified registry key or value.");
    std::puts("The operation completed successfully.");
    return 0;
}

int runAdd(const Options& o, RegHandle root, const std::wstring& subKey) {
    RegHandle key = 0;
    long r = regCreateKey(root, subKey, kKeyAllAccess, &key);
    if (r == kErrorAccessDenied) return fail("Access is denied.");
    if (r != kErrorSuccess) return fail("The operation failed.");
    // A bare add only creates the key. A value is written when /v, /ve or /d was given, so /d
    // alone sets the default value.
    if (o.hasValueName || !o.data.empty()) {
        if (equalsNoCase(o.type, L"REG_DWORD")) {
            // Base 0 accepts decimal, 0x hex and leading-0 octal, so /d 0x10 stores 16; text that
            // is not a number stores 0.
            std::uint32_t value = static_cast<std::uint32_t>(std::wcstoul(o.data.c_str(), nullptr, 0));
            r = regSetValue(key, o.valueName, kRegDword, &value, sizeof value);
        } else if (equalsNoCase(o.type, L"REG_SZ") || equalsNoCase(o.type, L"REG_EXPAND_SZ")) {
            std::uint32_t type = equalsNoCase(o.type, L"REG_SZ") ? kRegSz : kRegExpandSz;
            // The size counts the terminating null: "abc" with a 4-byte wchar_t gives (3 + 1) * 4
            // = 16 bytes.
            r = regSetValue(key, o.valueName, type, o.data.c_str(),
                            static_cast<std::uint32_t>((o.data.size() + 1) * sizeof(wchar_t)));
        } else {
            // An unknown /t type is reported as "The operation failed." once the key is closed.
            r = kErrorInvalidParameter;
        }
    }
    regCloseKey(key);
    if (r != kErrorSuccess) return fail("The operation failed.");
    std::puts("The operation completed successfully.");
    return 0;
}

void printValue(const std::wstring& name, std::uint32_t type, const std::vector<std::uint8_t>& data) {
    std::string shown = name.empty() ? "(Default)" : narrow(name);
    if (type == kRegDword && data.size() >= 4) {
        // Little-endian: the bytes 78 56 34 12 print as 0x12345678. data[3] is widened first so
        // that the shift by 24 is not done in signed int.
        std::uint32_t v = data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::uint32_t>(data[3]) << 24;
        std::printf("    %s    REG_DWORD    0x%x\n", shown.c_str(), v);
    } else if (type == kRegSz || type == kRegExpandSz) {
        // An odd last byte is the low byte of one more character, as reg.exe shows it.
        std::wstring text((data.size() + sizeof(wchar_t) - 1) / sizeof(wchar_t), L'\0');
        if (!data.empty()) std::memcpy(text.data(), data.data(), data.size());
        // Cuts the text at the first null unit, so the stored terminator and anything after it are
        // not printed.
        text = text.substr(0, text.find(L'\0'));
        std::printf("    %s    %s    %s\n", shown.c_str(), type == kRegSz ? "REG_SZ" : "REG_EXPAND_SZ",
                    narrow(text).c_str());
    } else {
        std::printf("    %s    REG_BINARY\n", shown.c_str());
    }
}

// Lists every value of the key, or only the one matching /v or /ve case-blind. Without a value
// switch found starts true, so an empty key still succeeds.
int runQuery(const Options& o, RegHandle root, const std::wstring& subKey) {
    RegHandle key = 0;
    if (regOpenKey(root, subKey, kKeyRead, &key) != kErrorSuccess)
        return fail("The system was unable to find the specified registry key or value.");
    std::printf("\n%s\n", narrow(o.key).c_str());
    bool found = !o.hasValueName;
    for (std::uint32_t i = 0;; ++i) {
        wchar_t name[16384];
        // units goes in as the buffer's capacity and comes back as the name's length, which is
        // then used to build valueName.
        std::uint32_t units = 16384, type = 0, bytes = 0;
        // The walk ends at the first index that regEnumValue does not accept.
        if (regEnumValue(key, i, name, &units, &type, nullptr, &bytes) != kErrorSuccess) break;
        std::wstring valueName(name, units);
        if (o.hasValueName && !equalsNoCase(valueName, o.valueName)) continue;
        // The size from enumeration sizes the buffer; a value whose read fails is skipped rather
        // than ending the listing.
        std::vector<std::uint8_t> data(bytes);
        if (regQueryValue(key, valueName, &type, data.data(), &bytes) != kErrorSuccess) continue;
        printValue(valueName, type, data);
        found = true;
    }
    regCloseKey(key);
    return found ? 0 : fail("The system was unable to find the specified registry key or value.");
}

}  // namespace

// --install <folder> writes the machine's reg.exe as a script that runs this very binary, which is
// found through /proc/self/exe. Every other call is a registry verb.
int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--install") {
        char self[4096];
        // readlink does not add a terminating null; sizeof self - 1 leaves room for the one added
        // below.
        ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0) return fail("cannot find this program's own file.");
        self[n] = '\0';
        return hosted::installSystemTool(argv[2], "reg.exe", self) ? 0 : fail("cannot write reg.exe.");
    }
    std::vector<std::wstring> args;
    for (int i = 1; i < argc; ++i) args.push_back(widen(argv[i]));
    Options o;
    if (!parseOptions(args, &o)) return fail("Invalid syntax.");
    RegHandle root = 0;
    std::wstring subKey;
    if (!splitKey(o.key, &root, &subKey)) return fail("Invalid key name.");
    // The verb is checked only after the key parses, so a bad key is reported even when the verb
    // is unknown.
    if (equalsNoCase(args[0], L"delete")) return runDelete(o, root, subKey);
    if (equalsNoCase(args[0], L"add")) return runAdd(o, root, subKey);
    if (equalsNoCase(args[0], L"query")) return runQuery(o, root, subKey);
    return fail("Invalid syntax.");
}
