// One registry hive of the hosted machine, held in memory and kept in a text
// file in the registry editor's export format ("Windows Registry Editor
// Version 5.00", values as "text", dword:, hex: and hex(N):).
//
// Quoted names and strings escape a backslash and a double quote with a
// backslash, as the registry editor does, and write what a line of UTF-8
// cannot hold as is (control characters, lone UTF-16 surrogates) as \uXXXX,
// so every value name Windows accepts round-trips. Key names have no escape
// (the backslash separates them): a key name holding a line break, a NUL or a
// lone surrogate cannot be written and is refused (keyNameError).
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
    RegNode() = default;
    ~RegNode();  // frees the subtree without recursing once per level
    RegNode(const RegNode&) = delete;
    RegNode& operator=(const RegNode&) = delete;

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
};

// Windows' limits: a key lies at most 512 levels below its hive's root, a key
// name has at most 255 characters, a value name at most 16,383.
inline constexpr size_t kMaxKeyDepth = 512;
inline constexpr size_t kMaxKeyNameLength = 255;
inline constexpr size_t kMaxValueNameLength = 16383;

// 0 when the name can be a key's (non-empty, at most 255 characters, and
// writable in a section line), else 87 (ERROR_INVALID_PARAMETER), as Windows
// answers for a name past its limits.
long keyNameError(const std::wstring& name);
// 0 when the components of a key path below a hive's root all pass
// keyNameError and are at most kMaxKeyDepth, else 87.
long keyPathError(const std::vector<std::wstring>& components);
// 0 for a value name of at most 16,383 characters that are all Unicode code
// points, else 87.
long valueNameError(const std::wstring& name);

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
