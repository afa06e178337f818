/*
 * Checks how software icons are produced: placeholder icons drawn from a name, sampled visibility
 * checks, a per-run cache keyed by path and index, extraction from pictures and executables, and
 * resolution of an entry's icon through ordered steps with fallbacks. Each test lays out fake
 * files, registry values or settings through the AppFixture m and the icon_files builders. It then
 * samples a single pixel, usually the centre of a solid-coloured image. Some tests switch on the
 * icon log by creating a marker file and read startup.log for the steps taken.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>
#include <QPixmap>

#include "app/appearance/icon_cache.h"
#include "app/appearance/icon_resolution.h"
#include "tests/app/app_fixture.h"
#include "tests/support/icon_files.h"

using namespace icon_files;

namespace {

// ARGB values with alpha in the top byte. kClear is fully transparent, so icons built from it
// count as invisible.
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kClear = 0x00000000;

// Renders the icon at 20x20 and samples one pixel of it.
QColor pixelOf(const QIcon& icon, int x, int y) { return icon.pixmap(20, 20).toImage().pixelColor(x, y); }

// The centre pixel is enough, because every test image is a single solid colour.
QColor colourOf(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

// An executable carrying one icon entry: a 32-pixel solid image encoded as a 32-bit DIB.
std::string exeWith(std::uint32_t colour) { return peFile({{1, "", {{solid(32, colour), Encoding::Dib32}}}}); }

// Switches the icon log on, as the marker file beside the program does.
void switchIconLogOn(const AppFixture& m) {
    // Opening for writing creates the empty marker file; QFile closes it when marker goes out of
    // scope.
    QFile marker(m.appPath("icon_debug.on"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
}

QString startupLog(const AppFixture& m) {
    QFile log(m.appPath("startup.log"));
    // Returns an empty string when no log was written, so contains checks fail instead of
    // erroring.
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

}  // namespace

TEST(PlaceholderIcon, ColourAndInitialsFollowTheName) {
    AppFixture m;
    struct Case {
        const char* name;
        QColor colour;
    } cases[] = {{"abc", QColor(224, 90, 138)}, {"Text Editor", QColor(142, 68, 173)}, {"", QColor(45, 108, 223)}};
    for (const auto& c : cases) EXPECT_EQ(pixelOf(makePlaceholderIcon(c.name), 2, 10), c.colour) << c.name;
    // The person glyph is white where its head is; initials leave that spot coloured.
    EXPECT_EQ(pixelOf(makePlaceholderIcon(""), 10, 8), QColor(Qt::white));
    // "++" yields no initials, so the glyph's white head shows at (10,8) just as for an empty
    // name.
    EXPECT_EQ(pixelOf(makePlaceholderIcon("++"), 10, 8), QColor(Qt::white));
    EXPECT_EQ(pixelOf(iconForSoftware(nullptr), 10, 8), QColor(Qt::white));
    EXPECT_EQ(pixelOf(listIconForSoftware(nullptr), 2, 10), QColor(45, 108, 223));
}

TEST(IconVisibility, SampledPixels) {
    auto withPixel = [](int size, int x, int y, int alpha) {
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        image.setPixelColor(x, y, QColor(0, 0, 0, alpha));
        return image;
    };
    EXPECT_FALSE(imageHasVisiblePixels(QImage()));
    // On a 200-pixel image only every third pixel is read (0, 3, 6, …), so a lone pixel at (1,1)
    // is missed while one at (3,3) is found.
    EXPECT_FALSE(imageHasVisiblePixels(withPixel(200, 1, 1, 255))) << "large images are sampled every third pixel";
    EXPECT_TRUE(imageHasVisiblePixels(withPixel(200, 3, 3, 255)));
    // 57 and 91 are not multiples of 3, so a 100-pixel image is read in full. Alpha 11 counts as
    // visible and alpha 10 does not.
    EXPECT_TRUE(imageHasVisiblePixels(withPixel(100, 57, 91, 11)));
    EXPECT_FALSE(imageHasVisiblePixels(withPixel(100, 57, 91, 10)));
}

TEST(IconCache, KeyedByPathAndIndexWithFailuresCached) {
    AppFixture m;
    m.file("C:\\Icons\\app.ico", icoFile({{solid(32, kRed), Encoding::Dib32}}));
    EXPECT_TRUE(loadIconCached("", 0).isNull());
    const QImage first = loadIconCached("C:\\Icons\\app.ico", 0);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(colourOf(first), QColor(Qt::red));
    EXPECT_TRUE(loadIconCached("C:\\Icons\\missing.ico", 0).isNull());

    // Changed files keep their first answer for the rest of the run.
    m.file("C:\\Icons\\app.ico", icoFile({{solid(32, kBlue), Encoding::Dib32}}));
    m.file("C:\\Icons\\missing.ico", icoFile({{solid(32, kBlue), Encoding::Dib32}}));
    EXPECT_EQ(colourOf(loadIconCached("C:\\Icons\\app.ico", 0)), QColor(Qt::red));
    EXPECT_TRUE(loadIconCached("C:\\Icons\\missing.ico", 0).isNull());
    // Index 1 is a fresh key, so the rewritten file is read and gives blue.
    EXPECT_EQ(colourOf(loadIconCached("C:\\Icons\\app.ico", 1)), QColor(Qt::blue)) << "another index is another key";
}

TEST(IconExtraction, PicturesExecutablesAndInvisibleIcons) {
    AppFixture m;
    m.file("C:\\P\\logo.png", pngFile(solid(24, kGreen)))
        .file("C:\\P\\clear.png", pngFile(solid(32, kClear)))
        .file("C:\\P\\clear.ico", icoFile({{solid(32, kClear), Encoding::Dib32}}))
        .file("C:\\P\\app.exe", exeWith(kBlue))
        .file("C:\\P\\plain.exe", peFile({}))
        .file("C:\\P\\notes.txt", "just text");
    EXPECT_EQ(colourOf(extractIconImage("C:\\P\\logo.png", 0)), QColor(Qt::green));
    // Forward slashes are accepted in the path.
    EXPECT_EQ(colourOf(extractIconImage("C:/P/app.exe", 0)), QColor(Qt::blue));
    // Transparent pictures and icons, an executable without icons, a text file, a missing file and
    // a network share path all yield a null image.
    for (const char* none : {"C:\\P\\clear.png", "C:\\P\\clear.ico", "C:\\P\\plain.exe", "C:\\P\\notes.txt",
                             "C:\\P\\missing.exe", "\\\\server\\share\\app.exe"})
        EXPECT_TRUE(extractIconImage(none, 0).isNull()) << none;
}

TEST(IconResolution, IconLocationSplitting) {
    struct Case {
        const char* text;
        const char* path;
        int index;
    } cases[] = {{"\"C:\\App\\app.exe\",0", "C:\\App\\app.exe", 0},
                 {"C:\\App\\app.exe,-101", "C:\\App\\app.exe", -101},
                 {"C:\\My,App\\app.exe", "C:\\My,App\\app.exe", 0},
                 {"E:\\Apps\\Draw, Paint & Print\\dpp.exe,1", "E:\\Apps\\Draw, Paint & Print\\dpp.exe", 1},
                 {" C:\\App\\app.ico ", "C:\\App\\app.ico", 0}};
    for (const auto& c : cases) {
        const IconLocation location = splitIconLocation(c.text);
        EXPECT_EQ(location.path, c.path) << c.text;
        EXPECT_EQ(location.index, c.index) << c.text;
    }
}

TEST(IconResolution, StepsInOrderAndTheirFallbacks) {
    AppFixture m;
    m.file("C:\\Program Files\\MyApp\\launcher.exe", exeWith(kGreen))
        .file("C:\\Program Files\\MyApp\\myapp.exe", exeWith(kBlue))
        .file("C:\\Program Files\\MyApp\\setup.exe", exeWith(kRed))
        .file("C:\\Program Files\\MyApp\\MyAppUpdate.exe", exeWith(kRed))
        .file("C:\\Program Files\\MyApp\\clear.ico", icoFile({{solid(32, kClear), Encoding::Dib32}}))
        .file("C:\\Program Files\\MyApp\\red.ico", icoFile({{solid(32, kRed), Encoding::Dib32}}))
        .file("C:\\Tools\\tool.exe", exeWith(kGreen));
    SoftwareInfo sw;
    sw.displayName = "MyApp";
    sw.installLocation = "C:\\Program Files\\MyApp";
    sw.displayIcon = "C:\\Program Files\\MyApp\\red.ico";
    // The second argument enables window matching, which applies only in the details dialog. The
    // third set to true gives the fast listing, logged as mode=fast further down.
    EXPECT_EQ(colourOf(resolveIcon(&sw, false, true)), QColor(Qt::red)) << "DisplayIcon first";

    sw.displayIcon = "C:\\Program Files\\MyApp\\clear.ico";
    // setup.exe and MyAppUpdate.exe are red, so blue shows they were skipped and myapp.exe was
    // chosen before launcher.exe.
    EXPECT_EQ(colourOf(resolveIcon(&sw, false, true)), QColor(Qt::blue))
        << "an invisible icon falls through; helpers are skipped and the named program comes first";

    // Without an install folder, the program named in the uninstall command supplies the icon.
    sw.installLocation.clear();
    sw.uninstallString = "\"C:\\Tools\\tool.exe\" /remove";
    EXPECT_EQ(colourOf(resolveIcon(&sw, false, true)), QColor(Qt::green)) << "the uninstall command's program";
    // An MsiExec command gives nothing, and the list icon then falls back to the name's
    // placeholder.
    sw.uninstallString = "MsiExec.exe /X{11111111-2222-3333-4444-555555555555}";
    EXPECT_TRUE(resolveIcon(&sw, false, true).isNull());
    EXPECT_EQ(pixelOf(listIconForSoftware(&sw), 2, 10), pixelOf(makePlaceholderIcon("MyApp"), 2, 10));
}

TEST(IconResolution, WindowsInstallerProductIcon) {
    AppFixture m;
    m.file("C:\\Windows\\Installer\\{12345678-ABCD-EF01-2345-6789ABCDEF01}\\product.ico",
           icoFile({{solid(32, kGreen), Encoding::Dib32}}));
    // The ProductIcon value is read from the installer's Products key that corresponds to the
    // braced code at the end of regPath.
    m.registry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Installer\\Products\\87654321DCBA10FE32547698BADCFE10]\n"
               "\"ProductIcon\"=\"C:\\\\Windows\\\\Installer\\\\{12345678-ABCD-EF01-2345-6789ABCDEF01}\\\\product.ico\"\n");
    SoftwareInfo sw;
    sw.displayName = "Product";
    sw.regPath = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{12345678-ABCD-EF01-2345-6789ABCDEF01}";
    EXPECT_EQ(msiProductIconPath(&sw),
              "C:\\Windows\\Installer\\{12345678-ABCD-EF01-2345-6789ABCDEF01}\\product.ico");
    EXPECT_EQ(colourOf(resolveIcon(&sw, false, true)), QColor(Qt::green));
    sw.regPath = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{1234-5678}";
    // A braced value that is not a full product code gives an empty path.
    EXPECT_EQ(msiProductIconPath(&sw), "");
}

TEST(IconResolution, FullModeScoresCandidatesAndMatchesWindows) {
    AppFixture m;
    m.file("C:\\Apps\\Foo\\foo.exe", exeWith(kGreen))
        .file("C:\\Apps\\Foo\\sub\\bar.exe", exeWith(kRed))
        .file("C:\\Apps\\Foo\\sub\\deeper\\foo.exe", exeWith(kRed))
        .file("C:\\Program Files\\Mail\\mail.exe", exeWith(kBlue));
    // Candidates are joined to the given folder with forward slashes; the deeper foo.exe is not
    // listed.
    EXPECT_EQ(scanExeCandidates("C:\\Apps\\Foo", "Foo Bar", "Foo Inc"),
              QStringList({"C:\\Apps\\Foo/foo.exe", "C:\\Apps\\Foo/sub/bar.exe"}));
    // Lower-cased, with the parenthesised part dropped: the whole phrase first, then its words.
    // The lone "2" is not a token.
    EXPECT_EQ(tokenizeName("Foo Bar 2 (x64)"), QStringList({"foo bar 2", "foo", "bar"}));

    // Each setting pairs a program path with a window title after "|"; this title contains the
    // entry's name.
    m.setting("windows", "window1", "C:\\Program Files\\Mail\\mail.exe|Inbox - Foo Mail");
    SoftwareInfo sw;
    sw.displayName = "Foo Mail";
    EXPECT_TRUE(resolveIcon(&sw, false, false).isNull()) << "only the details dialog matches windows";
    EXPECT_EQ(colourOf(resolveIcon(&sw, true, false)), QColor(Qt::blue));
}

TEST(IconResolution, CommonApplicationDataFolderOfThePublisher) {
    AppFixture m;
    // The publisher text leads to a folder under C:\ProgramData. The red updater there is skipped
    // and the green main program wins.
    m.file("C:\\ProgramData\\Tencent\\WeChat\\WeChatUpdate.exe", exeWith(kRed))
        .file("C:\\ProgramData\\Tencent\\WeChat\\WeChat.exe", exeWith(kGreen))
        .file("C:\\ProgramData\\Evil\\x.exe", exeWith(kRed));
    SoftwareInfo sw;
    sw.displayName = "微信";
    sw.publisher = "腾讯科技(深圳)有限公司";
    EXPECT_EQ(colourOf(resolveIcon(&sw, false, false)), QColor(Qt::green));
    SoftwareInfo climbing;
    // A name of ".." must not lead outside the ProgramData folder to the red x.exe.
    climbing.displayName = "..";
    climbing.publisher = "Evil";
    EXPECT_TRUE(resolveIcon(&climbing, false, false).isNull()) << "registry text never leaves its folder";
}

TEST(IconResolution, FastListingIsByCaseSensitiveNameWithForwardSlashes) {
    AppFixture m;
    m.file("C:\\Program Files\\Zoo\\apple.exe", exeWith(kGreen))
        .file("C:\\Program Files\\Zoo\\Zebra.exe", exeWith(kBlue))
        .file("C:\\Program Files\\Zoo\\notes.txt");
    // A link whose target is gone is not a file of the listing.
    std::filesystem::create_symlink(m.host("C:\\Program Files\\Zoo\\gone.exe"),
                                    m.host("C:\\Program Files\\Zoo\\Broken.exe"));
    switchIconLogOn(m);
    SoftwareInfo sw;
    sw.displayName = "Animals";
    // The trailing backslash must not double a separator; the log shows forward slashes.
    sw.installLocation = "C:\\Program Files\\Zoo\\";
    // Upper case sorts before lower case: Zebra.exe is tried before apple.exe.
    EXPECT_EQ(colourOf(resolveIcon(&sw, false, true)), QColor(Qt::blue));
    const QString text = startupLog(m);
    EXPECT_TRUE(text.contains(QString::fromUtf8("候选=2 mode=fast"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("尝试 'C:/Program Files/Zoo/Zebra.exe' -> HIT"))) << text.toStdString();
}

TEST(IconDebugLog, StepsAreLoggedWhenTheMarkerFileExists) {
    AppFixture m;
    switchIconLogOn(m);
    SoftwareInfo sw;
    sw.displayName = "Msi Thing";
    // An MsiExec command is the installer itself, so step 3 logs that it skips the uninstaller.
    sw.uninstallString = "MsiExec.exe /X{11111111-2222-3333-4444-555555555555}";
    resolveIcon(&sw, false, true);
    EXPECT_TRUE(startupLog(m).contains(QString::fromUtf8("[icon] step3 'Msi Thing' 跳过卸载器 '")));
}
