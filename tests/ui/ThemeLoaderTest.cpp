// TThemeLoader: good, bad and partial theme folders made by the tests, and the theme menu.
#include "ThemeLoader.h"
#include "ThemeMessages.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TFakeThemeHost : public IThemeHost
{
public:
    void ShowThemeError(const QString& text, const QString& caption) override
    {
        Texts.append(text);
        Captions.append(caption);
    }
    void ApplyThemeColors(const TThemeValues& values) override
    {
        Applied = values;
        ++ApplyCount;
    }

    QStringList Texts;
    QStringList Captions;
    TThemeValues Applied;
    int ApplyCount = 0;
};

class ThemeLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FAppDir = FDir.path() + QLatin1Char('/');
        QDir().mkpath(FAppDir + QStringLiteral("themes"));
    }

    QString Folder(const QString& name) const
    {
        return FAppDir + QStringLiteral("themes/") + name + QLatin1Char('/');
    }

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
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(Folder(name) + file, "BMP"));
    }

    // A complete theme whose back.bmp is one colour, so the tests can see it was loaded.
    void MakeTheme(const QString& name, const QByteArray& ini, bool withAlpha = true)
    {
        WriteFile(name, QStringLiteral("colors.ini"), ini);
        WriteBitmap(name, QStringLiteral("back.bmp"), {376, 159}, QColor(1, 2, 3));
        WriteBitmap(name, QStringLiteral("digits.bmp"), {415, 22}, QColor(4, 5, 6));
        WriteBitmap(name, QStringLiteral("icons.bmp"), {132, 28}, QColor(7, 8, 9));
        WriteBitmap(name, QStringLiteral("level.bmp"), {60, 145}, QColor(10, 11, 12));
        if (withAlpha)
            WriteBitmap(name, QStringLiteral("alpha.bmp"), {415, 22}, QColor(13, 14, 15));
    }

    void Apply(const QString& name)
    {
        TThemeLoader loader(FTheme, FThemeName, FHost, FAppDir);
        loader.Theme(name);
    }

    QList<TThemeMenuItem> Menu()
    {
        TThemeLoader loader(FTheme, FThemeName, FHost, FAppDir);
        return loader.ThemeMenuItems();
    }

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
    QString FThemeName = QStringLiteral("previous");
    TFakeThemeHost FHost;
};

} // namespace

TEST_F(ThemeLoaderTest, BuiltinBitmapsHaveTheirSizesAnd24Bits)
{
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
    EXPECT_EQ(FHost.ApplyCount, 1);
    EXPECT_TRUE(FHost.Texts.isEmpty());
}

TEST_F(ThemeLoaderTest, GoodThemeSetsItsValuesAndBitmaps)
{
    MakeTheme(QStringLiteral("Good"), "// a comment\r\nMW_FRAMECOLOR := 0000FF\r\nDIGIT_WIDTH := 18\r\n");
    Apply(QStringLiteral("Good"));
    EXPECT_TRUE(FHost.Texts.isEmpty());
    EXPECT_EQ(FThemeName, QStringLiteral("Good"));
    EXPECT_EQ(FTheme.Values.MW_FRAMECOLOR, 0x0000FFu);
    EXPECT_EQ(FTheme.Values.DIGIT_WIDTH, 18);
    EXPECT_EQ(FTheme.Values.TB_SONGCOLOR, TThemeValues().TB_SONGCOLOR);
    EXPECT_EQ(FHost.Applied.MW_FRAMECOLOR, 0x0000FFu);
    EXPECT_EQ(ThemeColor(FHost.Applied.MW_FRAMECOLOR), QColor(255, 0, 0)); // low byte is red
    for (const QImage* image : {&FTheme.BackBitmap, &FTheme.DigitsBitmap, &FTheme.DigitsAlpha,
                                &FTheme.IconsBitmap, &FTheme.LevelBitmap})
        EXPECT_EQ(image->format(), QImage::Format_RGB888);
    EXPECT_EQ(FTheme.BackBitmap.pixelColor(5, 5), QColor(1, 2, 3));
    EXPECT_EQ(FTheme.DigitsAlpha.pixelColor(5, 5), QColor(13, 14, 15));
}

TEST_F(ThemeLoaderTest, ThemeWithoutAlphaHasNoCoverageStrip)
{
    MakeTheme(QStringLiteral("Flat"), "", false);
    Apply(QStringLiteral("Flat"));
    EXPECT_TRUE(FHost.Texts.isEmpty());
    EXPECT_TRUE(FTheme.DigitsAlpha.isNull());
    EXPECT_EQ(FThemeName, QStringLiteral("Flat"));
}

TEST_F(ThemeLoaderTest, MissingFolderOrColorsIniGivesBuiltinSilently)
{
    WriteBitmap(QStringLiteral("NoIni"), QStringLiteral("back.bmp"), {376, 159}, Qt::red);
    for (const char* name : {"Nowhere", "NoIni"}) {
        FThemeName = QStringLiteral("previous");
        Apply(QLatin1String(name));
        EXPECT_TRUE(FHost.Texts.isEmpty()) << name;
        ExpectBuiltin();
    }
}

TEST_F(ThemeLoaderTest, NamesThatLeaveTheThemesFolderAreNoThemes)
{
    // A broken "theme" one level up would show a message if it were read at all.
    MakeTheme(QStringLiteral(".."), "MW_FRAMECOLOR:=nothex\r\n");
    MakeTheme(QStringLiteral("Good"), "");
    for (const char* name : {"..", ".", "../themes/Good", "Good/", "Good\\"}) {
        FThemeName = QStringLiteral("previous");
        Apply(QLatin1String(name));
        EXPECT_TRUE(FHost.Texts.isEmpty()) << name;
        ExpectBuiltin();
    }
}

TEST_F(ThemeLoaderTest, InvalidColourShowsItsLineAndFallsBack)
{
    MakeTheme(QStringLiteral("Bad"), "// one\r\n\r\nTB_DESCCOLOR:=00FF00\r\nTB_SONGCOLOR:=$00FF00\r\n");
    Apply(QStringLiteral("Bad"));
    ASSERT_EQ(FHost.Texts.size(), 1);
    EXPECT_EQ(FHost.Texts[0], QStringLiteral("The color.ini file contains an invalid color value in line 4.  "
                                             "\n\r\n\rCanceled loading the theme \"Bad\".  "));
    EXPECT_EQ(FHost.Captions[0], QStringLiteral("Theme Load Error"));
    ExpectBuiltin();
}

TEST_F(ThemeLoaderTest, MissingBitmapNamesItAndDropsTheEarlierOnes)
{
    MakeTheme(QStringLiteral("Partial"), "MW_FRAMECOLOR:=0000FF\r\n");
    QFile::remove(Folder(QStringLiteral("Partial")) + QStringLiteral("level.bmp"));
    Apply(QStringLiteral("Partial"));
    ASSERT_EQ(FHost.Texts.size(), 1);
    EXPECT_EQ(FHost.Texts[0], QStringLiteral("The bitmap file \"level.bmp\" is not found.  "
                                             "\n\r\n\rCanceled loading the theme \"Partial\".  "));
    EXPECT_EQ(FHost.Captions[0], QStringLiteral("Invalid theme file"));
    ExpectBuiltin();
}

TEST_F(ThemeLoaderTest, FileThatIsNoBitmapIsInvalid)
{
    for (const char* file : {"back.bmp", "digits.bmp", "icons.bmp", "level.bmp", "alpha.bmp"}) {
        const QString name = QStringLiteral("Broken_") + QLatin1String(file).left(4);
        MakeTheme(name, "");
        WriteFile(name, QLatin1String(file), "BM this is not a bitmap");
        FHost.Texts.clear();
        Apply(name);
        ASSERT_EQ(FHost.Texts.size(), 1) << file;
        EXPECT_EQ(FHost.Texts[0],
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
    ASSERT_TRUE(image.save(Folder(QStringLiteral("Png")) + QStringLiteral("back.bmp"), "PNG"));
    Apply(QStringLiteral("Png"));
    ASSERT_EQ(FHost.Texts.size(), 1);
    EXPECT_TRUE(FHost.Texts[0].startsWith(QStringLiteral("The bitmap file \"back.bmp\" is invalid.")));
}

TEST_F(ThemeLoaderTest, DefaultRestoresEveryValue)
{
    MakeTheme(QStringLiteral("Blue"),
              "MW_FRAMECOLOR:=FF0000\r\nLW_BGCOLOR:=FF0000\r\nLW_SELCOLOR:=000001\r\n");
    Apply(QStringLiteral("Blue"));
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

    FThemeName.clear();
    QList<TThemeMenuItem> items = Menu();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0], (TThemeMenuItem{QStringLiteral("<Default>"), QString(), true}));
    QStringList captions{items[1].Caption, items[2].Caption};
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
    WriteFile(QStringLiteral("Tiny"), QStringLiteral("colors.ini"), "DIGIT_WIDTH:=300\r\n");
    for (const char* file : {"back.bmp", "digits.bmp", "icons.bmp", "level.bmp", "alpha.bmp"})
        WriteBitmap(QStringLiteral("Tiny"), QLatin1String(file), {1, 1}, Qt::green);
    Apply(QStringLiteral("Tiny"));
    EXPECT_TRUE(FHost.Texts.isEmpty());
    EXPECT_EQ(FTheme.BackBitmap.size(), QSize(1, 1));
    EXPECT_EQ(FThemeName, QStringLiteral("Tiny"));
}
