// One registry hive of the hosted machine, held in memory and kept in a text
// file in the registry editor's export format ("Windows Registry Editor
// Version 5.00", values as "text", dword:, hex: and hex(N):).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform::hosted {

struct RegValue {
    std::wstring name;               // as written; "" is the default value
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;  // as Windows stores it (strings in UTF-16LE)
};

struct RegNode {
    std::wstring name;    // as written
    std::wstring folded;  // name with case folded: the order and lookup key
    std::vector<RegValue> values;
    std::vector<std::unique_ptr<RegNode>> children;  // kept sorted by folded name

    RegNode* child(const std::wstring& name) const;
    RegNode* childFolded(const std::wstring& foldedName) const;
    RegNode* addChild(const std::wstring& name);  // the existing child or a new one
    bool removeChild(const std::wstring& name);
    const RegValue* value(const std::wstring& name) const;
    void setValue(RegValue v);
    bool removeValue(const std::wstring& name);
    std::unique_ptr<RegNode> clone() const;
};

// "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER": the prefix of every section.
struct Hive {
    std::wstring rootName;
    std::unique_ptr<RegNode> root;

    // The node at a backslash-separated path below the root, or null.
    RegNode* find(const std::wstring& path) const;
};

struct ParseError {
    int line = 0;
    std::string message;
};

// Reads a hive file's text (UTF-8, or UTF-16LE with its byte-order mark).
std::variant<Hive, ParseError> parseHive(const std::string& fileBytes, const std::wstring& rootName);

// The file text of a hive (UTF-8, CR LF line ends), every key as a section.
std::string formatHive(const Hive& hive);

// Splits "a\b\c" into its non-empty components.
std::vector<std::wstring> splitKeyPath(const std::wstring& path);

}  // namespace platform::hosted
