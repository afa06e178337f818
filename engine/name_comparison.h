// Names compared as people write them: a program's name against a folder's
// name, and one publisher against another.
#pragma once

#include <memory>
#include <string>
#include <vector>

// The name without case, blanks, punctuation, version numbers and
// architecture tags: "Foo Tool 2.1 (x64)" and "foo-tool_x64" both give
// "footool". Letters and digits beyond ASCII stay (case-folded).
std::string comparableName(const std::string& name);

// Whether a name names no program of its own: it has no letters, or its
// letter words are generic words alone (isGenericWord: installer words,
// architecture tags, the names of folders Windows or many programs share),
// read as folderNameTiesTo reads them: "Common Files", "Package Cache",
// "Setup (x64)", "Data 2". Such a name gives no folder to anyone.
bool isGenericName(const std::string& name);

// Whether a folder's own name ties it to a program known by names (its
// display name, its key name): whether it names the same program. Both are
// read as words without case, punctuation, architecture tags (x64, 32-bit),
// language tags (en-US, zh-CN, de-DE), a bracketed tail ("(x64 en-US)") and
// the "_is1" some installers put after their key names; a run of digits is a
// word apart from the letters beside it ("Office16" is "office" 16), and so
// are CJK letters apart from others. The folder carries the name's letter
// words, no fewer and no more, read written together ("Stale Tool" and
// "StaleTool" are alike; "Stale" and "Stale Tool Pro" are not). Numbers are
// numbers with their dots, each dot-separated part compared as a number and
// missing parts as 0 ("3.11" is not "31.1" nor 311, "1.2" is not 12, "2.10"
// is "2.010", "2" is "2.0"); the folder may leave numbers out, but every
// number it carries is one of the name's: "Contoso Draw" ties to "Contoso
// Draw 2018", "Contoso Draw 2024" does not, nor "Contoso Draw 2018" to
// "Contoso Draw". A generic word (Tools, Client, Setup64, ...) ties to
// nothing, on either side, nor does a name without letters.
bool folderNameTiesTo(const std::string& folderName, const std::vector<std::string>& names);

// Whether a folder's own name is the beginning of one of the names, as a
// vendor's or a family's folder is ("Contoso" for "Contoso Draw",
// "Northwind" for "Northwind Studio 2"): its letter words, read as
// folderNameTiesTo reads them, begin that name's and end where one of its
// words ends, and are fewer ("Pad" does not begin "Padlock Pro", and an equal
// name begins nothing); its numbers, if any, are among the name's as for a
// tie. Generic words and names without letters never begin anything.
bool folderNameBeginsName(const std::string& folderName, const std::vector<std::string>& names);

// Whether another entry's name (a display name, key name or publisher) bears
// this name, so that a folder by this name may be that entry's too: the
// name's words, numbers included and legal-form words (Inc, GmbH, K.K., ...)
// left out on both sides, appear as a run of consecutive words anywhere in the
// other's words, read written together as folderNameTiesTo reads them (its
// bracketed tail kept), each number meeting only an equal number: "Python
// 3.11" is not borne by "Python 31.1", "Tool 2.10" is by "Tool 2.010".
// "Northwind" is borne by "Northwind Writer", "Northwind Holding GmbH & Co. KG"
// and "上海Northwind信息技术有限公司"; "Pad" is not borne by "Padlock Pro", nor
// "Contoso Draw 2018" by "Contoso Draw 2024". A name made only of legal-form
// words is compared with them; a name without words is borne by nothing.
bool nameBorneBy(const std::string& name, const std::string& otherName);

// Many names, each taken apart once, that a name is compared with again and
// again: whether one of them bears it (nameBorneBy).
class NameBearers {
public:
    NameBearers() = default;
    explicit NameBearers(const std::vector<std::string>& names);
    bool bear(const std::string& name) const;
    // Whether it was made from names (a default one bears nothing).
    explicit operator bool() const { return words_ != nullptr; }

private:
    struct Words;
    std::shared_ptr<const Words> words_;
};

// The publisher as written without the legal form that ends it ("Contoso
// Ltd." gives "Contoso", "Fabrikam, Inc." gives "Fabrikam", "Litware GmbH & Co.
// KG" gives "Litware"): the name its folders go by. "" when it ends in none,
// or when nothing that names a program would be left.
std::string withoutLegalForm(const std::string& publisher);

// The name as written without the version, architecture tag and bracketed
// tail that end it ("Contoso Draw 2018" gives "Contoso Draw", "Tool v3.1
// (x64)" gives "Tool"): the name a program's folders often go by. "" when it
// ends in none, or when nothing that names a program would be left.
std::string withoutVersion(const std::string& name);

// The publisher without case, blanks, punctuation and legal-form words (Inc,
// LLC, Ltd, GmbH, Corp, ...): "Fabrikam, Inc." and "fabrikam" both give
// "fabrikam". A name made only of such words keeps them.
std::string comparablePublisher(const std::string& publisher);
