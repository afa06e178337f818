#include "engine/name_comparison.h"

#include <algorithm>
#include <iterator>

#include <QString>
#include <QStringList>

#include "engine/generic_names.h"

namespace {

const char* const kArchitectureWords[] = {"x64", "x86", "amd64", "arm64", "arm", "ia64", "win32",
                                          "win64", "32bit", "64bit", "32", "64"};

const char* const kLegalForms[] = {"inc", "incorporated", "llc", "ltd", "limited", "corp", "corporation", "co",
                                   "company", "gmbh", "ag", "sa", "bv", "nv", "pty", "plc", "kk", "srl", "oy",
                                   "ab", "se"};

// The words of a text: case-folded runs of letters and digits (every other
// character separates words; "." inside a version such as 2.1.3 too).
QStringList words(const std::string& text) {
    const QString folded = QString::fromStdString(text).toCaseFolded();
    QStringList out;
    QString word;
    for (const QChar c : folded) {
        if (c.isLetterOrNumber() || c.isMark()) {
            word += c;
        } else if (!word.isEmpty()) {
            out << word;
            word.clear();
        }
    }
    if (!word.isEmpty()) out << word;
    return out;
}

template <size_t N>
bool isOneOf(const QString& word, const char* const (&list)[N]) {
    return std::any_of(std::begin(list), std::end(list), [&](const char* w) { return word == QLatin1String(w); });
}

// A version number: digits, or "v" followed by digits ("2", "v3", "2023").
bool isVersionWord(const QString& word) {
    const QString digits = word.startsWith('v') ? word.mid(1) : word;
    return !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
}

bool inCjkScript(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x2E80; });
}

bool longEnoughToBeHeld(const QString& text) { return text.size() >= (inCjkScript(text) ? 2 : 3); }

}  // namespace

std::string comparableName(const std::string& name) {
    QString out;
    QString previous;
    for (const QString& word : words(name)) {
        // "32-bit", "64 bit": the "bit" of an architecture tag goes with it.
        const bool tagBit = word == QLatin1String("bit") && (previous == "32" || previous == "64");
        if (!isVersionWord(word) && !isOneOf(word, kArchitectureWords) && !tagBit) out += word;
        previous = word;
    }
    return out.toStdString();
}

bool folderNameTiesTo(const std::string& folderName, const std::vector<std::string>& names) {
    if (isGenericWord(folderName)) return false;
    const QString folder = QString::fromStdString(comparableName(folderName));
    if (folder.isEmpty() || isGenericWord(folder.toStdString())) return false;
    return std::any_of(names.begin(), names.end(), [&](const std::string& text) {
        const QString name = QString::fromStdString(comparableName(text));
        if (name.isEmpty()) return false;
        if (folder == name) return true;
        return (longEnoughToBeHeld(name) && folder.contains(name)) ||
               (longEnoughToBeHeld(folder) && name.contains(folder));
    });
}

std::string comparablePublisher(const std::string& publisher) {
    // Initials written with dots are one word: "S.A.", "B.V.", "K.K.".
    QStringList all;
    bool lastWasInitial = false;
    for (const QString& word : words(publisher)) {
        const bool initial = word.size() == 1;
        if (initial && lastWasInitial)
            all.last() += word;
        else
            all << word;
        lastWasInitial = initial;
    }
    QString kept;
    for (const QString& word : all)
        if (!isOneOf(word, kLegalForms)) kept += word;
    return (kept.isEmpty() ? all.join(QString()) : kept).toStdString();
}
