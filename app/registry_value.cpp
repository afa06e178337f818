/*
 * Reads, writes and removes single registry values named by a Windows-style key path. Each public
 * function first turns the path into a root handle and a subkey with splitKeyPath. It then opens
 * the key, or creates it when writing, through the platform registry layer, acts on one value and
 * closes the key. Only the current-user and local-machine hives are accepted; any other path fails
 * before the registry is touched.
 */
#include "app/registry_value.h"

#include <algorithm>
#include <vector>

#include "platform/registry.h"

namespace {

// Splits "HKEY_CURRENT_USER\Software\X" into its root handle and subkey.
bool splitKeyPath(const QString& keyPath, platform::RegHandle* root, std::wstring* subKey) {
    // Forward slashes count as separators and the hive is compared in upper case, so
    // "hklm/Software/X" gives the local-machine root and the subkey "Software\X". A path with no
    // separator names the hive itself, with an empty subkey.
    const QString normalized = QString(keyPath).replace('/', '\\');
    const qsizetype slash = normalized.indexOf('\\');
    const QString hive = (slash < 0 ? normalized : normalized.left(slash)).toUpper();
    if (hive == "HKEY_CURRENT_USER" || hive == "HKCU")
        *root = platform::kHkeyCurrentUser;
    else if (hive == "HKEY_LOCAL_MACHINE" || hive == "HKLM")
        *root = platform::kHkeyLocalMachine;
    else
        return false;
    *subKey = slash < 0 ? std::wstring() : normalized.mid(slash + 1).toStdWString();
    return true;
}

}  // namespace

QVariant readRegistryValue(const QString& keyPath, const QString& name, const QVariant& defaultValue) {
    platform::RegHandle root = 0, key = 0;
    std::wstring subKey;
    if (!splitKeyPath(keyPath, &root, &subKey)) return defaultValue;
    if (platform::regOpenKey(root, subKey, platform::kKeyRead, &key) != platform::kErrorSuccess) return defaultValue;
    QVariant result = defaultValue;
    std::uint32_t type = 0, bytes = 0;
    const std::wstring valueName = name.toStdWString();
    // The first query passes no buffer and only learns the type and the size. The second reads the
    // data into a zero-filled buffer one wchar_t longer than that size.
    if (platform::regQueryValue(key, valueName, &type, nullptr, &bytes) == platform::kErrorSuccess) {
        std::vector<unsigned char> data(bytes + sizeof(wchar_t), 0);
        if (platform::regQueryValue(key, valueName, &type, data.data(), &bytes) == platform::kErrorSuccess) {
            // A DWORD is taken only at exactly 4 bytes and a QWORD only at exactly 8; any other
            // type or size leaves defaultValue.
            if ((type == platform::kRegSz || type == platform::kRegExpandSz)) {
                // The text up to the first NUL; unterminated text ends with
                // the data. An odd last byte is the low byte of one more
                // character (the buffer is zeroed), as Windows reads it.
                const auto* text = reinterpret_cast<const wchar_t*>(data.data());
                // Rounds the byte count up to whole characters. With a two-byte wchar_t, 7 bytes
                // give (7 + 1) / 2 = 4 characters, the fourth made of byte 7 and a zero padding
                // byte.
                const size_t units = (bytes + sizeof(wchar_t) - 1) / sizeof(wchar_t);
                const wchar_t* end = std::find(text, text + units, L'\0');
                result = QString::fromWCharArray(text, static_cast<qsizetype>(end - text));
            }
            else if (type == platform::kRegDword && bytes == 4)
                result = *reinterpret_cast<const qint32*>(data.data());
            else if (type == platform::kRegQword && bytes == 8)
                result = *reinterpret_cast<const qint64*>(data.data());
        }
    }
    platform::regCloseKey(key);
    return result;
}

bool writeRegistryValue(const QString& keyPath, const QString& name, const QVariant& value) {
    platform::RegHandle root = 0, key = 0;
    std::wstring subKey;
    if (!splitKeyPath(keyPath, &root, &subKey)) return false;
    if (platform::regCreateKey(root, subKey, platform::kKeyWrite | platform::kKeyRead, &key) != platform::kErrorSuccess)
        return false;
    long result;
    // Int, UInt and Bool are written as REG_DWORD through toUInt, so a true Bool is stored as 1.
    // Every other type, a qlonglong included, is written as REG_SZ from its toString text.
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::Bool) {
        const std::uint32_t dword = value.toUInt();
        result = platform::regSetValue(key, name.toStdWString(), platform::kRegDword, &dword, sizeof dword);
    } else {
        const std::wstring text = value.toString().toStdWString();
        // The size counts the terminating NUL, so "ab" is stored as 3 * sizeof(wchar_t) bytes.
        result = platform::regSetValue(key, name.toStdWString(), platform::kRegSz, text.c_str(),
                                       static_cast<std::uint32_t>((text.size() + 1) * sizeof(wchar_t)));
    }
    platform::regCloseKey(key);
    return result == platform::kErrorSuccess;
}

bool removeRegistryValue(const QString& keyPath, const QString& name) {
    platform::RegHandle root = 0, key = 0;
    std::wstring subKey;
    if (!splitKeyPath(keyPath, &root, &subKey)) return false;
    long open = platform::regOpenKey(root, subKey, platform::kKeyWrite | platform::kKeyRead, &key);
    // A missing key means the value is already gone, so removal reports success; a missing value
    // below is treated the same way.
    if (open == platform::kErrorFileNotFound) return true;
    if (open != platform::kErrorSuccess) return false;
    long result = platform::regDeleteValue(key, name.toStdWString());
    platform::regCloseKey(key);
    return result == platform::kErrorSuccess || result == platform::kErrorFileNotFound;
}
