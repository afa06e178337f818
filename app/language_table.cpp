/*
 * Holds the interface texts and the language menu's data in lists shared by every function below,
 * filled by loadLanguageTable from the first candidate JSON file that parses and has a non-empty
 * "entries" array. The loader builds each new list completely before moving it in, so a rejected
 * file leaves the previous table as it was. Each lookup bounds-checks its indices and falls back
 * to the "languages" entry, the first region name, the key or an empty string instead of failing.
 */
#include "app/language_table.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <utility>

#include "engine/application_folder.h"

// The column of each entries row that langText reads when it is called with lang -1.
std::int16_t currentLanguage = 1;

namespace {

// 16 MiB: a larger file is rejected before anything is read.
constexpr qint64 kMaxTableBytes = 16 * 1024 * 1024;

QStringList languages;
QStringList families;
QList<QStringList> entries;
QList<QStringList> nameTable;
QList<std::pair<QString, QStringList>> regions;

QStringList toStrings(const QJsonValue& value) {
    QStringList out;
    for (const QJsonValue& element : value.toArray()) out << element.toString();
    return out;
}

// The document of a usable table file, or an empty object.
QJsonObject readTable(const QString& path) {
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxTableBytes) return {};
    QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (doc.isNull()) return {};
    QJsonObject object = doc.object();
    // A table without entries counts as unusable, so the loader moves on to the next candidate.
    return object.value("entries").toArray().isEmpty() ? QJsonObject() : object;
}

}  // namespace

void loadLanguageTable() {
    // The file beside the executable is tried before the built-in resource; the first usable one
    // is loaded and the loop returns.
    for (const QString& candidate : {applicationFolder() + "/lang/languages.json", QString(":/lang/languages.json")}) {
        const QJsonObject table = readTable(candidate);
        if (table.isEmpty()) continue;
        QStringList newLanguages = toStrings(table.value("languages"));
        const QJsonArray familyArray = table.value("families").toArray();
        QStringList newFamilies;
        // families is padded or cut to the length of languages so that both share one index; with
        // 3 languages and 2 families, the third family is an empty string.
        for (int i = 0; i < newLanguages.size(); ++i)
            newFamilies << (i < familyArray.size() ? familyArray.at(i).toString() : QString());
        QList<QStringList> newEntries;
        for (const QJsonValue& row : table.value("entries").toArray()) newEntries << toStrings(row);
        QList<QStringList> newNames;
        for (const QJsonValue& row : table.value("nameTable").toArray()) newNames << toStrings(row);

        languages = std::move(newLanguages);
        families = std::move(newFamilies);
        entries = std::move(newEntries);
        nameTable = std::move(newNames);
        // regions is rebuilt in the order QJsonObject iterates its keys, and only after the other
        // lists have been replaced.
        regions.clear();
        const QJsonObject regionObject = table.value("regions").toObject();
        for (auto it = regionObject.begin(); it != regionObject.end(); ++it)
            regions.append({it.key(), toStrings(it.value())});
        return;
    }
}

int languageCount() { return static_cast<int>(languages.size()); }

QString languageDisplayName(int i, int display) {
    if (i < 0 || i >= languageCount()) return {};
    // A name in nameTable row display is used only when that row exists and holds a non-empty
    // string at i; otherwise the languages entry is returned.
    if (display >= 0 && display < nameTable.size() && i < nameTable[display].size() && !nameTable[display][i].isEmpty())
        return nameTable[display][i];
    return languages[i];
}

QString languageFamily(int i) { return (i >= 0 && i < families.size()) ? families[i] : QString(); }

QStringList languageRegions() {
    QStringList out;
    for (const QString& family : families) {
        // The region word is the family text up to its first space, so "Asia East" gives "Asia";
        // an empty family gives an empty word, which is skipped.
        const QString word = family.section(' ', 0, 0);
        if (!word.isEmpty() && !out.contains(word)) out << word;
    }
    return out;
}

const QStringList* findRegion(const QString& key) {
    for (const auto& region : regions)
        if (region.first == key) return &region.second;
    return nullptr;
}

QString regionDisplayName(const QString& key, int lang) {
    const QStringList* names = findRegion(key);
    if (!names) return key;
    // The name falls back from the requested column to column 0, and then to the key itself.
    if (lang >= 0 && lang < names->size() && !names->at(lang).isEmpty()) return names->at(lang);
    if (!names->isEmpty() && !names->first().isEmpty()) return names->first();
    return key;
}

QStringView langText(int id, int lang) {
    if (lang == -1) lang = currentLanguage;
    // The cast to unsigned turns a negative id or lang into a huge value, so a single comparison
    // rejects both negatives and indices past the end.
    if (static_cast<unsigned>(id) < static_cast<unsigned>(entries.size()) &&
        static_cast<unsigned>(lang) < static_cast<unsigned>(entries[id].size()))
        return QStringView(entries[id][lang]);
    return {};
}
