// Single registry values read as the program's settings outside its store.
#include <gtest/gtest.h>

#include "app/registry_value.h"
#include "tests/support/fixture_machine.h"

namespace {
const QString kKey = "HKEY_CURRENT_USER\\Software\\Test";
}

// Strings come back as their text up to the first NUL or the end of the data,
// whatever byte count the writer stored: a lone last byte is one more
// character whose high byte is zero, as Windows reads it.
TEST(RegistryValue, StringsReadAsTheirTextWhateverTheirByteCount) {
    FixtureMachine m;
    m.registry(R"([HKEY_CURRENT_USER\Software\Test]
"Plain"="light"
"NoTerminator"=hex(1):61,00,62,00
"OddNoTerminator"=hex(1):61,00,62,00,7a
"OddAfterNul"=hex(2):61,00,00,00,7a
"OddLatin"=hex(1):61,00,e9
"Dword"=dword:00000002
)");
    struct Case {
        const char* name;
        QVariant expected;
    } cases[] = {
        {"Plain", QString("light")},   {"NoTerminator", QString("ab")}, {"OddNoTerminator", QString("abz")},
        {"OddAfterNul", QString("a")}, {"OddLatin", QString::fromUtf8("a\xC3\xA9")},
        {"Dword", 2},                  {"Missing", QString("default")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readRegistryValue(kKey, c.name, QString("default")), c.expected) << c.name;
}
