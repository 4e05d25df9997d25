// Tests of the ROM Information dialog, offscreen against the scripted engine and ZIP fixtures.
#include "TForm5.h"
#include "Catalog.h"
#include "Settings.h"
#include "TFakeEngine.h"
#include "ZipFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {
const QByteArray DataA("first rom data");
const QByteArray DataB("second rom data");
const std::uint32_t CrcA = Crc32(DataA);
const std::uint32_t CrcB = Crc32(DataB);

QString Hex(std::uint32_t crc)
{
    return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper();
}

class RomInfoWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FRoms = FDir.path() + QStringLiteral("/roms");
        ASSERT_TRUE(QDir().mkpath(FRoms));
        FSettings.RomPaths = {FRoms};
        // The parent "par" and its clone "clo", each with a.bin and b.bin; the clone's a.bin has
        // no known CRC-32.
        ScriptGames(FEngine, {{"par", "", {{"a.bin", CrcA}, {"b.bin", CrcB}}},
                              {"clo", "par", {{"a.bin", 0}, {"b.bin", CrcB}}}});
        BuildRomList(FEngine, FCatalog);
        FBrowser.setGeometry(100, 50, 800, 600);
    }

    TForm5& Form()
    {
        if (!FForm) {
            FForm = std::make_unique<TForm5>(FEngine, FCatalog, FSettings, FBrowser, &FMain);
            FForm->FormCreate(FDir.path() + QStringLiteral("/lists/en/"));
        }
        return *FForm;
    }
    template <class T> T* Child(const char* name) { return Form().findChild<T*>(QString::fromLatin1(name)); }
    QTreeWidget* List() { return Child<QTreeWidget>("ListView1"); }
    QString Zip(const QString& set) const { return FRoms + QLatin1Char('/') + set + QStringLiteral(".zip"); }
    QStringList Row(int row)
    {
        QStringList texts;
        for (int column = 0; column < 4; ++column)
            texts << List()->topLevelItem(row)->text(column);
        return texts;
    }
    // Runs what while the dialog's modal loop is up; the loop must end by it.
    void WhileShown(int game, const std::function<void()>& what)
    {
        bool ran = false;
        QTimer::singleShot(0, &Form(), [&] {
            ran = true;
            EXPECT_TRUE(Form().isVisible());
            EXPECT_EQ(QApplication::activeModalWidget(), &Form());
            what();
        });
        Form().ShowRomInfo(game);
        EXPECT_TRUE(ran);
        EXPECT_FALSE(Form().isVisible());
    }

    QTemporaryDir FDir;
    QString FRoms;
    TFakeEngine FEngine;
    TCatalog FCatalog;
    TSettings FSettings;
    QWidget FMain;
    QWidget FBrowser;
    std::unique_ptr<TForm5> FForm;
};
} // namespace

TEST_F(RomInfoWindowTest, DesignOfTheDialog)
{
    EXPECT_EQ(Form().windowTitle(), "ROM Information");
    EXPECT_EQ(Form().size(), QSize(439, 307));
    EXPECT_EQ(Form().minimumSize(), Form().maximumSize()) << "a fixed border";
    EXPECT_FALSE(Form().windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(Form().windowFlags() & Qt::WindowCloseButtonHint);
    const QList<QGroupBox*> groups = Form().findChildren<QGroupBox*>();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0]->title(), "Main ROM");
    EXPECT_EQ(groups[1]->title(), "Parent");
    EXPECT_EQ(Child<QLabel>("lblFileName")->parent(), groups[0]);
    EXPECT_EQ(Child<QLineEdit>("Edit1")->parent(), groups[0]);
    EXPECT_EQ(Child<QLabel>("lblParentName")->parent(), groups[1]);
    EXPECT_EQ(Child<QLineEdit>("Edit2")->parent(), groups[1]);
    EXPECT_TRUE(Child<QLineEdit>("Edit1")->isReadOnly());
    EXPECT_FALSE(Child<QLineEdit>("Edit2")->hasFrame());

    QTreeWidget* list = List();
    const char* titles[] = {"Name", "Size (Bytes)", "CRC32", "Status"};
    const int widths[] = {80, 75, 75, 175};
    const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignRight, Qt::AlignLeft};
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(titles[column]);
        EXPECT_EQ(list->headerItem()->text(column), titles[column]);
        EXPECT_EQ(list->columnWidth(column), widths[column]);
        EXPECT_EQ(Qt::Alignment(list->headerItem()->textAlignment(column)) & Qt::AlignHorizontal_Mask,
                  horizontal[column] == Qt::AlignLeft ? Qt::Alignment() : Qt::Alignment(Qt::AlignRight));
    }
    EXPECT_FALSE(list->isSortingEnabled());
    EXPECT_FALSE(list->header()->sectionsClickable());
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    ASSERT_EQ(list->actions().size(), 1);
    EXPECT_EQ(list->actions()[0]->text(), "Copy result to clipboard");
    EXPECT_EQ(list->contextMenuPolicy(), Qt::ActionsContextMenu);

    QLabel* warn = Child<QLabel>("lblWarn");
    EXPECT_TRUE(warn->text().isEmpty());
    EXPECT_TRUE(warn->font().bold());
    EXPECT_EQ(warn->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_GT(warn->y(), list->geometry().bottom()) << "below the list";
    EXPECT_EQ(Child<QPushButton>("btnRescan")->text(), "&Rescan");
    EXPECT_EQ(Child<QPushButton>("BitBtn1")->text(), "OK");
    EXPECT_TRUE(Child<QPushButton>("BitBtn1")->isDefault());
    // Everything inside the client area.
    for (QWidget* child : Form().findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(Form().rect().contains(child->geometry())) << child->objectName().toStdString();
}

TEST_F(RomInfoWindowTest, CheckFillsTheDialogAndTheRecord)
{
    ASSERT_TRUE(WriteZip(Zip("clo"), {{"A.BIN", "any data"}}));
    ASSERT_TRUE(WriteZip(Zip("par"), {{"b.bin", DataA}}));

    Form().CheckRomInfo(1);
    EXPECT_EQ(Form().InfoGame(), 1);
    EXPECT_EQ(Child<QLabel>("lblFileName")->text(), "clo");
    EXPECT_EQ(Child<QLabel>("lblParentName")->text(), "par");
    EXPECT_EQ(Child<QLineEdit>("Edit1")->text(), Zip("clo"));
    EXPECT_EQ(Child<QLineEdit>("Edit2")->text(), Zip("par"));
    ASSERT_EQ(List()->topLevelItemCount(), 2);
    EXPECT_EQ(Row(0), QStringList({"a.bin", "16", "00000000", "OK"}));
    EXPECT_EQ(Row(1), QStringList({"b.bin", "16", Hex(CrcB), "Wrong CRC: " + Hex(CrcA) + " in parent"}));
    for (const int column : {1, 2})
        EXPECT_EQ(List()->topLevelItem(1)->textAlignment(column) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_TRUE(Child<QLabel>("lblWarn")->text().isEmpty());
    EXPECT_EQ(FCatalog.RomList[1].Rom_State, 2);
}

TEST_F(RomInfoWindowTest, RowColours)
{
    // a.bin found by name without a CRC-32 (normal), b.bin with a wrong one (red); then the
    // parent: a.bin found (normal), b.bin missing (grey).
    ASSERT_TRUE(WriteZip(Zip("clo"), {{"a.bin", DataA}, {"b.bin", DataA}}));
    ASSERT_TRUE(WriteZip(Zip("par"), {{"a.bin", DataA}}));
    struct TCase
    {
        int Game;
        int Row;
        QColor Colour; // invalid: the list's normal colour
    };
    const TCase cases[] = {
        {1, 0, QColor()},
        {1, 1, QColor(255, 0, 0)},
        {0, 0, QColor()},
        {0, 1, QColor(160, 160, 160)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "game " << c.Game << " row " << c.Row);
        Form().CheckRomInfo(c.Game);
        const QTreeWidgetItem* item = List()->topLevelItem(c.Row);
        ASSERT_NE(item, nullptr);
        for (int column = 0; column < 4; ++column) {
            const QVariant foreground = item->data(column, Qt::ForegroundRole);
            EXPECT_EQ(foreground.isValid() ? foreground.value<QBrush>().color() : QColor(), c.Colour);
        }
    }
}

TEST_F(RomInfoWindowTest, DamagedZipIsReportedBelowTheList)
{
    ASSERT_TRUE(WriteFile(Zip("par"), QByteArray(200, 'z')));
    Form().CheckRomInfo(0);
    EXPECT_EQ(Child<QLabel>("lblWarn")->text(), "par.zip may be corrupted!!");
    EXPECT_EQ(Row(0)[3], "Not found");
    EXPECT_EQ(Row(1)[3], "Not found");

    // The next check starts with an empty warning.
    ASSERT_TRUE(WriteZip(Zip("par"), {{"a.bin", DataA}, {"b.bin", DataB}}));
    Form().CheckRomInfo(0);
    EXPECT_TRUE(Child<QLabel>("lblWarn")->text().isEmpty());
    EXPECT_EQ(Row(1)[3], "OK");
}

TEST_F(RomInfoWindowTest, RescanChecksTheSameGameAgainWhileOpen)
{
    WhileShown(0, [this] {
        EXPECT_EQ(Child<QLineEdit>("Edit1")->text(), "Not found");
        EXPECT_EQ(FCatalog.RomList[0].Rom_State, 0);
        ASSERT_TRUE(WriteZip(Zip("par"), {{"a.bin", DataA}, {"b.bin", DataB}}));
        QTest::mouseClick(Child<QPushButton>("btnRescan"), Qt::LeftButton);
        EXPECT_TRUE(Form().isVisible());
        EXPECT_EQ(Child<QLineEdit>("Edit1")->text(), Zip("par"));
        EXPECT_EQ(Row(0)[3], "OK");
        EXPECT_EQ(FCatalog.RomList[0].Rom_State, 1);
        Child<QPushButton>("BitBtn1")->click();
    });
    EXPECT_EQ(Form().InfoGame(), 0);
}

TEST_F(RomInfoWindowTest, OkAndEscapeClose)
{
    WhileShown(0, [this] { QTest::mouseClick(Child<QPushButton>("BitBtn1"), Qt::LeftButton); });
    WhileShown(0, [this] { QTest::keyClick(&Form(), Qt::Key_Escape); });
    WhileShown(0, [this] { QTest::keyClick(List(), Qt::Key_Return); });
}

TEST_F(RomInfoWindowTest, CopyResultToClipboard)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    QAction* copy = Child<QAction>("Copytoclipboard1");
    ASSERT_NE(copy, nullptr);

    // Before any check the list is empty, and so is the text.
    clipboard->setText("earlier text");
    copy->trigger();
    EXPECT_EQ(clipboard->text(), "");

    ASSERT_TRUE(WriteZip(Zip("par"), {{"a.bin", DataA}}));
    Form().CheckRomInfo(0);
    copy->trigger();
    EXPECT_EQ(clipboard->text(),
              "a.bin\t16\t" + Hex(CrcA) + "\tOK\r\nb.bin\t16\t" + Hex(CrcB) + "\tNot found\r\n");
}

TEST_F(RomInfoWindowTest, CentredOverTheBrowserWhenCreated)
{
    struct TCase
    {
        QRect Browser;
        QPoint At;
    };
    const TCase cases[] = {
        {{100, 50, 800, 600}, {100 + 361 / 2, 50 + 293 / 2}},
        // A browser smaller than the dialog: the halves of the negative differences round
        // towards zero.
        {{300, 200, 300, 200}, {300 - 69, 200 - 53}},
    };
    for (const TCase& c : cases) {
        FForm.reset();
        FBrowser.setGeometry(c.Browser);
        EXPECT_EQ(Form().pos(), c.At);
    }
}

TEST_F(RomInfoWindowTest, TopmostFollowsAlwaysOnTop)
{
    for (const bool onTop : {true, false, true}) {
        SCOPED_TRACE(onTop);
        FSettings.AlwaysOnTop = onTop;
        const QPoint at = Form().pos();
        WhileShown(0, [this, onTop] {
            EXPECT_EQ(Form().windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
            Form().accept();
        });
        EXPECT_EQ(Form().pos(), at) << "changing the flag keeps the dialog's place";
    }
}

TEST_F(RomInfoWindowTest, JapaneseModeGivesTheNamesAndPathsAJapaneseFont)
{
    const QStringList ordinary = Child<QLabel>("lblFileName")->font().families();
    FForm.reset();
    FSettings.Language = 1;
    const char* japanese[] = {"lblFileName", "lblParentName", "Edit1", "Edit2"};
    for (const char* name : japanese) {
        SCOPED_TRACE(name);
        const QStringList families = Child<QWidget>(name)->font().families();
        EXPECT_NE(families, ordinary);
        EXPECT_TRUE(families.contains("MS PGothic"));
    }
    EXPECT_EQ(List()->font().families(), Form().font().families()) << "the list keeps the dialog's font";
}
