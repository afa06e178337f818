// What a search word is compared with: a keyword string per program made of
// its name, publisher and version in a normalised form, the brand aliases of
// its words and the pinyin initials of its Chinese characters, so that 微信,
// wechat, weixin and wx all find the same program.
#pragma once

#include <QString>
#include <QStringList>

#include "engine/software_info.h"

// Lower case, the micro sign and Greek mu as "u", without white space and _-.,/\()[].
QString normaliseKeyword(const QString& text);
// The normalised words of a text, split at white space and the same ten characters.
QStringList splitSearchWords(const QString& text);
// The word and every spelling of each brand it names.
QStringList expandAliases(const QString& word);
// The pinyin initials of the text's Chinese characters that the table knows.
QString toPinyinInitials(const QString& text);
QString searchKeywords(const SoftwareInfo* info);

// The item data role under which a table row's first cell keeps the keyword
// string of its record, so that a keystroke does not build 2,000 of them anew.
inline constexpr int kSearchKeywordsRole = Qt::UserRole + 1;
