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

// Whether a folder's own name ties it to a program known by names (its
// display name, its key name), by whole words. Both are taken as words
// without case, punctuation and architecture tags, a run of digits apart from
// the letters beside it ("Office16" is "office" "16") and CJK letters apart
// from others; the words of each are read written together ("Stale Tool" and
// "StaleTool" are alike). Their letter words tie when they are equal or the
// one's are the first of the other's, ending where one of its words ends:
// "Acme" ties to "Acme Studio", "Pad" not to "Padlock Pro", "Tool" not to
// "Toolbox". Their numbers must agree the same way: the shorter run of
// numbers begins the longer ("Python311" ties to "Python 3.11", "Stale Tool
// 2.1.3" to "Stale Tool", "Contoso Draw 2018" not to "Contoso Draw 2024").
// A generic word (Tools, Client, Setup64, ...) ties to nothing, nor does a
// name without letters, and a name shorter than 3 letters (2 in CJK script)
// ties only to an equal one.
bool folderNameTiesTo(const std::string& folderName, const std::vector<std::string>& names);

// Whether another entry's name (a display name, key name or publisher) bears
// this name, so that a folder by this name may be that entry's too: the
// name's words, numbers included and legal-form words (Inc, GmbH, K.K., ...)
// left out on both sides, appear as a run of consecutive words anywhere in the
// other's words, read written together as folderNameTiesTo reads them.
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

// The publisher without case, blanks, punctuation and legal-form words (Inc,
// LLC, Ltd, GmbH, Corp, ...): "Fabrikam, Inc." and "fabrikam" both give
// "fabrikam". A name made only of such words keeps them.
std::string comparablePublisher(const std::string& publisher);
