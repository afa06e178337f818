/*
 * Turns registry-editor export text into a tree of RegNode keys, turns such a tree back into that
 * text, and checks key and value names against Windows' limits. parseHive drops a byte-order mark,
 * splits the text into lines and checks the header. It then builds each section's key path with
 * addChild and stores each value line on the current key with setValue. formatHive walks the tree
 * depth first with an explicit stack. Children stay sorted by folded name, so lookups use binary
 * search, while values are a plain list matched without case; names enter through readQuoted and
 * leave through escapeQuoted.
 */
#include "platform/hosted/hive.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/hosted/case_fold.h"
#include "platform/hosted/utf.h"

namespace platform::hosted {
namespace {

// Values of RegValue::type that get their own text form; any other type is written and read as
// hex(N).
constexpr std::uint32_t kTypeSz = 1, kTypeBinary = 3, kTypeDword = 4;

// Comparator for lower_bound over children, which must stay sorted by folded name for the binary
// searches to be valid.
bool lessFolded(const std::unique_ptr<RegNode>& a, const std::wstring& folded) { return a->folded < folded; }

// Strips spaces and tabs at both ends; an all-blank string gives "". For example, "  ab\t" gives
// "ab".
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Reads a quoted name or string starting at s[pos] == '"'; pos ends after the
// closing quote. Resolves the escapes of escapeQuoted; any other character
// after a backslash stands for itself. Fails (with *reason) on an unterminated
// text or bytes that are not UTF-8.
bool readQuoted(const std::string& s, size_t& pos, std::wstring& out, const char** reason) {
    // Steps past the opening quote.
    ++pos;
    out.clear();
    std::string run;  // plain bytes since the last \u escape
    auto flush = [&] {
        auto wide = decodeUtf8(run);
        run.clear();
        if (!wide) return false;
        out += *wide;
        return true;
    };
    while (pos < s.size()) {
        char c = s[pos++];
        if (c == '"') {
            if (!flush()) {
                *reason = "not valid UTF-8";
                return false;
            }
            return true;
        }
        // A backslash that is the last character is kept as a plain byte, and the loop then ends
        // as unterminated.
        if (c == '\\' && pos < s.size()) {
            c = s[pos++];
            if (c == 'u' && pos + 4 <= s.size() && std::all_of(s.begin() + pos, s.begin() + pos + 4, isHex)) {
                if (!flush()) {
                    *reason = "not valid UTF-8";
                    return false;
                }
                out.push_back(static_cast<wchar_t>(std::stoul(s.substr(pos, 4), nullptr, 16)));
                pos += 4;
                continue;
            }
        }
        run.push_back(c);
    }
    *reason = "unterminated";
    return false;
}

bool isSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// A name or string as a quoted text's inside: the registry editor's escapes,
// and for a name \uXXXX for control characters and lone surrogates. Every
// unit must be a code point or a lone surrogate (valueNameError sees to it);
// string data reaches here only when it has no line break, NUL or surrogate.
std::string escapeQuoted(const std::wstring& text, bool isName) {
    // Each unit is handled on its own, so the output grows by one escape or one encoded character
    // per unit.
    std::string out;
    char buf[8];
    for (wchar_t c : text) {
        if (c == L'\\' || c == L'"') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (isName && (c < 0x20 || c == 0x7F || isSurrogate(c))) {
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        } else {
            out += encodeUtf8(std::wstring_view(&c, 1)).value_or(std::string());
        }
    }
    return out;
}

// An empty or blank list is valid and gives zero bytes. Each item must be one or two hex digits,
// so "0a, ff" gives {0x0a, 0xff}, while "abc" or ",0a" fails.
bool parseHexList(const std::string& text, std::vector<std::uint8_t>& out) {
    out.clear();
    std::string t = trim(text);
    if (t.empty()) return true;
    std::stringstream ss(t);
    std::string item;
    while (std::getline(ss, item, ',')) {
        item = trim(item);
        if (item.empty() || item.size() > 2 || !std::all_of(item.begin(), item.end(), ::isxdigit)) return false;
        out.push_back(static_cast<std::uint8_t>(std::stoul(item, nullptr, 16)));
    }
    return true;
}

// Wraps long lists the way the registry editor does. column starts at the width of the text before
// the list, each byte adds 2 and each comma adds 1. After a comma that passes column 76, a
// backslash, CR LF and two spaces are written. With "@=hex:" (6 columns), the column after the
// 24th comma is 6 + 3 × 24 = 78, so the first line holds 24 bytes.
std::string hexList(const std::vector<std::uint8_t>& data, size_t prefixLength) {
    std::string out;
    size_t column = prefixLength;
    char buf[4];
    for (size_t i = 0; i < data.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02x", data[i]);
        out += buf;
        column += 2;
        if (i + 1 < data.size()) {
            out += ',';
            ++column;
            if (column > 76) {
                out += "\\\r\n  ";
                column = 2;
            }
        }
    }
    return out;
}

// A REG_SZ that the quoted form reproduces byte for byte.
bool printableString(const RegValue& v, std::string& utf8) {
    // The quoted form is used only for REG_SZ data of even length that ends in a two-byte NUL
    // terminator; anything else falls to the dword or hex forms.
    if (v.type != kTypeSz || v.data.size() < 2 || v.data.size() % 2) return false;
    if (v.data[v.data.size() - 1] || v.data[v.data.size() - 2]) return false;
    std::vector<std::uint8_t> body(v.data.begin(), v.data.end() - 2);
    std::wstring w = fromUtf16Le(body);
    // An embedded NUL or line break cannot sit in a one-line quoted string. If the text does not
    // convert back to exactly the same bytes, quoting would change the data, so the value stays in
    // hex.
    if (w.find(L'\0') != std::wstring::npos || w.find(L'\n') != std::wstring::npos ||
        w.find(L'\r') != std::wstring::npos || toUtf16Le(w) != body)
        return false;
    if (!encodeUtf8(w)) return false;
    utf8 = escapeQuoted(w, false);
    return true;
}

// Picks the quoted form if possible, then dword for four-byte REG_DWORD data, else hex; an empty
// name is the default value, written "@=".
void formatValue(const RegValue& v, std::string& out) {
    std::string line = v.name.empty() ? "@=" : "\"" + escapeQuoted(v.name, true) + "\"=";
    std::string text;
    if (printableString(v, text)) {
        line += "\"" + text + "\"";
    } else if (v.type == kTypeDword && v.data.size() == 4) {
        char buf[16];
        // The data is little-endian: the bytes 78 56 34 12 are written as dword:12345678.
        std::snprintf(buf, sizeof buf, "dword:%08x",
                      v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (unsigned(v.data[3]) << 24));
        line += buf;
    } else {
        char buf[24];
        // REG_BINARY is written as "hex:", and any other type as its number in hex, for example
        // type 7 as "hex(7):".
        if (v.type == kTypeBinary)
            std::snprintf(buf, sizeof buf, "hex:");
        else
            std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
        line += buf;
        // The width of the name part is passed on, so wrapping counts the whole line.
        line += hexList(v.data, line.size());
    }
    out += line + "\r\n";
}

}  // namespace

// Expects an already folded name. It uses binary search, so it finds the child only while the
// children are sorted.
RegNode* RegNode::childFolded(const std::wstring& folded) const {
    auto it = std::lower_bound(children.begin(), children.end(), folded, lessFolded);
    return (it != children.end() && (*it)->folded == folded) ? it->get() : nullptr;
}

RegNode* RegNode::child(const std::wstring& n) const { return childFolded(foldCase(n)); }

// Inserting at the lower_bound position keeps the children sorted. If a child with the same folded
// name exists, that child is returned and its spelling is kept.
RegNode* RegNode::addChild(const std::wstring& n) {
    std::wstring folded = foldCase(n);
    auto it = std::lower_bound(children.begin(), children.end(), folded, lessFolded);
    if (it != children.end() && (*it)->folded == folded) return it->get();
    auto node = std::make_unique<RegNode>();
    node->name = n;
    node->folded = std::move(folded);
    return children.insert(it, std::move(node))->get();
}

bool RegNode::removeChild(const std::wstring& n) {
    std::wstring folded = foldCase(n);
    auto it = std::lower_bound(children.begin(), children.end(), folded, lessFolded);
    if (it == children.end() || (*it)->folded != folded) return false;
    children.erase(it);
    return true;
}

// A linear search that ignores case; the first match wins.
const RegValue* RegNode::value(const std::wstring& n) const {
    for (const auto& v : values)
        if (equalsNoCase(v.name, n)) return &v;
    return nullptr;
}

// Replacing keeps the stored name's spelling and its place in the list; a new value is appended,
// so values are written in the order they were first set.
void RegNode::setValue(RegValue v) {
    for (auto& existing : values)
        if (equalsNoCase(existing.name, v.name)) {
            existing.type = v.type;
            existing.data = std::move(v.data);
            return;
        }
    values.push_back(std::move(v));
}

bool RegNode::removeValue(const std::wstring& n) {
    for (auto it = values.begin(); it != values.end(); ++it)
        if (equalsNoCase(it->name, n)) {
            values.erase(it);
            return true;
        }
    return false;
}

// Each node popped from pending gives up its children to pending before it is destroyed, so its
// own destructor finds no children and never goes deeper.
RegNode::~RegNode() {
    // A chain of keys thousands of levels deep (a damaged file) must not take
    // one stack frame per level: children are taken apart one by one.
    std::vector<std::unique_ptr<RegNode>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<RegNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& c : node->children) pending.push_back(std::move(c));
        node->children.clear();
    }
}

// Returns 87 for a name that is empty or longer than 255 units, or that holds a character that
// cannot appear in a section line or an out-of-range code point.
long keyNameError(const std::wstring& name) {
    if (name.empty() || name.size() > kMaxKeyNameLength) return 87;
    for (wchar_t c : name)
        if (c == L'\0' || c == L'\n' || c == L'\r' || c == L'\\' || isSurrogate(c) ||
            static_cast<std::uint32_t>(c) > 0x10FFFF)
            return 87;
    return 0;
}

// Depth is checked first, so more than 512 components gives 87 even when every name is valid.
long keyPathError(const std::vector<std::wstring>& components) {
    if (components.size() > kMaxKeyDepth) return 87;
    for (const auto& c : components)
        if (long e = keyNameError(c)) return e;
    return 0;
}

long valueNameError(const std::wstring& name) {
    if (name.size() > kMaxValueNameLength) return 87;
    for (wchar_t c : name)
        if (static_cast<std::uint32_t>(c) > 0x10FFFF) return 87;
    return 0;
}

// Empty parts are dropped: "\a\\b\" gives {"a", "b"}, and "" gives an empty vector.
std::vector<std::wstring> splitKeyPath(const std::wstring& path) {
    std::vector<std::wstring> parts;
    std::wstring part;
    for (wchar_t c : path) {
        if (c == L'\\') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// Folds each component and steps down through childFolded. Empty components are skipped, so "" or
// "\" gives the root. The first missing step makes node null, which ends the loop.
RegNode* Hive::find(const std::wstring& path) const {
    RegNode* node = root.get();
    std::wstring folded;
    for (size_t i = 0; i < path.size() && node;) {
        size_t end = path.find(L'\\', i);
        if (end == std::wstring::npos) end = path.size();
        if (end > i) {
            folded.assign(path, i, end - i);
            for (auto& c : folded) c = foldCase(c);
            node = node->childFolded(folded);
        }
        i = end + 1;
    }
    return node;
}

std::variant<Hive, ParseError> parseHive(const std::string& fileBytes, const std::wstring& rootName) {
    std::string text = fileBytes;
    // A UTF-16LE byte-order mark makes the rest be read as UTF-16LE and narrowed; a UTF-8 mark is
    // simply dropped.
    if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xFF && static_cast<unsigned char>(text[1]) == 0xFE) {
        std::vector<std::uint8_t> bytes(text.begin() + 2, text.end());
        text = narrow(fromUtf16Le(bytes));
    } else if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        text.erase(0, 3);
    }
    Hive hive;
    hive.rootName = rootName;
    hive.root = std::make_unique<RegNode>();
    hive.root->name = rootName;

    std::vector<std::string> lines;
    {
        std::stringstream ss(text);
        std::string line;
        while (std::getline(ss, line)) {
            // Removes the CR of CR LF line ends, so both line-end styles parse the same.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
    }
    size_t i = 0;
    while (i < lines.size() && trim(lines[i]).empty()) ++i;
    if (i == lines.size() ||
        (trim(lines[i]) != "Windows Registry Editor Version 5.00" && trim(lines[i]) != "REGEDIT4"))
        return ParseError{static_cast<int>(i + 1), "not a registry editor export (missing its header line)"};
    ++i;

    // Stays null until the first section line, so a value line before any section is refused.
    RegNode* current = nullptr;
    const std::string prefix = narrow(rootName);
    for (; i < lines.size(); ++i) {
        const int lineNo = static_cast<int>(i + 1);
        std::string line = trim(lines[i]);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            if (line.back() != ']') return ParseError{lineNo, "unterminated key name"};
            std::string path = line.substr(1, line.size() - 2);
            if (!path.empty() && path[0] == '-') return ParseError{lineNo, "deletion entries do not belong in a hive file"};
            auto decoded = decodeUtf8(path);
            if (!decoded) return ParseError{lineNo, "key name is not valid UTF-8"};
            const std::wstring& wpath = *decoded;
            std::wstring wprefix = widen(prefix);
            // The section must start with rootName, ignoring case, followed by the end of the path
            // or a backslash. "[HKEY_LOCAL_MACHINEX]" is refused, while
            // "[hkey_local_machine\Software]" is accepted.
            if (wpath.size() < wprefix.size() || !equalsNoCase(wpath.substr(0, wprefix.size()), wprefix) ||
                (wpath.size() > wprefix.size() && wpath[wprefix.size()] != L'\\'))
                return ParseError{lineNo, "key outside " + prefix + ": " + path};
            // A section that names the root alone gives no parts and makes the root the current
            // key.
            const auto parts = splitKeyPath(wpath.substr(wprefix.size()));
            if (parts.size() > kMaxKeyDepth) return ParseError{lineNo, "key deeper than 512 levels"};
            for (const auto& part : parts)
                if (part.size() > kMaxKeyNameLength) return ParseError{lineNo, "key name longer than 255 characters"};
            current = hive.root.get();
            // addChild returns keys that already exist, so a repeated section adds its values to
            // the same key.
            for (const auto& part : parts) current = current->addChild(part);
            continue;
        }
        if (!current) return ParseError{lineNo, "value outside any key"};
        // Join continuation lines of hex lists.
        while (!line.empty() && line.back() == '\\' && i + 1 < lines.size()) {
            line.pop_back();
            line += trim(lines[++i]);
        }
        RegValue value;
        size_t pos = 0;
        // "@" names the default value, whose name stays "".
        if (line[0] == '@') {
            pos = 1;
        } else if (line[0] == '"') {
            const char* reason = "";
            if (!readQuoted(line, pos, value.name, &reason))
                return ParseError{lineNo, std::string("value name ") + reason};
            if (value.name.size() > kMaxValueNameLength)
                return ParseError{lineNo, "value name longer than 16,383 characters"};
        } else {
            return ParseError{lineNo, "unreadable line"};
        }
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
        if (pos >= line.size() || line[pos] != '=') return ParseError{lineNo, "missing '=' after the value name"};
        std::string data = trim(line.substr(pos + 1));
        // A string value is stored as UTF-16LE followed by a two-byte NUL, which is the layout
        // printableString expects on output.
        if (!data.empty() && data[0] == '"') {
            size_t p = 0;
            std::wstring wide;
            const char* reason = "";
            if (!readQuoted(data, p, wide, &reason)) return ParseError{lineNo, std::string("string value ") + reason};
            if (!trim(data.substr(p)).empty()) return ParseError{lineNo, "text after a string value"};
            value.type = kTypeSz;
            value.data = toUtf16Le(wide);
            value.data.push_back(0);
            value.data.push_back(0);
        } else if (data.rfind("dword:", 0) == 0) {
            // Takes one to eight hex digits and stores them as four little-endian bytes: "dword:1"
            // gives 01 00 00 00.
            std::string digits = data.substr(6);
            if (digits.empty() || digits.size() > 8 || !std::all_of(digits.begin(), digits.end(), ::isxdigit))
                return ParseError{lineNo, "bad dword value"};
            unsigned long v = std::stoul(digits, nullptr, 16);
            value.type = kTypeDword;
            value.data = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                          static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
        } else if (data.rfind("hex", 0) == 0) {
            // "hex:" is REG_BINARY, and "hex(N):" is type N, given as one to eight hex digits
            // inside the parentheses.
            size_t colon = data.find(':');
            if (colon == std::string::npos) return ParseError{lineNo, "bad hex value"};
            std::string kind = data.substr(3, colon - 3);
            if (kind.empty()) {
                value.type = kTypeBinary;
            } else {
                if (kind.size() < 3 || kind.front() != '(' || kind.back() != ')') return ParseError{lineNo, "bad hex type"};
                std::string digits = kind.substr(1, kind.size() - 2);
                if (digits.empty() || digits.size() > 8 || !std::all_of(digits.begin(), digits.end(), ::isxdigit))
                    return ParseError{lineNo, "bad hex type"};
                value.type = static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
            }
            if (!parseHexList(data.substr(colon + 1), value.data)) return ParseError{lineNo, "bad hex bytes"};
        } else {
            return ParseError{lineNo, "unknown value data: " + data.substr(0, 40)};
        }
        // A value name repeated within a key replaces the earlier data.
        current->setValue(std::move(value));
    }
    return hive;
}

std::string formatHive(const Hive& hive) {
    std::string out = "Windows Registry Editor Version 5.00\r\n\r\n";
    // Every key in name order, each after its parent, without recursion: a
    // stack of the keys still to write with their paths.
    std::vector<std::pair<const RegNode*, std::wstring>> pending{{hive.root.get(), hive.rootName}};
    while (!pending.empty()) {
        auto [node, path] = std::move(pending.back());
        pending.pop_back();
        // The root gets a section only when it holds values. Every other key gets one even when
        // empty, so empty keys survive a save and reload.
        if (node != hive.root.get() || !node->values.empty()) {
            out += "[" + narrow(path) + "]\r\n";
            for (const auto& v : node->values) formatValue(v, out);
            out += "\r\n";
        }
        // Children are pushed in reverse, so the one with the smallest folded name is popped
        // first. Every key then follows its parent, with siblings in sorted order.
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            pending.emplace_back(it->get(), path + L"\\" + (*it)->name);
    }
    return out;
}

}  // namespace platform::hosted
