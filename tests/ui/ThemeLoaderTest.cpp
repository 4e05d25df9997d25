// TThemeLoader: good, bad and partial theme folders made by the tests, and the theme menu.
#include "ThemeLoader.h"
#include "ThemeMessages.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Creates theme folders in a temporary directory, runs a loader on them and checks the theme data,
// the stored theme name, the messages and what the host received. Googletest makes a new fixture
// for each test, so the files and state of one test don't reach the next. Within a test, Apply
// works on the same theme data, name and host each time, which lets a second load show what it
// resets. ExpectBuiltin is the shared check for a load that ended in the built-in theme.
class TFakeThemeHost : public IThemeHost
{
public:
    // Keeps the last values received and counts the calls. The count is needed because Applied
    // starts out with default values, so comparing it with the defaults can't show that a call
    // took place.
    void ApplyThemeColors(const TThemeValues& values) override
    {
        Applied = values;
        ++ApplyCount;
    }

    TThemeValues Applied;
    int ApplyCount = 0;
};

class ThemeLoaderTest : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running without a directory. FAppDir ends in a
    // slash because Folder appends "themes/" to it directly.
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FAppDir = FDir.path() + QLatin1Char('/');
        QDir().mkpath(FAppDir + QStringLiteral("themes"));
    }

    // The name goes into the path unchecked, which some tests use: ".." gives the application
    // folder itself and "." the themes folder. The result ends in a slash, so a file name can be
    // appended as it is.
    QString Folder(const QString& name) const
    {
        return FAppDir + QStringLiteral("themes/") + name + QLatin1Char('/');
    }

    // Creates the folder when needed and replaces a file that already exists, so a test can build
    // a good theme first and then spoil one file of it. The file is closed on return, before a
    // loader reads it. A failed ASSERT ends this helper but not the calling test.
    void WriteFile(const QString& name, const QString& file, const QByteArray& bytes)
    {
        QDir().mkpath(Folder(name));
        QFile f(Folder(name) + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    void WriteBitmap(const QString& name, const QString& file, QSize size, QColor colour)
    {
        QDir().mkpath(Folder(name));
        // The source is a 32-bit image, yet the tests expect 24-bit bitmaps in the theme, whatever
        // image format the file was written from.
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(Folder(name) + file, "BMP"));
    }

    // A complete theme whose back.bmp is one colour, so the tests can see it was loaded.
    void MakeTheme(const QString& name, const QByteArray& ini, bool withAlpha = true)
    {
        WriteFile(name, QStringLiteral("colors.ini"), ini);
        // The sizes are those of the built-in bitmaps, and each bitmap has its own colour, so a
        // mix-up between two files would show.
        WriteBitmap(name, QStringLiteral("back.bmp"), {376, 159}, QColor(1, 2, 3));
        WriteBitmap(name, QStringLiteral("digits.bmp"), {415, 22}, QColor(4, 5, 6));
        WriteBitmap(name, QStringLiteral("icons.bmp"), {132, 28}, QColor(7, 8, 9));
        WriteBitmap(name, QStringLiteral("level.bmp"), {60, 145}, QColor(10, 11, 12));
        if (withAlpha)
            WriteBitmap(name, QStringLiteral("alpha.bmp"), {415, 22}, QColor(13, 14, 15));
    }

    // Uses a new loader for each call, so whatever lasts from one load to the next is in the
    // fixture's members. FMessages is replaced, not extended: after two calls it holds the
    // messages of the second.
    void Apply(const QString& name)
    {
        TThemeLoader loader(FTheme, FThemeName, FHost, FAppDir, TCodePage::Western);
        FMessages = loader.Theme(name);
    }

    // Reads the themes folder anew, with the tick decided by the present FThemeName. A test can
    // therefore change the name and call this again without loading a theme.
    QList<TThemeMenuItem> Menu()
    {
        TThemeLoader loader(FTheme, FThemeName, FHost, FAppDir, TCodePage::Western);
        return loader.ThemeMenuItems();
    }

    // Loads the built-in bitmaps into separate theme data and compares the images by content,
    // together with the values, the name and what the host has. A load that fails halfway must
    // pass all of this, so nothing of the failed theme may remain.
    void ExpectBuiltin()
    {
        TThemeData builtin;
        TThemeLoader::LoadBuiltinBitmaps(builtin);
        EXPECT_EQ(FTheme.Values, TThemeValues());
        EXPECT_EQ(FTheme.BackBitmap, builtin.BackBitmap);
        EXPECT_EQ(FTheme.DigitsBitmap, builtin.DigitsBitmap);
        EXPECT_EQ(FTheme.DigitsAlpha, builtin.DigitsAlpha);
        EXPECT_EQ(FTheme.IconsBitmap, builtin.IconsBitmap);
        EXPECT_EQ(FTheme.LevelBitmap, builtin.LevelBitmap);
        EXPECT_TRUE(FThemeName.isEmpty());
        EXPECT_EQ(FHost.Applied, TThemeValues());
    }

    QTemporaryDir FDir;
    QString FAppDir;
    TThemeData FTheme;
    // Starts out non-empty so that ExpectBuiltin can tell a name the loader cleared from one it
    // left alone. Tests that load in a loop set it again for the same reason.
    QString FThemeName = QStringLiteral("previous");
    TFakeThemeHost FHost;
    QList<TThemeMessage> FMessages;
};

} // namespace

TEST_F(ThemeLoaderTest, BuiltinBitmapsHaveTheirSizesAnd24Bits)
{
    // An empty name asks for the built-in theme.
    Apply(QString());
    const struct
    {
        const QImage& Image;
        QSize Size;
    } cases[] = {{FTheme.BackBitmap, {376, 159}},
                 {FTheme.DigitsBitmap, {415, 22}},
                 {FTheme.DigitsAlpha, {415, 22}},
                 {FTheme.IconsBitmap, {132, 28}},
                 {FTheme.LevelBitmap, {60, 145}}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.Image.size(), c.Size);
        EXPECT_EQ(c.Image.format(), QImage::Format_RGB888);
    }
    ExpectBuiltin();
    // One load tells the host about the colours exactly once.
    EXPECT_EQ(FHost.ApplyCount, 1);
    EXPECT_TRUE(FMessages.isEmpty());
}

TEST_F(ThemeLoaderTest, GoodThemeSetsItsValuesAndBitmaps)
{
    // Also covers a comment line and spaces around ":=", neither of which may cause a message.
    MakeTheme(QStringLiteral("Good"), "// a comment\r\nMW_FRAMECOLOR := 0000FF\r\nDIGIT_WIDTH := 18\r\n");
    Apply(QStringLiteral("Good"));
    EXPECT_TRUE(FMessages.isEmpty());
    EXPECT_EQ(FThemeName, QStringLiteral("Good"));
    EXPECT_EQ(FTheme.Values.MW_FRAMECOLOR, 0x0000FFu);
    EXPECT_EQ(FTheme.Values.DIGIT_WIDTH, 18);
    // A key that the file leaves out keeps its default value.
    EXPECT_EQ(FTheme.Values.TB_SONGCOLOR, TThemeValues().TB_SONGCOLOR);
    EXPECT_EQ(FHost.Applied.MW_FRAMECOLOR, 0x0000FFu);
    EXPECT_EQ(ThemeColor(FHost.Applied.MW_FRAMECOLOR), QColor(255, 0, 0)); // low byte is red
    for (const QImage* image : {&FTheme.BackBitmap, &FTheme.DigitsBitmap, &FTheme.DigitsAlpha,
                                &FTheme.IconsBitmap, &FTheme.LevelBitmap})
        EXPECT_EQ(image->format(), QImage::Format_RGB888);
    EXPECT_EQ(FTheme.BackBitmap.pixelColor(5, 5), QColor(1, 2, 3));
    EXPECT_EQ(FTheme.DigitsAlpha.pixelColor(5, 5), QColor(13, 14, 15));
}

// alpha.bmp is the one bitmap a theme may lack. Without it the theme still loads under its own
// name and DigitsAlpha is a null image, whereas a missing level.bmp cancels the load.
TEST_F(ThemeLoaderTest, ThemeWithoutAlphaHasNoCoverageStrip)
{
    MakeTheme(QStringLiteral("Flat"), "", false);
    Apply(QStringLiteral("Flat"));
    EXPECT_TRUE(FMessages.isEmpty());
    EXPECT_TRUE(FTheme.DigitsAlpha.isNull());
    EXPECT_EQ(FThemeName, QStringLiteral("Flat"));
}

TEST_F(ThemeLoaderTest, MissingFolderOrColorsIniGivesBuiltinSilently)
{
    // This folder has a bitmap but no colors.ini, and it is colors.ini that makes a folder a
    // theme. No message appears, unlike for a theme that has its colors.ini but lacks a bitmap.
    WriteBitmap(QStringLiteral("NoIni"), QStringLiteral("back.bmp"), {376, 159}, Qt::red);
    for (const char* name : {"Nowhere", "NoIni"}) {
        // The round before cleared the name, so it is set again to make the clearing visible in
        // this round too.
        FThemeName = QStringLiteral("previous");
        Apply(QLatin1String(name));
        EXPECT_TRUE(FMessages.isEmpty()) << name;
        ExpectBuiltin();
    }
}

TEST_F(ThemeLoaderTest, NamesThatLeaveTheThemesFolderAreNoThemes)
{
    // A broken "theme" one level up would show a message if it were read at all.
    MakeTheme(QStringLiteral(".."), "MW_FRAMECOLOR:=nothex\r\n");
    // With this folder present, "../themes/Good" and "Good/" lead to a complete theme on disk.
    // They can be refused only by looking at the name, not because a file is missing.
    MakeTheme(QStringLiteral("Good"), "");
    for (const char* name : {"..", ".", "../themes/Good", "Good/", "Good\\"}) {
        FThemeName = QStringLiteral("previous");
        Apply(QLatin1String(name));
        EXPECT_TRUE(FMessages.isEmpty()) << name;
        ExpectBuiltin();
    }
}

TEST_F(ThemeLoaderTest, InvalidColourShowsItsLineAndFallsBack)
{
    MakeTheme(QStringLiteral("Bad"), "// one\r\n\r\nTB_DESCCOLOR:=00FF00\r\nTB_SONGCOLOR:=$00FF00\r\n");
    Apply(QStringLiteral("Bad"));
    EXPECT_EQ(FMessages, (QList<TThemeMessage>{
                             {QStringLiteral("The color.ini file contains an invalid color value in line 4.  "
                                             "\n\r\n\rCanceled loading the theme \"Bad\".  "),
                              QStringLiteral("Theme Load Error")}}));
    ExpectBuiltin();
}

TEST_F(ThemeLoaderTest, MissingBitmapNamesItAndDropsTheEarlierOnes)
{
    MakeTheme(QStringLiteral("Partial"), "MW_FRAMECOLOR:=0000FF\r\n");
    // The colours and the other bitmaps are good, so values or images kept from them would make
    // ExpectBuiltin fail.
    QFile::remove(Folder(QStringLiteral("Partial")) + QStringLiteral("level.bmp"));
    Apply(QStringLiteral("Partial"));
    EXPECT_EQ(FMessages,
              (QList<TThemeMessage>{{QStringLiteral("The bitmap file \"level.bmp\" is not found.  "
                                                    "\n\r\n\rCanceled loading the theme \"Partial\".  "),
                                     QStringLiteral("Invalid theme file")}}));
    ExpectBuiltin();
}

TEST_F(ThemeLoaderTest, FileThatIsNoBitmapIsInvalid)
{
    for (const char* file : {"back.bmp", "digits.bmp", "icons.bmp", "level.bmp", "alpha.bmp"}) {
        // Each file gets a folder of its own, such as "Broken_back" or "Broken_digi", so just one
        // file is broken in each round.
        const QString name = QStringLiteral("Broken_") + QLatin1String(file).left(4);
        MakeTheme(name, "");
        // The text begins with "BM", the signature of a bitmap file, so a check of the first two
        // bytes alone would let it through.
        WriteFile(name, QLatin1String(file), "BM this is not a bitmap");
        Apply(name);
        // ASSERT rather than EXPECT, because the next lines index the first message.
        ASSERT_EQ(FMessages.size(), 1) << file;
        EXPECT_EQ(FMessages[0].Caption, ThemeMessages::InvalidFileCaption);
        EXPECT_EQ(FMessages[0].Text,
                  QStringLiteral("The bitmap file \"") + QLatin1String(file) +
                      QStringLiteral("\" is invalid.  \n\r\n\rCanceled loading the theme \"") + name +
                      QStringLiteral("\".  "));
        ExpectBuiltin();
    }
}

TEST_F(ThemeLoaderTest, PictureOfAnotherKindUnderABmpNameIsInvalid)
{
    MakeTheme(QStringLiteral("Png"), "");
    QImage image(376, 159, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The picture is intact and has the right size. Only its format is wrong, and QImage can read
    // a PNG whatever the file is called, so the loader has to insist on the bitmap format itself.
    ASSERT_TRUE(image.save(Folder(QStringLiteral("Png")) + QStringLiteral("back.bmp"), "PNG"));
    Apply(QStringLiteral("Png"));
    ASSERT_EQ(FMessages.size(), 1);
    EXPECT_TRUE(FMessages[0].Text.startsWith(QStringLiteral("The bitmap file \"back.bmp\" is invalid.")));
}

TEST_F(ThemeLoaderTest, DefaultRestoresEveryValue)
{
    MakeTheme(QStringLiteral("Blue"),
              "MW_FRAMECOLOR:=FF0000\r\nLW_BGCOLOR:=FF0000\r\nLW_SELCOLOR:=000001\r\n");
    Apply(QStringLiteral("Blue"));
    // Shows that the theme really was loaded. Otherwise the check after the second load would pass
    // without anything having been restored.
    EXPECT_EQ(FTheme.Values.LW_BGCOLOR, 0xFF0000u);
    Apply(QString());
    ExpectBuiltin();
}

TEST_F(ThemeLoaderTest, MenuListsDefaultThenFoldersWithColorsIni)
{
    MakeTheme(QStringLiteral("One"), "");
    MakeTheme(QStringLiteral("two"), "");
    WriteBitmap(QStringLiteral("NotATheme"), QStringLiteral("back.bmp"), {4, 4}, Qt::red);
    WriteFile(QStringLiteral("."), QStringLiteral("colors.ini"), ""); // a file directly under themes

    // An empty name stands for the built-in theme, so "<Default>" is the entry with the tick.
    FThemeName.clear();
    QList<TThemeMenuItem> items = Menu();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0], (TThemeMenuItem{QStringLiteral("<Default>"), QString(), true}));
    QStringList captions{items[1].Caption, items[2].Caption};
    // Sorted because the test sets no order for the folders, only that "<Default>" comes first.
    captions.sort();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("One"), QStringLiteral("two")}));

    FThemeName = QStringLiteral("two");
    items = Menu();
    for (const TThemeMenuItem& item : items)
        EXPECT_EQ(item.Checked, item.Caption == QStringLiteral("two")) << item.Caption.toStdString();
    // Exact case: "ONE" is not "One".
    FThemeName = QStringLiteral("ONE");
    for (const TThemeMenuItem& item : Menu())
        EXPECT_FALSE(item.Checked) << item.Caption.toStdString();
}

TEST_F(ThemeLoaderTest, TooSmallBitmapsAreAcceptedAsTheyAre)
{
    // DIGIT_WIDTH is 300 while the digit strip is one pixel wide: neither the sizes nor their fit
    // with the values is checked when a theme loads.
    WriteFile(QStringLiteral("Tiny"), QStringLiteral("colors.ini"), "DIGIT_WIDTH:=300\r\n");
    for (const char* file : {"back.bmp", "digits.bmp", "icons.bmp", "level.bmp", "alpha.bmp"})
        WriteBitmap(QStringLiteral("Tiny"), QLatin1String(file), {1, 1}, Qt::green);
    Apply(QStringLiteral("Tiny"));
    EXPECT_TRUE(FMessages.isEmpty());
    EXPECT_EQ(FTheme.BackBitmap.size(), QSize(1, 1));
    EXPECT_EQ(FThemeName, QStringLiteral("Tiny"));
}

TEST_F(ThemeLoaderTest, ThemeFileThatIsNoRegularFileOrTooLargeIsInvalid)
{
    // Each of these once hung the start (a FIFO) or read a whole device or huge file.
    const struct
    {
        const char* File;
        void (*Make)(const QString& path);
    } cases[] = {
        {"back.bmp",
         [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        {"alpha.bmp",
         [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }},
        {"level.bmp", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }},
        {"icons.bmp",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // One byte over the limit, the smallest size that is too large.
             ASSERT_TRUE(file.resize(ThemeBitmapFileLimit + 1)); // sparse: costs no disk
         }},
    };
    for (const auto& c : cases) {
        const QString name = QStringLiteral("Odd_") + QLatin1String(c.File).left(4);
        MakeTheme(name, "");
        const QString path = Folder(name) + QLatin1String(c.File);
        // mkfifo and mkdir both fail when the path exists, so the good bitmap has to go first.
        ASSERT_TRUE(QFile::remove(path));
        c.Make(path);
        Apply(name);
        EXPECT_EQ(FMessages, (QList<TThemeMessage>{{ThemeMessages::InvalidBitmap(QLatin1String(c.File), name),
                                                    ThemeMessages::InvalidFileCaption}}))
            << c.File;
        ExpectBuiltin();
    }
}

TEST_F(ThemeLoaderTest, CutOrOversizedBitmapIsInvalid)
{
    MakeTheme(QStringLiteral("Cut"), "");
    const QString path = Folder(QStringLiteral("Cut")) + QStringLiteral("digits.bmp");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();

    QList<QByteArray> variants;
    // The headers take 54 bytes. The cuts fall inside them (20), right after them with no pixels
    // (54), in the middle of the pixels, and one byte before the end.
    for (qsizetype length : {qsizetype(20), qsizetype(54), whole.size() / 2, whole.size() - 1})
        variants.append(whole.first(length));
    // A few bytes more than the headers, declaring 60000 x 60000 pixels.
    QByteArray huge = whole.first(200);
    // Width and height are 32-bit little-endian numbers at offsets 18 and 22. 60000 is 0xEA60, so
    // 0x60 goes first, then 0xEA; the upper two bytes are already zero because 415 and 22 are
    // small. At 24 bits per pixel this would declare 10.8 billion bytes of pixels in a 200-byte
    // file.
    for (int at : {18, 22}) {
        huge[at] = char(0x60);
        huge[at + 1] = char(0xEA);
    }
    variants.append(huge);

    for (const QByteArray& bytes : variants) {
        // Overwrites the same file each round, while the rest of the theme stays good.
        WriteFile(QStringLiteral("Cut"), QStringLiteral("digits.bmp"), bytes);
        Apply(QStringLiteral("Cut"));
        EXPECT_EQ(FMessages, (QList<TThemeMessage>{{ThemeMessages::InvalidBitmap(QStringLiteral("digits.bmp"),
                                                                                 QStringLiteral("Cut")),
                                                    ThemeMessages::InvalidFileCaption}}))
            << bytes.size() << " bytes";
        ExpectBuiltin();
    }
}

TEST_F(ThemeLoaderTest, ColorsIniTooLargeSaysWhyAndFallsBack)
{
    MakeTheme(QStringLiteral("Big"), "");
    QFile ini(Folder(QStringLiteral("Big")) + QStringLiteral("colors.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadWrite));
    // Grows the empty file to one byte over the limit without writing any text, so the size is the
    // reason for the refusal.
    ASSERT_TRUE(ini.resize(ColorsIniFileLimit + 1));
    ini.close();
    Apply(QStringLiteral("Big"));
    ASSERT_EQ(FMessages.size(), 1);
    // The caption is the one used for load errors, not the one for invalid bitmap files.
    EXPECT_EQ(FMessages[0].Caption, ThemeMessages::LoadErrorCaption);
    EXPECT_TRUE(FMessages[0].Text.contains(QStringLiteral("larger than"))) << FMessages[0].Text.toStdString();
    EXPECT_TRUE(FMessages[0].Text.endsWith(ThemeMessages::Canceled(QStringLiteral("Big"))));
    ExpectBuiltin();
}

// Opening a FIFO for reading normally waits for a writer, and there is none here, so a loader or
// menu that simply opened the file would hang. A colors.ini of this kind counts as absent: no
// message, the built-in theme, and no menu entry.
TEST_F(ThemeLoaderTest, ColorsIniThatIsAFifoMakesNoTheme)
{
    MakeTheme(QStringLiteral("Pipe"), "");
    const QString path = Folder(QStringLiteral("Pipe")) + QStringLiteral("colors.ini");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    Apply(QStringLiteral("Pipe"));
    EXPECT_TRUE(FMessages.isEmpty());
    ExpectBuiltin();
    for (const TThemeMenuItem& item : Menu())
        EXPECT_NE(item.Caption, QStringLiteral("Pipe"));
}
