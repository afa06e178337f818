/*
 * Parses INI-style text line by line into sections of key=value pairs, and answers lookups on
 * them. Section names are stored lower-cased but keys are kept as written, so value() lower-cases
 * both sides while scanning a section. Lines before any header land in the section with the empty
 * name.
 */
#include "platform/hosted/ini.h"

#include <algorithm>
#include <sstream>

namespace platform::hosted {
namespace {

// Strips blanks, tabs and CR, so files with CRLF line ends parse the same.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Lower-cases ASCII letters only; other bytes pass unchanged.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return s;
}

}  // namespace

IniFile IniFile::parse(const std::string& text) {
    IniFile ini;
    std::istringstream in(text);
    std::string line, current;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[' && line.back() == ']') {
            current = lower(trim(line.substr(1, line.size() - 2)));
            // Creates the section even when it stays empty, so section() finds it.
            ini.sections_[current];
            continue;
        }
        size_t eq = line.find('=');
        // Lines without '=' are ignored. Splitting at the first '=' lets values contain '='.
        if (eq == std::string::npos) continue;
        // A repeated key overwrites the earlier value; keys differing only in case are stored
        // separately.
        ini.sections_[current][trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    return ini;
}

std::string IniFile::value(const std::string& section, const std::string& key,
                           const std::string& fallback) const {
    auto s = sections_.find(lower(section));
    if (s == sections_.end()) return fallback;
    // Linear scan because stored keys keep their case; the first case-insensitive match in map
    // order wins.
    for (const auto& [k, v] : s->second)
        if (lower(k) == lower(key)) return v;
    return fallback;
}

bool IniFile::flag(const std::string& section, const std::string& key, bool fallback) const {
    // A missing key gives an empty string, which matches neither list and so returns fallback.
    std::string v = lower(value(section, key));
    if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
    if (v == "0" || v == "false" || v == "no" || v == "off") return false;
    return fallback;
}

std::map<std::string, std::string> IniFile::section(const std::string& name) const {
    auto s = sections_.find(lower(name));
    return s == sections_.end() ? std::map<std::string, std::string>{} : s->second;
}

}  // namespace platform::hosted
