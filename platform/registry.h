// The Windows registry. Each function stands for one Win32 call and answers
// its Win32 error code (0 on success).
//
// A handle sees its key as it is now, whoever changed it; once the key is
// deleted the handle answers 1018 (ERROR_KEY_DELETED). Reading needs the right
// in the handle's access mask (KEY_QUERY_VALUE for values, KEY_ENUMERATE_SUB_KEYS
// for subkeys; KEY_READ has both), writing needs KEY_SET_VALUE: else 5. (The
// hosted backend's two departures from this are in platform/README.md.)
//
// String data (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) travels as wchar_t units
// of this platform: byte counts are units * sizeof(wchar_t), which is 2 on
// Windows and 4 on Linux. Windows keeps whatever count a writer gave, also an
// odd one: such data ends with one byte after its last whole unit, and its
// byte count is not a whole number of units.
#pragma once

#include <cstdint>
#include <string>

#include "platform/types.h"

namespace platform {

// RegOpenKeyExW(root, subKey, 0, access, &key). An empty subKey opens the root again.
long regOpenKey(RegHandle root, const std::wstring& subKey, std::uint32_t access, RegHandle* key);

// RegCreateKeyExW(root, subKey, 0, nullptr, 0, access, nullptr, &key, nullptr):
// opens the key, creating it and any missing parents.
long regCreateKey(RegHandle root, const std::wstring& subKey, std::uint32_t access, RegHandle* key);

// RegCloseKey(key). Closing a predefined root is a no-op.
long regCloseKey(RegHandle key);

// RegEnumKeyExW(key, index, name, &nameUnits, ...): *nameUnits is the buffer's
// capacity in units on entry and the name's length (without NUL) on success;
// a name that does not fit gives 234.
long regEnumKey(RegHandle key, std::uint32_t index, wchar_t* name, std::uint32_t* nameUnits);

// RegEnumValueW(key, index, name, &nameUnits, nullptr, &type, data, &byteSize).
long regEnumValue(RegHandle key, std::uint32_t index, wchar_t* name, std::uint32_t* nameUnits,
                  std::uint32_t* type, void* data, std::uint32_t* byteSize);

// RegQueryValueExW(key, valueName, nullptr, &type, data, &byteSize). With a null
// data pointer only the type and size are answered; a buffer that is too small
// gives 234 with the needed size in *byteSize. An empty name is the default value.
long regQueryValue(RegHandle key, const std::wstring& valueName, std::uint32_t* type, void* data,
                   std::uint32_t* byteSize);
// The same with a NUL-terminated name (null reads the default value), which
// spares building a string for a fixed name.
long regQueryValue(RegHandle key, const wchar_t* valueName, std::uint32_t* type, void* data,
                   std::uint32_t* byteSize);

// RegSetValueExW(key, valueName, 0, type, data, byteSize). As Windows does, string
// data whose size leaves out its terminator is stored with it when the unit
// after the data is NUL (that unit is read: unterminated text needs one more
// readable unit).
long regSetValue(RegHandle key, const std::wstring& valueName, std::uint32_t type, const void* data,
                 std::uint32_t byteSize);

// RegDeleteValueW(key, valueName).
long regDeleteValue(RegHandle key, const std::wstring& valueName);

// RegDeleteKeyW(root, subKey): the key alone; a key that has subkeys is refused (5).
long regDeleteKey(RegHandle root, const std::wstring& subKey);

// RegDeleteTreeW(root, subKey): the key with all its subkeys and values.
long regDeleteTree(RegHandle root, const std::wstring& subKey);

}  // namespace platform
