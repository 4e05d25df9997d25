// TForm1: the frame around the panel, the theme submenu, and review pictures of the panel.
#include "TForm1.h"
#include "TPaintBox.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void FillDemoState(TForm1& form)
{
    form.DisplayTexts().GameTitle =
        QStringLiteral("Thunder Harbor Racing Championship Edition (World, revision B)");
    form.Player().SongLine = QStringLiteral("#12 Night Drive on the Coastal Highway");
    form.DisplayTexts().InfoMaker = QStringLiteral("Ostrel Test Works");
    form.DisplayTexts().InfoSystem = QStringLiteral("Arcade system board");
    form.DisplayTexts().InfoHardware = QStringLiteral("FM synthesis, PCM");
    form.DisplayTexts().InfoFile = QStringLiteral("thunderh.zip");
    form.DisplayTexts().InfoParent = QStringLiteral("thunder");
    form.Player().CurSong = 12;
    form.Player().StatusIcon = siPlaying;
    form.Player().IsPlaying = true;
    form.Player().TimeMinText = QStringLiteral("01");
    form.Player().TimeSecText = QStringLiteral("27");
    form.Player().NormalizeActive = true;
    form.Player().HasList = true;
    form.Player().ListMode = true;
    form.Settings().AutoMoveOn = false;
    // A loud moment: a peak pushed up a few ticks ago, bars falling back.
    const int levels[][2] = {{44, 38}, {20, 16}, {36, 41}, {30, 33}};
    for (const auto& l : levels) {
        form.MeterLevels().VULevelL = l[0];
        form.MeterLevels().VULevelR = l[1];
        form.StepMeter();
    }
}

// A complete theme of tiny bitmaps with a blue frame.
void WriteThemeFolder(const QString& appDir, const QString& name)
{
    const QString folder = appDir + QStringLiteral("themes/") + name + QLatin1Char('/');
    QDir().mkpath(folder);
    QFile ini(folder + QStringLiteral("colors.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("MW_FRAMECOLOR:=FF0000\r\n");
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::gray);
    for (const char* file : {"back.bmp", "digits.bmp", "icons.bmp", "level.bmp"})
        ASSERT_TRUE(image.save(folder + QLatin1String(file), "BMP"));
}

// The window with its error boxes recorded instead of shown.
class TQuietForm1 : public TForm1
{
public:
    void ShowThemeError(const QString& text, const QString&) override { Errors.append(text); }
    QStringList Errors;
};

// The program's side of the window, doing nothing: the window shows on its own.
class TQuietEvents : public TMainWindowEvents, public IDisplayActions, public ITrackListTheme
{
public:
    void FormShow() override {}
    void FormClose() override {}
    bool FormKeyDown(int, Qt::KeyboardModifiers) override { return false; }
    void ApplicationMinimized(bool) override {}
    void ToggleNormalize() override {}
    void ToggleListMode() override {}
    void ToggleHexNumber() override {}
    void ApplyTrackListTheme(const TThemeValues&) override {}
};

} // namespace

TEST(TForm1Test, PanelSitsInItsFrameAtTheDesignPlaces)
{
    TForm1 form;
    EXPECT_EQ(form.size(), QSize(388, 198));
    EXPECT_EQ(form.FrameShape()->geometry(), QRect(-24, -1, 421, 167));
    EXPECT_EQ(form.Panel()->geometry(), QRect(6, 3, 376, 159));
    EXPECT_EQ(form.Panel()->objectName(), QStringLiteral("PaintBox1"));
    // The frame lies behind the panel.
    const QObjectList& children = form.children();
    EXPECT_LT(children.indexOf(form.FrameShape()), children.indexOf(form.Panel()));
}

TEST(TForm1Test, ContextMenuStartsWithTheThemeSubmenu)
{
    QTemporaryDir dir;
    const QString appDir = dir.path() + QLatin1Char('/');
    WriteThemeFolder(appDir, QStringLiteral("Alpha"));
    QDir().mkpath(appDir + QStringLiteral("themes/Empty"));
    TQuietForm1 form;
    form.SetAppDir(appDir);
    ASSERT_FALSE(form.ContextMenu()->actions().isEmpty());
    EXPECT_EQ(form.ContextMenu()->actions().first()->text(), QStringLiteral("&Theme"));
    EXPECT_EQ(form.ContextMenu()->actions().first()->menu(), form.ThemeMenu());

    for (int round = 0; round < 2; ++round) { // rebuilt, not appended to, on every opening
        form.PopupMenu1Popup();
        const QList<QAction*> items = form.ThemeMenu()->actions();
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0]->text(), QStringLiteral("<Default>"));
        EXPECT_TRUE(items[0]->isChecked());
        EXPECT_EQ(items[1]->text(), QStringLiteral("Alpha"));
        EXPECT_FALSE(items[1]->isChecked());
    }
    // Picking a theme applies it; the next opening ticks it.
    form.ThemeMenu()->actions()[1]->trigger();
    EXPECT_TRUE(form.Errors.isEmpty());
    EXPECT_EQ(form.Settings().ThemeName, QStringLiteral("Alpha"));
    EXPECT_EQ(form.FrameShape()->palette().color(QPalette::Window), QColor(0, 0, 255));
    form.PopupMenu1Popup();
    EXPECT_FALSE(form.ThemeMenu()->actions()[0]->isChecked());
    EXPECT_TRUE(form.ThemeMenu()->actions()[1]->isChecked());
}

TEST(TForm1Test, ThemeColoursTheFrame)
{
    QTemporaryDir dir;
    const QString appDir = dir.path() + QLatin1Char('/');
    TForm1 form;
    form.SetAppDir(appDir);
    form.Theme(QString());
    EXPECT_EQ(form.FrameShape()->palette().color(QPalette::Window), QColor(0x11, 0x11, 0x11));
}

// Pictures for review: the whole window at 1x, the panel alone at 2x, and the demo theme.
TEST(TForm1Test, RendersReviewPictures)
{
    TQuietForm1 form;
    TQuietEvents events;
    form.AttachEvents(events, events, events);
    form.SetAppDir(qEnvironmentVariable("OSTREL_RUN_DIR") + QLatin1Char('/'));
    form.show();
    FillDemoState(form);
    for (int i = 0; i < 130; ++i) // past the title's wait, so both rows are on their way
        form.DrawDisplay(true);
    const QString out = QStringLiteral(OSTREL_REVIEW_DIR);
    ASSERT_TRUE(form.grab().save(out + QStringLiteral("/panel_review.png")));

    form.DisplayPanel().ChangeScale(form.Panel()->size(), 2.0);
    form.DrawDisplay(false);
    ASSERT_TRUE(form.DisplayPanel().PanelView().save(out + QStringLiteral("/panel_review_2x.png")));

    form.DisplayPanel().ChangeScale(form.Panel()->size(), 1.0);
    form.Theme(QStringLiteral("Nightfall"));
    EXPECT_TRUE(form.Errors.isEmpty());
    if (form.Settings().ThemeName == QStringLiteral("Nightfall")) {
        for (int i = 0; i < 130; ++i)
            form.DrawDisplay(true);
        ASSERT_TRUE(form.grab().save(out + QStringLiteral("/panel_review_nightfall.png")));
    }
}
