// A small reader for machine.ini: [section] headers, name=value lines,
// comments starting with ';' or '#'. Section and key names ignore case.
#pragma once

#include <map>
#include <string>

namespace platform::hosted {

class IniFile {
public:
    static IniFile parse(const std::string& text);
    // The value, or fallback when the section or key is missing.
    std::string value(const std::string& section, const std::string& key,
                      const std::string& fallback = {}) const;
    bool flag(const std::string& section, const std::string& key, bool fallback) const;
    // Every key=value of a section, keys as written.
    std::map<std::string, std::string> section(const std::string& name) const;

private:
    // lower-cased section -> (key as written -> value)
    std::map<std::string, std::map<std::string, std::string>> sections_;
};

}  // namespace platform::hosted
