/*
 * Wraps the Win32 registry calls behind integer RegHandle values, converting each handle to an
 * HKEY on the way in and back on the way out. Out-parameters are written only when the call
 * succeeds (or, for value reads, reports ERROR_MORE_DATA), and each call answers the Win32 status
 * unchanged. Handles from regOpenKey or regCreateKey are released with regCloseKey, which leaves
 * predefined roots open, and deletions that name no subkey are refused before the Registry is
 * touched.
 */
#include "platform/registry.h"

#include <windows.h>

namespace platform {
namespace {

static_assert(sizeof(wchar_t) == 2, "the Windows backend speaks UTF-16");
// A RegHandle must hold any HKEY pointer value without losing bits, or the round trip through
// toHkey and fromHkey would break.
static_assert(sizeof(HKEY) <= sizeof(RegHandle));

// A handle travels as the HKEY's pointer value; the predefined roots, being
// (HKEY)(LONG)0x8000000x, arrive sign-extended, as types.h gives them.
HKEY toHkey(RegHandle key) { return reinterpret_cast<HKEY>(static_cast<INT_PTR>(key)); }
RegHandle fromHkey(HKEY key) { return static_cast<RegHandle>(reinterpret_cast<INT_PTR>(key)); }

// The predefined roots: HKEY_CLASSES_ROOT (0x80000000) up to the performance
// keys (0x80000060), sign-extended.
bool isPredefined(RegHandle key) { return key >= kHkeyClassesRoot && key <= kHkeyClassesRoot + 0x6F; }

// An empty subkey (or one made of backslashes only) would make the deletion
// name the handle's own key: RegDeleteTreeW would empty it, even a whole hive.
bool namesNoSubkey(const std::wstring& subKey) { return subKey.find_first_not_of(L'\\') == std::wstring::npos; }

}  // namespace

long regOpenKey(RegHandle root, const std::wstring& subKey, std::uint32_t access, RegHandle* key) {
    // A null out-pointer is refused before anything is opened, so no handle can leak unreturned.
    if (!key) return kErrorInvalidParameter;
    HKEY opened = nullptr;
    LSTATUS r = RegOpenKeyExW(toHkey(root), subKey.c_str(), 0, access, &opened);
    // On failure *key keeps whatever the caller had in it.
    if (r == ERROR_SUCCESS) *key = fromHkey(opened);
    return r;
}

long regCreateKey(RegHandle root, const std::wstring& subKey, std::uint32_t access, RegHandle* key) {
    if (!key) return kErrorInvalidParameter;
    HKEY created = nullptr;
    LSTATUS r = RegCreateKeyExW(toHkey(root), subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                                &created, nullptr);
    if (r == ERROR_SUCCESS) *key = fromHkey(created);
    return r;
}

long regCloseKey(RegHandle key) {
    // Closing a predefined root is answered with success and no Win32 call, so callers may close
    // roots and opened keys alike.
    if (isPredefined(key)) return kErrorSuccess;
    return RegCloseKey(toHkey(key));
}

long regEnumKey(RegHandle key, std::uint32_t index, wchar_t* name, std::uint32_t* nameUnits) {
    if (!nameUnits) return kErrorInvalidParameter;
    // *nameUnits carries the buffer's capacity in wchar_t units in, and the name's length without
    // terminator out.
    DWORD units = *nameUnits;
    LSTATUS r = RegEnumKeyExW(toHkey(key), index, name, &units, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_SUCCESS) *nameUnits = units;
    return r;
}

long regEnumValue(RegHandle key, std::uint32_t index, wchar_t* name, std::uint32_t* nameUnits,
                  std::uint32_t* type, void* data, std::uint32_t* byteSize) {
    if (!nameUnits) return kErrorInvalidParameter;
    DWORD units = *nameUnits;
    DWORD valueType = 0;
    DWORD bytes = byteSize ? *byteSize : 0;
    LSTATUS r = RegEnumValueW(toHkey(key), index, name, &units, nullptr, &valueType, static_cast<LPBYTE>(data),
                              byteSize ? &bytes : nullptr);
    // On ERROR_MORE_DATA the type and byte count still come back, but the name length does not, so
    // *nameUnits keeps the capacity passed in.
    if (r == ERROR_SUCCESS || r == ERROR_MORE_DATA) {
        if (r == ERROR_SUCCESS) *nameUnits = units;
        if (type) *type = valueType;
        if (byteSize) *byteSize = bytes;
    }
    return r;
}

long regQueryValue(RegHandle key, const wchar_t* valueName, std::uint32_t* type, void* data,
                   std::uint32_t* byteSize) {
    DWORD valueType = 0;
    DWORD bytes = byteSize ? *byteSize : 0;
    LSTATUS r = RegQueryValueExW(toHkey(key), valueName, nullptr, &valueType, static_cast<LPBYTE>(data),
                                 byteSize ? &bytes : nullptr);
    // ERROR_MORE_DATA still reports type and needed size: with *byteSize 4 and a 10-byte value,
    // the caller gets 10 and can retry with a larger buffer.
    if (r == ERROR_SUCCESS || r == ERROR_MORE_DATA) {
        if (type) *type = valueType;
        if (byteSize) *byteSize = bytes;
    }
    return r;
}

long regQueryValue(RegHandle key, const std::wstring& valueName, std::uint32_t* type, void* data,
                   std::uint32_t* byteSize) {
    return regQueryValue(key, valueName.c_str(), type, data, byteSize);
}

long regSetValue(RegHandle key, const std::wstring& valueName, std::uint32_t type, const void* data,
                 std::uint32_t byteSize) {
    return RegSetValueExW(toHkey(key), valueName.c_str(), 0, type, static_cast<const BYTE*>(data), byteSize);
}

long regDeleteValue(RegHandle key, const std::wstring& valueName) {
    return RegDeleteValueW(toHkey(key), valueName.c_str());
}

long regDeleteKey(RegHandle root, const std::wstring& subKey) {
    // A subkey such as L"\\\\" or L"" is refused with kErrorInvalidParameter.
    if (namesNoSubkey(subKey)) return kErrorInvalidParameter;
    return RegDeleteKeyW(toHkey(root), subKey.c_str());
}

long regDeleteTree(RegHandle root, const std::wstring& subKey) {
    if (namesNoSubkey(subKey)) return kErrorInvalidParameter;
    return RegDeleteTreeW(toHkey(root), subKey.c_str());
}

}  // namespace platform
