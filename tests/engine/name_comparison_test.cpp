/*
 * Pins down the name-matching helpers with tables of inputs and expected results. The tables cover
 * when a folder name ties to or begins one of an entry's names, when one name is borne within
 * another's words, and how publisher names are reduced for comparison. They also cover which
 * stems, words, architecture tags and process names count as generic, which paths are setup
 * programs, and how a version suffix is removed from a display name. Each row feeds one free
 * function and streams its inputs with the expectation, so a failure names its row.
 */
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/generic_names.h"
#include "engine/name_comparison.h"
#include "engine/version_suffix.h"

// A folder ties to an entry when it matches any one of its names by the same words, no fewer and
// no more. Case and separators are ignored, and so are architecture words, language tags and a
// bracketed tail. Numbers are compared as numbers with their dots, and a folder may leave the
// name's numbers out but never add or change one.
TEST(NameComparison, FolderNameTiesOnlyToTheSameProgram) {
    struct Case {
        const char* folder;
        std::vector<std::string> names;
        bool ties;
    } cases[] = {
        {"Stale Tool", {"Stale Tool"}, true},
        {"stale-tool", {"Stale Tool"}, true},
        {"STALETOOL", {"Stale Tool"}, true},
        {"StaleTool_x64", {"Stale Tool"}, true},
        {"Stale Tool (64-bit)", {"Stale.Tool v2"}, true},
        {"Foo", {"Qwerty", "Foo_is1"}, true},         // by the key's name
        {"微信", {"微信 3.9"}, true},
        {"Office16", {"Office 16"}, true},
        {"PortaChat", {"Stale Tool", "StaleTool_is1"}, false},
        {"Stale", {"Other Tool"}, false},
        // The same letter words, no fewer and no more.
        {"Acme", {"Acme Stale Tool"}, false},          // a vendor's or family's folder
        {"Contoso", {"Contoso Draw"}, false},
        {"Acme Stale Tool Pro", {"Acme Stale Tool"}, false},
        {"Draw", {"Draw Companion"}, false},           // a child named by the first word
        {"Draw Companion", {"Draw"}, false},
        {"微信", {"微信WeChat"}, false},                // CJK and Latin letters are words of their own
        {"Padlock Pro", {"Pad"}, false},
        {"Pad", {"Padlock Pro"}, false},
        {"Contoso Drawing", {"Contoso Draw"}, false},
        {"Middle", {"Acme Middle Tool"}, false},
        {"Northwind", {"上海Northwind信息技术有限公司"}, false},
        // Language tags and a bracketed tail are no words of the name.
        {"Contoso Draw", {"Contoso Draw (x64 en-US)"}, true},
        {"Contoso Draw zh-CN", {"Contoso Draw"}, true},
        {"Contoso Draw de_DE", {"Contoso Draw (Beta)"}, true},
        {"Contoso Draw", {"Contoso Draw en-us"}, true},
        {"Contoso Draw", {"Contoso Draw zh-Hans"}, true},
        {"Hi-Fi Player", {"Player"}, false},          // not a language tag
        {"Contoso Draw Deluxe", {"Contoso Draw (Deluxe)"}, false},
        // Numbers as numbers, their dots included; a folder may leave them out.
        {"Contoso Draw", {"Contoso Draw 2018"}, true},
        {"Contoso Draw 2018", {"Contoso Draw 2018 (x64)"}, true},
        {"Contoso 2.10", {"Contoso 2.010"}, true},
        {"Contoso 2", {"Contoso 2.0"}, true},
        {"7-Zip", {"7-Zip 23.01 (x64)"}, true},
        {"Contoso Draw 2024", {"Contoso Draw 2018"}, false},
        {"Contoso Draw 2018", {"Contoso Draw 2024", "ContosoDraw2024"}, false},
        {"Contoso Draw 2024", {"Contoso Draw"}, false},  // a number the name lacks
        {"Stale Tool 2.1.3", {"Stale Tool"}, false},
        {"Python 3.11", {"Python 31.1"}, false},
        {"Python311", {"Python 3.11"}, false},
        {"Contoso 2.0", {"Contoso 20.1"}, false},
        {"Contoso 1.2", {"Contoso 12"}, false},
        {"Contoso 3", {"Contoso 3.11"}, false},
        {"Python 3.1", {"Python 3.11"}, false},
        {"Office16", {"Office 2016"}, false},
        // Names that name no program.
        {"Tools", {"Acme Tools"}, false},
        {"Client", {"Acme Client"}, false},
        {"App", {"App"}, false},                      // not even to an entry of that name
        {"Setup64", {"Setup64 Helper"}, false},
        {"Microsoft Office", {"Microsoft"}, false},
        {"ab", {"Abacus"}, false},
        {"QQ", {"QQ"}, true},
        {"x64", {"Stale Tool x64"}, false},           // nothing left to compare
        {"2.0", {"2.0"}, false},
        {"en-US", {"en-US"}, false},
        {"Stale Tool", {""}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(folderNameTiesTo(c.folder, c.names), c.ties) << c.folder << " / " << c.names[0];
}

// A folder begins a name when its words are a shorter leading run of that name's words. An equal
// name begins nothing. Numbers in the folder must appear in the name, as for a tie, so "Contoso
// 2018" begins "Contoso Draw 2018" while "Contoso 2024" does not.
TEST(NameComparison, FolderNameBeginsANameByWholeWords) {
    struct Case {
        const char* folder;
        std::vector<std::string> names;
        bool begins;
    } cases[] = {
        {"Contoso", {"Contoso Draw"}, true},
        {"Northwind", {"Other", "Northwind Studio 2"}, true},
        {"NORTH-WIND", {"Northwind Studio"}, true},
        {"Acme Stale", {"Acme Stale Tool (x64 en-US)"}, true},
        {"Draw", {"Draw Companion"}, true},
        {"上海", {"上海Northwind信息技术有限公司"}, true},
        {"Contoso 2018", {"Contoso Draw 2018"}, true},
        {"Contoso 2024", {"Contoso Draw 2018"}, false},  // numbers as for a tie
        {"Pad", {"Padlock Pro"}, false},
        {"Contoso Draw", {"Contoso Draw"}, false},      // an equal name begins nothing
        {"Contoso Draw", {"Contoso Draw 2018"}, false},
        {"Draw", {"Contoso Draw"}, false},
        {"Contoso Draw Pro", {"Contoso Draw"}, false},
        {"Tools", {"Tools Studio"}, false},             // generic words begin nothing
        {"Microsoft", {"Microsoft Office"}, false},
        {"Contoso", {"Contoso Tools"}, true},
        {"2018", {"2018 Draw"}, false},                 // nor names without letters
        {"Contoso", {""}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(folderNameBeginsName(c.folder, c.names), c.begins) << c.folder << " / " << c.names.back();
}

TEST(NameComparison, NameBorneByAnotherEntrysName) {
    // A name is borne by another when all its words appear among the other's words, in the same
    // order. Case, punctuation, legal forms and language tags are ignored, and numbers are
    // compared with their dots. "NorthWind Writer" is borne by "North Wind Writer" once the joined
    // word is split.
    const std::pair<const char*, const char*> borne[] = {
        {"Northwind", "Northwind Writer"},
        {"Northwind", "Northwind Software"},
        {"Northwind", "Northwind Holding GmbH & Co. KG"},
        {"Northwind", "上海Northwind信息技术有限公司"},
        {"Northwind, Inc.", "Northwind"},
        {"Northwind", "NORTHWIND K.K."},
        {"Writer", "Northwind Writer 2.1"},          // anywhere in the other's words
        {"NorthWind Writer", "North Wind Writer"},
        {"Contoso Draw", "Contoso Draw 2024 (x64)"},
        {"Qux", "Qux"},
        {"微信", "微信WeChat"},
        {"Contoso 2.10", "Contoso 2.010"},                 // numbers compared as numbers
        {"Contoso Draw 2", "Contoso Draw 2.0 (x64)"},
        {"Contoso Draw", "Contoso Draw en-US"},
    };
    for (const auto& [name, other] : borne) EXPECT_TRUE(nameBorneBy(name, other)) << name << " / " << other;
    // Whole words only ("Northwinds"), order matters ("Writer Northwind"), and an empty name or
    // one without letters is never borne.
    const std::pair<const char*, const char*> notBorne[] = {
        {"Pad", "Padlock Pro"},
        {"Contoso Draw 2018", "Contoso Draw 2024"},
        {"Python 3.11", "Python 31.1"},             // numbers with their dots
        {"Python 3.11", "Python 311"},
        {"Contoso 2.0", "Contoso 20.1"},
        {"Contoso 1.2", "Contoso 12"},
        {"Contoso 3", "Contoso 3.11"},
        {"Northwind Studio", "Northwind Writer"},
        {"Northwind", "Northwinds"},
        {"Writer Northwind", "Northwind Writer"},
        {"Qux", ""},
        {"", "Northwind"},
        {"...", "Northwind"},
    };
    for (const auto& [name, other] : notBorne) EXPECT_FALSE(nameBorneBy(name, other)) << name << " / " << other;
}

TEST(NameComparison, PublishersComparedAsPeopleWriteThem) {
    // comparablePublisher lower-cases and trims, drops punctuation and hyphens, and removes
    // legal-form words. Each pair must reduce to the same string, such as "Contoso Ltd." and
    // "Contoso Limited".
    const std::pair<const char*, const char*> same[] = {
        {"Fabrikam", "Fabrikam, Inc."},         {"FABRIKAM INC", "fabrikam"},
        {"Contoso Ltd.", "Contoso Limited"},    {"Acme Corp.", "ACME Corporation"},
        {"Tailspin Toys Pty Ltd", "Tailspin-Toys"}, {"Northwind S.A.", "Northwind"},
        {"Litware GmbH", "Litware AG"},         {"Wingtip B.V.", "wingtip"},
        {"Proseware, LLC", "Proseware Co."},    {"Adatum Oy", "Adatum AB"},
        {"Contoso K.K.", "Contoso"},
        {"  Mozilla\t", "MOZILLA"},
    };
    for (const auto& [a, b] : same) EXPECT_EQ(comparablePublisher(a), comparablePublisher(b)) << a << " / " << b;
    // Ordinary words such as "Studios" or "Foundation" stay, so these pairs differ. "Co" and
    // "Company" each consist only of their one word, and "Acme" never equals the empty input.
    const std::pair<const char*, const char*> different[] = {
        {"Fabrikam", "Fabrikam Studios"}, {"Mozilla", "Mozilla Foundation"}, {"Co", "Company"}, {"Acme", ""},
    };
    for (const auto& [a, b] : different) EXPECT_NE(comparablePublisher(a), comparablePublisher(b)) << a << " / " << b;
    EXPECT_EQ(comparablePublisher("Fabrikam, Inc."), "fabrikam");
    // A name made only of legal-form words keeps them, so a non-empty publisher never reduces to
    // an empty string.
    EXPECT_EQ(comparablePublisher("Inc."), "inc");  // a name made only of legal-form words keeps them
}

TEST(GenericNames, StemsAndWordsAreMatchedAsPatterns) {
    // A stem is generic when its whole body is a setup, install, update, uninstall or helper word.
    // Optional architecture tags, version numbers or digits may follow, joined by _, -, . or a
    // space, in any case.
    for (const char* stem : {"setup", "Setup64", "setup_x64", "SETUP.x86", "install-1.2", "Installer", "update_win64",
                             "Updater64", "maintenancetool", "unwise", "deinstall", "unins000", "Uninstall",
                             "MyUninstaller64", "helper", "launcher_arm64", "setup 2", "setup_aarch64",
                             "install-x86_64", "setup32bit"})
        EXPECT_TRUE(isGenericStem(stem)) << stem;
    // Longer words that only contain a generic one ("SetupWizardPro", "ContosoSetup") and
    // "unins00a", whose tail is not all digits, are not generic stems.
    for (const char* stem : {"Zed", "firefox", "SetupWizardPro", "installshieldx", "updatestar", "Client", "unins00a",
                             "ContosoSetup"})
        EXPECT_FALSE(isGenericStem(stem)) << stem;
    // Words take the same architecture suffixes as stems ("tools_aarch64"). A word that merely
    // begins like a generic one, such as "Servicenow" or "Hostess", does not count.
    for (const char* word : {"service", "Services", "system", "Windows", "Microsoft", "runtime", "driver", "client",
                             "host", "server", "tools", "Service64", "Setup64", "tools_aarch64"})
        EXPECT_TRUE(isGenericWord(word)) << word;
    for (const char* word : {"Acme", "Servicenow", "Hostess", "Firefox", "Mozilla"})
        EXPECT_FALSE(isGenericWord(word)) << word;
    for (const char* tag : {"x64", "x86", "amd64", "arm64", "aarch64", "ia64", "arm", "win32", "win64", "32bit",
                            "64bit", "32", "64"})
        EXPECT_TRUE(isArchitectureTag(tag)) << tag;
    // Architecture tags are matched exactly and only in lower case: "X64" fails, and so do "win",
    // "16" and "bit".
    for (const char* word : {"x65", "win", "16", "bit", "X64"}) EXPECT_FALSE(isArchitectureTag(word)) << word;
    // Everywhere processes are matched ignoring case ("RuntimeBroker") but by the whole name, so
    // "explorer2" fails.
    for (const wchar_t* process : {L"svchost", L"explorer", L"services", L"csrss", L"RuntimeBroker", L"dwm",
                                   L"taskhostw", L"spoolsv"})
        EXPECT_TRUE(isEverywhereProcess(process));
    for (const wchar_t* process : {L"firefox", L"explorer2", L"acmeprint"}) EXPECT_FALSE(isEverywhereProcess(process));
}

TEST(GenericNames, SetupProgramsButNotUninstallers) {
    // Unlike isGenericStem, a setup word anywhere in the file name counts ("ContosoDrawSetup",
    // "contoso-draw-setup-2.1-arm64"). Any extension, a bare name or a trailing space is accepted
    // too.
    for (const char* path : {"C:\\Downloads\\setup.exe", "C:\\Downloads\\Setup64.exe",
                             "C:\\Downloads\\ContosoDrawSetup.exe", "D:\\x\\setup_x64.exe",
                             "D:\\x\\Install-1.2.msi", "D:\\x\\Contoso Draw Installer 2.1.exe",
                             "D:\\x\\contoso-draw-setup-2.1-arm64.exe", "D:\\x\\SETUP.X86.EXE", "setup",
                             "D:/x/INSTALL.CMD", "D:\\x\\setup.exe "})
        EXPECT_TRUE(isSetupProgram(path)) << path;
    // Uninstallers count as no setup even when "Setup" is in their name. Neither does update.exe,
    // a Setup folder holding another program, a path ending in a separator, or an empty path.
    for (const char* path : {"C:\\Apps\\Draw\\uninstall.exe", "C:\\Apps\\Draw\\unins000.exe",
                             "C:\\Apps\\Draw\\UninstallSetup.exe", "C:\\Apps\\Draw\\deinstall.exe",
                             "C:\\Apps\\Draw\\unwise.exe", "C:\\Apps\\Draw\\uninst.exe",
                             "C:\\Apps\\Draw\\draw.exe", "C:\\Apps\\Draw\\SetupWizardPro.exe",
                             "C:\\Apps\\Draw\\installshield.exe", "C:\\Apps\\Draw\\update.exe",
                             "C:\\Apps\\Setup\\draw.exe", "C:\\Apps\\Draw\\", ""})
        EXPECT_FALSE(isSetupProgram(path)) << path;
}

// nameBeforeVersion removes " (version)" only when it matches displayVersion and something is left
// before it. The name is kept as is when it already shows the major part ("Tool 1"), when no
// version is set, or when the bracket holds another version.
TEST(VersionSuffix, NameAsTheRegistryGivesIt) {
    struct Case {
        const char* shown;
        const char* version;
        const char* registry;
    } cases[] = {
        {"Stale Tool (1.0)", "1.0", "Stale Tool"},
        {"Stale Tool", "1.0", "Stale Tool"},
        {"Tool 1 (1.0)", "1.0", "Tool 1 (1.0)"},    // the name shows the major part: no suffix was added
        {"Foo (1.2.3)", "", "Foo (1.2.3)"},
        {"Foo (2.0)", "1.0", "Foo (2.0)"},
        {"7-Zip 23.01 (x64)", "23.01", "7-Zip 23.01 (x64)"},
        {" (1.0)", "1.0", " (1.0)"},
    };
    for (const auto& c : cases) {
        SoftwareInfo info;
        info.displayName = c.shown;
        info.displayVersion = c.version;
        EXPECT_EQ(nameBeforeVersion(info), c.registry) << c.shown;
    }
    // Whatever the detail reader appends is taken off again.
    for (const char* name : {"Foo", "Foo 1", "Foo2000", "微信", "Acme (beta)"})
        for (const char* version : {"1.2.3", "2.1", ".5", "1"}) {
            SoftwareInfo info;
            info.displayName = name;
            info.displayVersion = version;
            // Whatever appendVersion writes for each name and version pair, nameBeforeVersion must
            // give back the bare name.
            appendVersion(info);
            EXPECT_EQ(nameBeforeVersion(info), name) << name << " " << version;
        }
}
