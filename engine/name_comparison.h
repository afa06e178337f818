// Names compared as people write them: a program's name against a folder's
// name, and one publisher against another.
#pragma once

#include <string>
#include <vector>

// The name without case, blanks, punctuation, version numbers and
// architecture tags: "Foo Tool 2.1 (x64)" and "foo-tool_x64" both give
// "footool". Letters and digits beyond ASCII stay (case-folded).
std::string comparableName(const std::string& name);

// Whether a folder's own name ties it to a program known by names (its
// display name, its key name): compared as comparableName, the folder's name
// equals one of them, holds one, or is held in one. A generic word (Tools,
// Client, Setup64, ...) ties to nothing, and neither side may be held in the
// other when it is shorter than 3 characters (2 for a name in CJK script).
bool folderNameTiesTo(const std::string& folderName, const std::vector<std::string>& names);

// The publisher without case, blanks, punctuation and legal-form words (Inc,
// LLC, Ltd, GmbH, Corp, ...): "Fabrikam, Inc." and "fabrikam" both give
// "fabrikam". A name made only of such words keeps them.
std::string comparablePublisher(const std::string& publisher);
