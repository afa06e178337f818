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

bool isDigits(const QString& word) {
    return !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

// A version number: digits, or "v" followed by digits ("2", "v3", "2023").
bool isVersionWord(const QString& word) { return isDigits(word.startsWith('v') ? word.mid(1) : word); }

bool inCjkScript(QChar c) { return c.unicode() >= 0x2E80; }

bool inCjkScript(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return inCjkScript(c); });
}

bool longEnoughToBeHeld(const QString& text) { return text.size() >= (inCjkScript(text) ? 2 : 3); }

// The words of a text without its architecture tags ("x64", "32-bit"),
// in order.
QStringList wordsWithoutTags(const std::string& text) {
    QStringList out;
    QString previous;
    for (const QString& word : words(text)) {
        // "32-bit", "64 bit": the "bit" of an architecture tag goes with it.
        const bool tagBit = word == QLatin1String("bit") && (previous == "32" || previous == "64");
        if (!isOneOf(word, kArchitectureWords) && !tagBit) out << word;
        previous = word;
    }
    return out;
}

// What kind of character starts a new word where the kind changes: digits,
// letters of a CJK script, other letters.
int characterKind(QChar c) { return c.isDigit() ? 0 : inCjkScript(c) ? 1 : 2; }

// Each word split where digits meet letters or CJK letters meet others
// ("office16" gives "office" "16", "上海northwind" gives "上海" "northwind");
// "v" before a version's digits is dropped ("v3" gives "3").
QStringList wholeWords(const QStringList& runs) {
    QStringList out;
    for (const QString& run : runs) {
        if (run.size() > 1 && run.startsWith('v') && isDigits(run.mid(1))) {
            out << run.mid(1);
            continue;
        }
        QString word;
        int kind = -1;
        for (const QChar c : run) {
            const int k = c.isMark() ? kind : characterKind(c);
            if (k != kind && !word.isEmpty()) {
                out << word;
                word.clear();
            }
            word += c;
            kind = k;
        }
        if (!word.isEmpty()) out << word;
    }
    return out;
}

// Whether the words of a, written together, begin the words of b written
// together and end where one of b's words ends: "stale tool" and "staletool"
// begin "stale tool pro", "pad" does not begin "padlock pro". No words begin
// anything.
bool beginsAtWordEnd(const QStringList& a, const QStringList& b) {
    const QString text = a.join(QString());
    QString joined;
    for (const QString& word : b) {
        if (joined.size() >= text.size()) break;
        joined += word;
    }
    return joined == text;
}

bool oneBeginsTheOther(const QStringList& a, const QStringList& b) {
    return beginsAtWordEnd(a, b) || beginsAtWordEnd(b, a);
}

// A name for ties: its words without architecture tags, the letter words
// apart from the numbers.
struct TieWords {
    QStringList letters;
    QStringList numbers;
    QString lettersJoined;
};

TieWords tieWords(const std::string& text) {
    TieWords out;
    for (const QString& word : wholeWords(wordsWithoutTags(text))) (isDigits(word) ? out.numbers : out.letters) << word;
    out.lettersJoined = out.letters.join(QString());
    return out;
}

// Whether a name can tie at all: it has letters and is not a generic word.
bool canTie(const std::string& text, const TieWords& words) {
    return !words.letters.isEmpty() && !isGenericWord(text) && !isGenericWord(words.lettersJoined.toStdString());
}

bool wordsTie(const TieWords& folder, const TieWords& name) {
    if (!oneBeginsTheOther(folder.letters, name.letters)) return false;
    // Only a name of its own is held in a longer one: never a very short one.
    if (folder.lettersJoined != name.lettersJoined &&
        !longEnoughToBeHeld(folder.lettersJoined.size() < name.lettersJoined.size() ? folder.lettersJoined
                                                                                      : name.lettersJoined))
        return false;
    return oneBeginsTheOther(folder.numbers, name.numbers);
}

// Initials written with dots are one word: "S.A.", "B.V.", "K.K.".
QStringList withInitialsJoined(const QStringList& words) {
    QStringList all;
    bool lastWasInitial = false;
    for (const QString& word : words) {
        const bool initial = word.size() == 1;
        if (initial && lastWasInitial)
            all.last() += word;
        else
            all << word;
        lastWasInitial = initial;
    }
    return all;
}

QStringList withoutLegalForms(const QStringList& words) {
    QStringList kept;
    for (const QString& word : words)
        if (!isOneOf(word, kLegalForms)) kept << word;
    return kept;
}

}  // namespace

std::string comparableName(const std::string& name) {
    QString out;
    for (const QString& word : wordsWithoutTags(name))
        if (!isVersionWord(word)) out += word;
    return out.toStdString();
}

bool folderNameTiesTo(const std::string& folderName, const std::vector<std::string>& names) {
    const TieWords folder = tieWords(folderName);
    if (!canTie(folderName, folder)) return false;
    return std::any_of(names.begin(), names.end(), [&](const std::string& text) {
        const TieWords name = tieWords(text);
        return canTie(text, name) && wordsTie(folder, name);
    });
}

namespace {

// A name as nameBorneBy compares it: its words, and the same without legal forms.
struct BearingWords {
    QStringList all;
    QStringList kept;
};

BearingWords bearingWords(const std::string& name) {
    BearingWords words;
    words.all = withInitialsJoined(wholeWords(wordsWithoutTags(name)));
    words.kept = withoutLegalForms(words.all);
    return words;
}

bool borneBy(const BearingWords& name, const BearingWords& other) {
    const QStringList* own = &name.kept;
    const QStringList* others = &other.kept;
    // A name made only of legal-form words is compared with them.
    if (own->isEmpty()) {
        own = &name.all;
        others = &other.all;
    }
    if (own->isEmpty()) return false;
    for (qsizetype start = 0; start < others->size(); ++start)
        if (beginsAtWordEnd(*own, others->mid(start))) return true;
    return false;
}

}  // namespace

bool nameBorneBy(const std::string& name, const std::string& otherName) {
    return borneBy(bearingWords(name), bearingWords(otherName));
}

struct NameBearers::Words {
    std::vector<BearingWords> names;
};

NameBearers::NameBearers(const std::vector<std::string>& names) {
    auto words = std::make_shared<Words>();
    for (const std::string& name : names) words->names.push_back(bearingWords(name));
    words_ = std::move(words);
}

bool NameBearers::bear(const std::string& name) const {
    if (!words_) return false;
    const BearingWords own = bearingWords(name);
    return std::any_of(words_->names.begin(), words_->names.end(),
                       [&](const BearingWords& other) { return borneBy(own, other); });
}

std::string comparablePublisher(const std::string& publisher) {
    const QStringList all = withInitialsJoined(words(publisher));
    const QStringList kept = withoutLegalForms(all);
    return (kept.isEmpty() ? all : kept).join(QString()).toStdString();
}
