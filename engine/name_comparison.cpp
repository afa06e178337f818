#include "engine/name_comparison.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <string_view>

#include <QList>
#include <QString>
#include <QStringList>

#include "engine/generic_names.h"

namespace {

const char* const kLegalForms[] = {"inc",  "incorporated", "llc", "llp", "lp",  "ltd", "limited", "corp",
                                   "corporation", "co", "company", "gmbh", "ag",  "kg",  "sa",  "sas", "sarl",
                                   "spa",  "bv",  "nv",  "pty", "plc", "kk",  "srl", "oy",  "oyj", "ab",  "se"};

// The languages a program's build or folder is tagged with ("en-US",
// "zh-CN", "pt_BR").
const char* const kLanguages[] = {"af", "ar", "az", "be", "bg", "bn", "bs", "ca", "cs", "cy", "da", "de", "el",
                                  "en", "es", "et", "eu", "fa", "fi", "fr", "ga", "gl", "gu", "he", "hi", "hr",
                                  "hu", "hy", "id", "is", "it", "ja", "ka", "kk", "km", "kn", "ko", "ky", "lo",
                                  "lt", "lv", "mk", "ml", "mn", "mr", "ms", "mt", "nb", "ne", "nl", "nn", "no",
                                  "pa", "pl", "pt", "ro", "ru", "si", "sk", "sl", "sq", "sr", "sv", "sw", "ta",
                                  "te", "th", "tr", "uk", "ur", "uz", "vi", "zh"};

const char* const kScripts[] = {"hans", "hant", "latn", "cyrl"};

template <size_t N>
bool isOneOf(const QString& word, const char* const (&list)[N]) {
    return std::any_of(std::begin(list), std::end(list), [&](const char* w) { return word == QLatin1String(w); });
}

bool isAsciiLetter(QChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(QChar c) { return c >= '0' && c <= '9'; }
bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c.isMark(); }

bool allOf(const QString& text, bool (*test)(QChar)) { return std::all_of(text.begin(), text.end(), test); }
bool isLower(QChar c) { return c.isLower(); }
bool isUpper(QChar c) { return c.isUpper(); }

// The characters test accepts from at on (at most max); "" when fewer than min.
QString asciiRun(const QString& text, qsizetype at, qsizetype min, qsizetype max, bool (*test)(QChar)) {
    qsizetype end = at;
    while (end < text.size() && end - at < max && test(text[end])) ++end;
    return end - at >= min ? text.mid(at, end - at) : QString();
}

bool isTagSeparator(const QString& text, qsizetype at) { return at < text.size() && (text[at] == '-' || text[at] == '_'); }

bool endsWord(const QString& text, qsizetype at) { return at >= text.size() || !isWordCharacter(text[at]); }

// The length of the language tag that begins at at ("en-US", "zh-Hans-CN",
// "zh-Hans", "es-419", "en-us", "EN-US"), or 0. A tag stands apart from the
// letters and digits around it; its language is written in small letters or
// in capitals, and in capitals only with a region in capitals ("Hi-Fi" is none).
qsizetype languageTagLength(const QString& text, qsizetype at) {
    if (at > 0 && isWordCharacter(text[at - 1])) return 0;
    const QString language = asciiRun(text, at, 2, 3, isAsciiLetter);
    const bool capitals = !language.isEmpty() && allOf(language, isUpper);
    if (language.isEmpty() || !isOneOf(language.toLower(), kLanguages) || (!capitals && !allOf(language, isLower)))
        return 0;
    qsizetype end = at + language.size();
    if (!isTagSeparator(text, end)) return 0;
    // A script ("Hans"), a region ("CN", "419"), or both in that order.
    qsizetype tagEnd = 0;
    const QString script = asciiRun(text, end + 1, 4, 4, isAsciiLetter);
    if (isOneOf(script.toLower(), kScripts) && allOf(script.mid(1), isLower) && endsWord(text, end + 5)) {
        end += 5;
        tagEnd = end;
        if (!isTagSeparator(text, end)) return tagEnd - at;
    }
    QString region = asciiRun(text, end + 1, 2, 2, isAsciiLetter);
    if (region.isEmpty()) region = asciiRun(text, end + 1, 3, 3, isAsciiDigit);
    const bool regionFits = !region.isEmpty() && (allOf(region, isAsciiDigit) || allOf(region, isUpper) ||
                                                  (!capitals && allOf(region, isLower)));
    if (regionFits && endsWord(text, end + 1 + region.size())) tagEnd = end + 1 + region.size();
    return tagEnd == 0 ? 0 : tagEnd - at;
}

QString withoutLanguageTags(QString text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (const qsizetype length = languageTagLength(text, i); length > 0) text.replace(i, length, QString(length, ' '));
    return text;
}

// The text without the bracketed parts that end it: "Contoso Draw (x64
// en-US)" and "Contoso Draw [2018]" give "Contoso Draw ".
QString withoutBracketedTail(QString text) {
    for (;;) {
        qsizetype end = text.size();
        while (end > 0 && text[end - 1].isSpace()) --end;
        if (end == 0 || (text[end - 1] != ')' && text[end - 1] != ']')) return text;
        const QChar close = text[end - 1], open = close == ')' ? '(' : '[';
        int depth = 0;
        qsizetype at = end;
        while (at > 0) {
            --at;
            if (text[at] == close) ++depth;
            if (text[at] == open && --depth == 0) break;
        }
        if (depth != 0) return text;
        text.truncate(at);
    }
}

bool isNumberRun(const QString& run) {
    return !run.isEmpty() && std::all_of(run.begin(), run.end(), [](QChar c) { return c.isDigit() || c == '.'; });
}

// A version number: digits with dots between them, or "v" followed by one
// ("2", "v3", "2.1.3", "v3.11").
bool isVersionRun(const QString& run) { return isNumberRun(run.startsWith('v') ? run.mid(1) : run); }

// The runs of a text: case-folded runs of letters, digits and marks; every
// other character separates them. With Dots::InNumbers a "." between two
// digits stays inside its run, so that "2.1.3" is one run ("Stale.Tool" is
// two either way).
enum class Dots { InNumbers, Separate };

QStringList runs(const QString& text, Dots dots = Dots::InNumbers) {
    const QString folded = text.toCaseFolded();
    QStringList out;
    QString run;
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const QChar c = folded[i];
        const bool innerDot = dots == Dots::InNumbers && c == '.' && !run.isEmpty() && run.back().isDigit() &&
                              i + 1 < folded.size() && folded[i + 1].isDigit();
        if (isWordCharacter(c) || innerDot) {
            run += c;
        } else if (!run.isEmpty()) {
            out << run;
            run.clear();
        }
    }
    if (!run.isEmpty()) out << run;
    return out;
}

// The runs of a text without its architecture tags ("x64", "32-bit"), in order.
QStringList runsWithoutTags(const QString& text) {
    QStringList out;
    QString previous;
    for (const QString& run : runs(text)) {
        // "32-bit", "64 bit": the "bit" of an architecture tag goes with it.
        const bool tagBit = run == QLatin1String("bit") && (previous == "32" || previous == "64");
        if (!isArchitectureTag(run.toStdString()) && !tagBit) out << run;
        previous = run;
    }
    return out;
}

bool inCjkScript(QChar c) { return c.unicode() >= 0x2E80; }

// What kind of character starts a new word where the kind changes: digits
// (with the dots between them), letters of a CJK script, other letters.
int characterKind(QChar c) { return c.isDigit() || c == '.' ? 0 : inCjkScript(c) ? 1 : 2; }

// A number as numbers compare: each dot-separated part without its leading
// zeros, and without the zero parts that end it ("2.010" and "2.10.0" give
// "2.10", "007" gives "7"). Digits of any script count by their value.
QString canonicalNumber(const QString& number) {
    QStringList parts;
    for (const QString& part : number.split('.', Qt::SkipEmptyParts)) {
        QString digits;
        for (const QChar c : part)
            if (!digits.isEmpty() || c.digitValue() != 0) digits += QChar('0' + c.digitValue());
        parts << (digits.isEmpty() ? QStringLiteral("0") : digits);
    }
    while (parts.size() > 1 && parts.last() == "0") parts.removeLast();
    return parts.join('.');
}

// One word of a name: letters, or a number (in its canonical form).
struct Word {
    QString text;
    bool number = false;
};

// Each run split where digits meet letters or CJK letters meet others
// ("office16" gives "office" "16", "上海northwind" gives "上海" "northwind");
// "v" before a version's digits is dropped ("v3.11" gives 3.11).
QList<Word> wordsOfRuns(const QStringList& runs) {
    QList<Word> out;
    auto add = [&](const QString& word) {
        const bool number = word.front().isDigit();
        out.append({number ? canonicalNumber(word) : word, number});
    };
    for (const QString& run : runs) {
        if (run.size() > 1 && run.startsWith('v') && isNumberRun(run.mid(1))) {
            add(run.mid(1));
            continue;
        }
        QString word;
        int kind = -1;
        for (const QChar c : run) {
            const int k = c.isMark() ? kind : characterKind(c);
            if (k != kind && !word.isEmpty()) {
                add(word);
                word.clear();
            }
            word += c;
            kind = k;
        }
        if (!word.isEmpty()) add(word);
    }
    return out;
}

// The words of a name, its architecture and language tags left out.
QList<Word> nameWords(const QString& text) { return wordsOfRuns(runsWithoutTags(withoutLanguageTags(text))); }

// The words as the written-together comparisons read them: letters as they
// are, a number marked so that it meets only a whole equal number.
QStringList comparedWords(const QList<Word>& words) {
    QStringList out;
    for (const Word& word : words) out << (word.number ? '#' + word.text + '#' : word.text);
    return out;
}

// Whether the words of a, written together, begin the words of b written
// together and end where one of b's words ends: "stale tool" and "staletool"
// begin "stale tool pro", "pad" does not begin "padlock pro". No words begin
// anything.
bool beginsAtWordEnd(const QString& text, const QStringList& b, qsizetype from = 0) {
    qsizetype at = 0;
    for (qsizetype i = from; i < b.size() && at < text.size(); ++i) {
        const QString& word = b[i];
        if (at + word.size() > text.size() || QStringView(text).mid(at, word.size()) != word) return false;
        at += word.size();
    }
    return at == text.size();
}

bool beginsAtWordEnd(const QStringList& a, const QStringList& b) { return beginsAtWordEnd(a.join(QString()), b); }

// A name for ties: its letter words and, apart, its numbers.
struct TieWords {
    QStringList letters;
    QStringList numbers;
    QString lettersJoined;
};

TieWords tieWords(const std::string& text) {
    QString whole = QString::fromStdString(text);
    // The suffix one installer adds to the key names it writes ("Foo_is1").
    if (whole.size() > 4 && whole.endsWith(QLatin1String("_is1"), Qt::CaseInsensitive)) whole.chop(4);
    QList<Word> words = nameWords(withoutBracketedTail(whole));
    const auto hasLetters = [](const QList<Word>& ws) {
        return std::any_of(ws.begin(), ws.end(), [](const Word& w) { return !w.number; });
    };
    // A name that is all bracket is read whole.
    if (!hasLetters(words)) words = nameWords(whole);
    TieWords out;
    for (const Word& word : words) (word.number ? out.numbers : out.letters) << word.text;
    out.lettersJoined = out.letters.join(QString());
    return out;
}

// Whether a name can tie at all: it has letters, and they are not generic
// words alone ("Common Files", "Setup64", "Package Cache").
bool canTie(const std::string& text, const TieWords& words) {
    if (words.letters.isEmpty() || isGenericWord(text) || isGenericWord(words.lettersJoined.toStdString()))
        return false;
    return !std::all_of(words.letters.begin(), words.letters.end(),
                        [](const QString& word) { return isGenericWord(word.toStdString()); });
}

// Whether each of the folder's numbers is one of the name's, in the name's
// order: a folder may leave numbers out, never add one.
bool numbersAmong(const QStringList& folder, const QStringList& name) {
    auto next = name.begin();
    for (const QString& number : folder) {
        next = std::find(next, name.end(), number);
        if (next == name.end()) return false;
        ++next;
    }
    return true;
}

// Calls test(folder words, name words) for each name that can tie, until it answers true.
template <typename Test>
bool anyTiableName(const std::string& folderName, const std::vector<std::string>& names, Test test) {
    const TieWords folder = tieWords(folderName);
    if (!canTie(folderName, folder)) return false;
    return std::any_of(names.begin(), names.end(), [&](const std::string& text) {
        const TieWords name = tieWords(text);
        return canTie(text, name) && test(folder, name);
    });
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
    for (const QString& run : runsWithoutTags(QString::fromStdString(name)))
        if (!isVersionRun(run)) out += QString(run).remove('.');
    return out.toStdString();
}

bool isGenericName(const std::string& name) { return !canTie(name, tieWords(name)); }

bool folderNameTiesTo(const std::string& folderName, const std::vector<std::string>& names) {
    return anyTiableName(folderName, names, [](const TieWords& folder, const TieWords& name) {
        return folder.lettersJoined == name.lettersJoined && numbersAmong(folder.numbers, name.numbers);
    });
}

bool folderNameBeginsName(const std::string& folderName, const std::vector<std::string>& names) {
    return anyTiableName(folderName, names, [](const TieWords& folder, const TieWords& name) {
        return folder.lettersJoined.size() < name.lettersJoined.size() &&
               beginsAtWordEnd(folder.letters, name.letters) && numbersAmong(folder.numbers, name.numbers);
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
    words.all = withInitialsJoined(comparedWords(nameWords(QString::fromStdString(name))));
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
    const QString text = own->join(QString());
    for (qsizetype start = 0; start < others->size(); ++start)
        if (beginsAtWordEnd(text, *others, start)) return true;
    return false;
}

}  // namespace

bool nameBorneBy(const std::string& name, const std::string& otherName) {
    return borneBy(bearingWords(name), bearingWords(otherName));
}

struct NameBearers::Words {
    std::vector<BearingWords> names;
    // What bear() answered for each name asked: one plan asks the same
    // names for many entries.
    mutable std::mutex mutex;
    mutable std::unordered_map<std::string, bool> answers;
};

NameBearers::NameBearers(const std::vector<std::string>& names) {
    auto words = std::make_shared<Words>();
    for (const std::string& name : names) words->names.push_back(bearingWords(name));
    words_ = std::move(words);
}

bool NameBearers::bear(const std::string& name) const {
    if (!words_) return false;
    {
        const std::lock_guard lock(words_->mutex);
        if (const auto known = words_->answers.find(name); known != words_->answers.end()) return known->second;
    }
    const BearingWords own = bearingWords(name);
    const bool answer = std::any_of(words_->names.begin(), words_->names.end(),
                                    [&](const BearingWords& other) { return borneBy(own, other); });
    const std::lock_guard lock(words_->mutex);
    words_->answers.emplace(name, answer);
    return answer;
}

namespace {

// The words of a name as written, split at blanks.
std::vector<std::string> blankSeparated(const std::string& text) {
    std::vector<std::string> words;
    size_t start = 0;
    while ((start = text.find_first_not_of(' ', start)) != std::string::npos) {
        const size_t end = std::min(text.find(' ', start), text.size());
        words.push_back(text.substr(start, end - start));
        start = end;
    }
    return words;
}

// The words joined again, without the punctuation that ended the last one
// ("Fabrikam," gives "Fabrikam"); "" when that leaves no letter or digit.
std::string joinedWithoutTrailingPunctuation(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    while (!text.empty() && std::string_view(",.;:-_&/").find(text.back()) != std::string_view::npos) text.pop_back();
    const QString q = QString::fromStdString(text);
    return std::any_of(q.begin(), q.end(), [](QChar c) { return c.isLetterOrNumber(); }) ? text : std::string();
}

// The word's letters alone, lower-cased ("S.A." gives "sa", "Inc.," gives "inc").
QString lettersOf(const std::string& word) {
    QString letters;
    for (const QChar c : QString::fromStdString(word).toCaseFolded())
        if (c.isLetterOrNumber()) letters += c;
    return letters;
}

}  // namespace

std::string withoutLegalForm(const std::string& publisher) {
    std::vector<std::string> words = blankSeparated(publisher);
    const size_t all = words.size();
    while (!words.empty()) {
        const QString letters = lettersOf(words.back());
        if (!letters.isEmpty() && !isOneOf(letters, kLegalForms)) break;
        words.pop_back();
    }
    if (words.size() == all) return {};
    const std::string kept = joinedWithoutTrailingPunctuation(words);
    return isGenericName(kept) ? std::string() : kept;
}

std::string withoutVersion(const std::string& name) {
    std::vector<std::string> words = blankSeparated(withoutBracketedTail(QString::fromStdString(name)).toStdString());
    while (!words.empty()) {
        const QString word = QString::fromStdString(words.back()).toCaseFolded();
        const bool dash = word == "-" || word == QString::fromUtf8("–");
        if (!dash && !isVersionRun(word) && !isArchitectureTag(word.toStdString())) break;
        words.pop_back();
    }
    const std::string kept = joinedWithoutTrailingPunctuation(words);
    return kept == name || isGenericName(kept) ? std::string() : kept;
}

std::string comparablePublisher(const std::string& publisher) {
    const QStringList all = withInitialsJoined(runs(QString::fromStdString(publisher), Dots::Separate));
    const QStringList kept = withoutLegalForms(all);
    return (kept.isEmpty() ? all : kept).join(QString()).toStdString();
}
