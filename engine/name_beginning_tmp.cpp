// TEMPORARY until the names branch lands.
#include <algorithm>
#include <string>
#include <vector>
#include <QString>
#include <QStringList>
#include "engine/path_text.h"

namespace {
// Splits text into case-folded words of letters only; digits and all other characters end a word,
// so "Office16 Pro" gives "office" "pro".
QStringList lw(const std::string& text) {
    QStringList out; QString word;
    for (QChar c : QString::fromStdString(text).toCaseFolded()) {
        if (c.isLetter()) word += c; else if (!word.isEmpty()) { out << word; word.clear(); }
    }
    if (!word.isEmpty()) out << word;
    return out;
}
}

bool folderNameBeginsName(const std::string& folderName, const std::vector<std::string>& names) {
    const QStringList f = lw(folderName);
    if (f.isEmpty()) return false;
    for (const std::string& n : names) {
        const QStringList w = lw(n);
        // The folder's words must be a strict prefix of a name's words: "Contoso" begins "Contoso
        // Draw" but not "Contoso".
        if (w.size() > f.size() && w.mid(0, f.size()) == f) return true;
    }
    return false;
}

bool isSetupProgram(const std::string& path) {
    std::string stem = asciiLower(lastComponent(path));
    // "uninstall" contains "install", so uninstaller names are ruled out first.
    if (stem.find("uninst") != std::string::npos || stem.find("unins") != std::string::npos) return false;
    return stem.find("setup") != std::string::npos || stem.find("install") != std::string::npos;
}
