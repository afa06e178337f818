// The language table read from the resources and from a folder whose name is
// not ASCII, as a user's program folder may be.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/language_table.h"
#include "engine/application_folder.h"

TEST(WindowsLanguageTable, BuiltInTextsThenAnExternalFileBesideTheProgram) {
    loadLanguageTable();
    currentLanguage = 1;
    ASSERT_EQ(languageCount(), 108);
    EXPECT_EQ(langText(80).toString(), QString::fromUtf8("(未命名软件)"));
    EXPECT_EQ(langText(7).toString(), QString::fromUtf8("已找到：%1，总大小：%2"));
    EXPECT_EQ(langText(3, 0).toString(), "Cancel");
    EXPECT_EQ(languageDisplayName(5, 1), QString::fromUtf8("西班牙语"));

    // The scratch application folder's name holds Chinese characters.
    const QString folder = applicationFolder() + "/lang";
    ASSERT_TRUE(applicationFolder().contains(QString::fromUtf8("测试")));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile file(folder + "/languages.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"languages":["English","Chinese"],"families":["R0 a","R0 b"],)"
                   R"("entries":[["first","第一"]],"nameTable":[["",""],["",""]],"regions":{"R0":["Zero","零"]}})");
    }
    loadLanguageTable();
    EXPECT_EQ(languageCount(), 2);
    EXPECT_EQ(langText(0).toString(), QString::fromUtf8("第一"));

    QFile::remove(folder + "/languages.json");
    loadLanguageTable();
    EXPECT_EQ(languageCount(), 108);
}
