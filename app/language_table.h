// The interface texts: a table with one row per text id and one column per
// language, plus the languages' names, families and regions for the language
// menu. Loaded once by main before the window exists, read-only afterwards.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>

// The language whose column langText returns: 1 (Simplified Chinese) until
// the language setting or the language menu changes it.
extern std::int16_t currentLanguage;

// Loads lang/languages.json beside the executable when it is valid, else the
// built-in table. Nothing changes when neither can be used.
void loadLanguageTable();

int languageCount();
// The name of language i as written in language display; the English name
// when the table has none.
QString languageDisplayName(int i, int display);
QString languageFamily(int i);
// The distinct region words of the families, in order of first appearance.
QStringList languageRegions();
QString regionDisplayName(const QString& key, int lang);
const QStringList* findRegion(const QString& key);
// The text with the given id in a language (-1: the current one); empty when
// either is out of range. The view stays valid for the life of the process.
QStringView langText(int id, int lang = -1);
// langText in the current language as a QString, for widgets and boxes.
inline QString langString(int id) { return langText(id).toString(); }
