/*
 * Tests the window's background picture. A picture chosen through the file-dialog seam is stored
 * as a PNG copy in the application data folder and shown again by a new window. Unreadable files
 * and missing wallpapers leave everything unchanged, the desktop wallpaper is taken from the
 * hosted registry, and the dim, mode and blur settings are stored and restored. The cover, centre,
 * tile and veil painting is checked pixel by pixel. Each test builds its own AppFixture, so
 * settings, the data folder and seam answers start empty. The helpers make solid pictures in
 * memory, encode them and write them as host files for the dialog to answer with.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QStandardPaths>

#include "app/appearance/background_picture.h"
#include "app/file_dialog.h"
#include "app/message_box.h"
#include "app/uninstaller_window.h"
#include "tests/app/app_fixture.h"
#include "tests/app/window_test_access.h"

namespace {

// RGB32 has no alpha, so every pixel is the opaque colour given.
QImage solid(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The bytes of the image in the given format, built in memory so a test can also cut or alter them
// before writing.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A file on this computer for the file dialog to answer with.
QString hostFile(const AppFixture& m, const QString& name, const QByteArray& bytes) {
    // The pictures live beside the hosted machine's root, not inside it, as a file the user picks
    // from this computer.
    const QString path = QString::fromStdString((m.root().parent_path() / "pictures").string());
    QDir().mkpath(path);
    QFile f(path + "/" + name);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
}

// Where the window keeps its stored copy; several tests check that it exists, or that it is gone.
QString storedCopy() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/custom_bg.png";
}

// Called by name through the meta-object, so slots of any access are reachable; a misspelt name
// only fails the call.
void invoke(UninstallerWindow& w, const char* slot) { QMetaObject::invokeMethod(&w, slot); }

// The window's own painting alone, without its children.
QImage paintWindow(UninstallerWindow& w, QSize size) {
    w.resize(size);
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(Qt::green);
    // Only the window background is drawn. Pixels the window leaves unpainted stay green, which
    // neither reddish nor bluish accepts.
    w.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

// A 40-point margin tolerates blending and scaling at edges.
bool reddish(QColor c) { return c.red() > c.blue() + 40; }
bool bluish(QColor c) { return c.blue() > c.red() + 40; }

}  // namespace

TEST(Background, ChosenPicturesAreStoredAsPngAndShownAfterARestart) {
    AppFixture m;
    // The stored sizes show the bound of 2560 x 1600 with the aspect kept. 3000 x 1000 is scaled
    // by 2560/3000 to 2560 x 853. 2000 x 2000 is scaled by 1600/2000 to 1600 x 1600, and an exact
    // 2560 x 1600 is left as it is.
    struct Case {
        const char* name;
        const char* format;
        QSize size, stored;
    } cases[] = {{"wide.jpg", "JPG", {3000, 1000}, {2560, 853}},
                 {"exact.png", "PNG", {2560, 1600}, {2560, 1600}},
                 {"square.png", "PNG", {2000, 2000}, {1600, 1600}}};
    for (const Case& c : cases) {
        // A fresh window per case; each choice overwrites the one stored copy.
        UninstallerWindow w;
        w.buildUi();
        FileDialog::setNextAnswer(hostFile(m, c.name, encoded(solid(c.size.width(), c.size.height(), Qt::red), c.format)));
        invoke(w, "setCustomBackground");
        // The reader below needs the file, so its absence stops this test.
        ASSERT_TRUE(QFile::exists(storedCopy())) << c.name;
        QImageReader reader(storedCopy());
        EXPECT_EQ(reader.format(), "png") << c.name;
        EXPECT_EQ(reader.size(), c.stored) << c.name;
        EXPECT_TRUE(AppFixture::storedSetting("customBg").toBool());
        EXPECT_TRUE(WindowTestAccess::action(w, "clear")->isEnabled());

        // A second window built while the first still lives; initAndShow must find the setting and
        // the stored copy on its own.
        UninstallerWindow restarted;
        restarted.initAndShow();
        EXPECT_EQ(WindowTestAccess::background(restarted).size(), c.stored) << c.name;
    }
    // Checks the filter only of the last dialog shown.
    EXPECT_EQ(FileDialog::answeredDialogs().last().filter, QString::fromUtf8("图片 (*.png *.jpg *.jpeg *.bmp *.webp)"));
}

TEST(Background, PicturesThatCannotBeReadChangeNothing) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    QByteArray png = encoded(solid(64, 64, Qt::blue), "PNG");
    // A PNG header announcing 60000 x 60000 pixels: more than Qt may allocate.
    QByteArray huge = png.left(33);
    const uchar giant[8] = {0x00, 0x00, 0xEA, 0x60, 0x00, 0x00, 0xEA, 0x60};
    // Keeps the PNG signature and header chunk (33 bytes) and writes the table over the eight
    // bytes at offset 16, the header's width and height fields.
    huge.replace(16, 8, reinterpret_cast<const char*>(giant), 8);
    // A file cut in half, plain text, the oversized header and an empty file.
    const QByteArray inputs[] = {png.left(png.size() / 2), QByteArray("not a picture"), huge, QByteArray()};
    for (const QByteArray& bytes : inputs) {
        // Cleared per input so the count below is this input's alone.
        MessageBox::answeredBoxes().clear();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        FileDialog::setNextAnswer(hostFile(m, "bad.png", bytes));
        invoke(w, "setCustomBackground");
        ASSERT_EQ(MessageBox::answeredBoxes().size(), 1);
        EXPECT_EQ(MessageBox::answeredBoxes()[0].text, QString::fromUtf8("无法读取该图片文件，请换一张试试。"));
        EXPECT_TRUE(WindowTestAccess::background(w).isNull());
        // A failed read must not leave a stored copy behind.
        EXPECT_FALSE(QFile::exists(storedCopy()));
    }
    // An empty answer stands for a cancelled dialog.
    FileDialog::setNextAnswer("");  // cancelled: nothing at all
    invoke(w, "setCustomBackground");
    EXPECT_TRUE(WindowTestAccess::background(w).isNull());
}

TEST(Background, DesktopWallpaperFromTheMachine) {
    AppFixture m;
    m.file("C:\\Users\\User\\Pictures\\wall.png", encoded(solid(40, 30, Qt::blue), "PNG").toStdString());
    UninstallerWindow w;
    w.buildUi();
    FileDialog::setNextAnswer(hostFile(m, "mine.png", encoded(solid(20, 10, Qt::red), "PNG")));
    invoke(w, "setCustomBackground");
    ASSERT_EQ(WindowTestAccess::background(w).size(), QSize(20, 10));

    // No wallpaper, then one whose file is missing: the custom picture stays.
    for (const char* value : {"", "C:\\\\Users\\\\User\\\\Pictures\\\\gone.png"}) {
        // First an empty Wallpaper, then a path to a missing file. The doubled backslashes are the
        // registry file's escaping. Each must leave the 20 x 10 custom picture and its setting
        // alone.
        m.registry(std::string("[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\"Wallpaper\"=\"") + value + "\"\n");
        MessageBox::answeredBoxes().clear();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        invoke(w, "useDesktopWallpaper");
        ASSERT_EQ(MessageBox::answeredBoxes().size(), 1) << value;
        EXPECT_EQ(MessageBox::answeredBoxes()[0].text,
                  QString::fromUtf8("未检测到系统桌面壁纸（可能是纯色背景），已保持当前背景。"));
        EXPECT_EQ(WindowTestAccess::background(w).size(), QSize(20, 10));
        EXPECT_TRUE(AppFixture::storedSetting("customBg").toBool());
    }

    // Now the value names wall.png, which exists on the machine.
    m.registry("[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\"Wallpaper\"=\"C:\\\\Users\\\\User\\\\Pictures\\\\wall.png\"\n");
    invoke(w, "useDesktopWallpaper");
    EXPECT_EQ(WindowTestAccess::background(w).size(), QSize(40, 30));
    EXPECT_TRUE(WindowTestAccess::action(w, "desktop")->isChecked());
    // Switching to the wallpaper clears the custom flag but keeps the copy, so it can be chosen
    // again.
    EXPECT_FALSE(AppFixture::storedSetting("customBg").toBool());
    EXPECT_TRUE(QFile::exists(storedCopy())) << "the custom copy is kept";

    UninstallerWindow restarted;
    restarted.initAndShow();
    EXPECT_EQ(WindowTestAccess::background(restarted).size(), QSize(40, 30));

    // A custom picture chosen afterwards wins at the next start.
    FileDialog::setNextAnswer(hostFile(m, "mine.png", encoded(solid(20, 10, Qt::red), "PNG")));
    // A new custom choice unchecks the desktop action and sets the flag again.
    invoke(restarted, "setCustomBackground");
    EXPECT_FALSE(WindowTestAccess::action(restarted, "desktop")->isChecked());
    UninstallerWindow third;
    third.initAndShow();
    EXPECT_EQ(WindowTestAccess::background(third).size(), QSize(20, 10));
}

TEST(Background, DimModeAndBlurAreStoredRestoredAndCleared) {
    AppFixture m;
    // Out-of-range stored values: the window must bound dim 7 to 2 and mode -1 to 0.
    AppFixture::storeSetting("bgDim", 7);
    AppFixture::storeSetting("bgMode", -1);
    {
        UninstallerWindow w;
        w.initAndShow();
        EXPECT_TRUE(WindowTestAccess::action(w, "dim2")->isChecked()) << "bounded to 0..2";
        EXPECT_TRUE(WindowTestAccess::action(w, "mode0")->isChecked());
        EXPECT_FALSE(WindowTestAccess::action(w, "clear")->isEnabled()) << "no picture";
        QMetaObject::invokeMethod(&w, "setBgDim", Q_ARG(int, 0));
        QMetaObject::invokeMethod(&w, "setBgMode", Q_ARG(int, 2));
        QMetaObject::invokeMethod(&w, "setBgBlur", Q_ARG(bool, true));
        FileDialog::setNextAnswer(hostFile(m, "p.png", encoded(solid(20, 10, Qt::red), "PNG")));
        invoke(w, "setCustomBackground");
    }
    UninstallerWindow w;
    w.initAndShow();
    for (const char* checked : {"dim0", "mode2", "blur"}) EXPECT_TRUE(WindowTestAccess::action(w, checked)->isChecked());
    ASSERT_FALSE(WindowTestAccess::background(w).isNull());

    // Clearing removes the picture, the stored copy and the setting, and disables the clear
    // action.
    invoke(w, "clearCustomBackground");
    EXPECT_TRUE(WindowTestAccess::background(w).isNull());
    EXPECT_FALSE(QFile::exists(storedCopy()));
    EXPECT_FALSE(AppFixture::storedSetting("customBg").toBool());
    EXPECT_FALSE(WindowTestAccess::action(w, "clear")->isEnabled());
}

TEST(Background, PaintingCoverCentreAndTile) {
    AppFixture m;
    UninstallerWindow w;
    w.buildUi();
    // Cover: 1600 x 900 in 800 x 600 is scaled to 1066 x 600 and cut 133 px
    // from the left, where a red band 190 px wide of the original ends.
    QImage banded = solid(1600, 900, Qt::blue);
    for (int y = 0; y < 900; ++y)
        for (int x = 0; x < 190; ++x) banded.setPixelColor(x, y, Qt::red);
    // The scale is max(800/1600, 600/900) = 2/3, giving 1066 x 600. The excess of 266 px is cut as
    // 133 on each side. The red band shrinks to about 127 px, so all of it falls in the cut.
    WindowTestAccess::setBackground(w, QPixmap::fromImage(banded));
    QImage painted = paintWindow(w, {800, 600});
    EXPECT_TRUE(bluish(painted.pixelColor(2, 300))) << "uncut, the red band would show at the left";

    // Centre: a 100 x 50 picture sits at (350, 275).
    QMetaObject::invokeMethod(&w, "setBgMode", Q_ARG(int, 1));
    WindowTestAccess::setBackground(w, QPixmap::fromImage(solid(100, 50, Qt::red)));
    painted = paintWindow(w, {800, 600});
    // (800 - 100) / 2 = 350 and (600 - 50) / 2 = 275, so the last red pixel is (449, 324) and its
    // neighbours outside are not red.
    EXPECT_TRUE(reddish(painted.pixelColor(350, 275)));
    EXPECT_TRUE(reddish(painted.pixelColor(449, 324)));
    EXPECT_FALSE(reddish(painted.pixelColor(349, 275)));
    EXPECT_FALSE(reddish(painted.pixelColor(450, 324)));

    // Tile: a 1000 px wide picture, red left half, is tiled 256 px wide.
    QImage halves = solid(1000, 100, Qt::blue);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 500; ++x) halves.setPixelColor(x, y, Qt::red);
    QMetaObject::invokeMethod(&w, "setBgMode", Q_ARG(int, 2));
    WindowTestAccess::setBackground(w, QPixmap::fromImage(halves));
    painted = paintWindow(w, {800, 600});
    // At 256 px wide the red half spans x 0 to 127. x 200 falls in the blue half, and x 266 falls
    // at 10 in the second tile.
    EXPECT_TRUE(reddish(painted.pixelColor(10, 5)));
    EXPECT_TRUE(bluish(painted.pixelColor(200, 5)));
    EXPECT_TRUE(reddish(painted.pixelColor(266, 5)));

    // The veil: white at 210 of 255 over a dark picture in the light theme.
    QMetaObject::invokeMethod(&w, "setBgDim", Q_ARG(int, 2));
    WindowTestAccess::setBackground(w, QPixmap::fromImage(solid(64, 64, Qt::black)));
    painted = paintWindow(w, {300, 300});
    // White at 210/255 over black gives 255 × 210 / 255 = 210 in each channel.
    EXPECT_NEAR(painted.pixelColor(20, 20).red(), 210, 2);
}

TEST(Background, BlurKeepsTheSizeAndSoftensEdges) {
    QImage sharp = solid(40, 40, Qt::black);
    for (int y = 0; y < 40; ++y)
        for (int x = 20; x < 40; ++x) sharp.setPixelColor(x, y, Qt::white);
    // The white half starts at column 20, so a blurred pixel there must lie between black and
    // white.
    const QImage blurred = blurImage(sharp);
    EXPECT_EQ(blurred.size(), sharp.size());
    const int edge = blurred.pixelColor(20, 20).red();
    EXPECT_GT(edge, 20);
    EXPECT_LT(edge, 235);
    EXPECT_EQ(blurImage(solid(3, 3, Qt::red)).size(), QSize(3, 3)) << "the quarter-size copy is at least 1 px";
    // A null image passes through as null.
    EXPECT_TRUE(blurImage(QImage()).isNull());
}
