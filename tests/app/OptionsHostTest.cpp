// Tests of the Options dialog inside the whole program: opened by the host modally and without
// modality, its restart notice over the dialog, and what OK changes in the display and the engine.
#include "OptionsTexts.h"
#include "ProgramUnderTest.h"
#include "SettingsFile.h"
#include "TFakeEngine.h"
#include "TForm1.h"
#include "TForm2.h"
#include "TForm3.h"
#include "TForm4.h"
#include "TForm5.h"
#include "TForm6.h"
#include "TOstrelApp.h"
#include "TWindowHost.h"
#include "TestWait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// The program as main() builds it, over a folder of the test's own, with the main window shown.
class OptionsHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FAppDir = FDir.path() + QStringLiteral("/");
        FProgram.emplace(FEngine, FAppDir);
        FProgram->Form1.show();
        ASSERT_TRUE(WaitUntil([this] { return FProgram->Host->Timer1().isActive(); }));
    }
    void TearDown() override { FProgram->Form1.close(); }

    template <class T> T* Child(const char* name)
    {
        return FProgram->Form4.findChild<T*>(QString::fromLatin1(name));
    }
    // Runs edit on the dialog as soon as it is up modally, then presses button; message boxes
    // over the dialog are recorded and accepted.
    bool ShowModal(const std::function<void()>& edit, const char* button)
    {
        // The boxes come while OK is being handled, so they need a timer of their own.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                FBoxes.append({box->windowTitle(), box->text(), box->icon(), box->parentWidget()});
                box->accept();
            }
        });
        watch.start(5);
        QTimer::singleShot(0, &FProgram->Form4, [&] {
            EXPECT_EQ(QApplication::activeModalWidget(), &FProgram->Form4);
            edit();
            QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton);
        });
        return FProgram->Host->Tools().ShowOptions();
    }

    struct TBox
    {
        QString Caption;
        QString Text;
        QMessageBox::Icon Icon;
        QWidget* Owner;
    };

    QTemporaryDir FDir;
    QString FAppDir;
    TFakeEngine FEngine;
    std::optional<TProgramUnderTest> FProgram;
    QList<TBox> FBoxes;
};

} // namespace

TEST_F(OptionsHostTest, OkAppliesToThePlayerTheDisplayAndTheEngine)
{
    TDisplayPanel& panel = FProgram->Form1.DisplayPanel();
    panel.SongRow().Offset = 40.5;
    panel.TitleRow().Offset = 12.0;
    panel.SongRow().Wait = 3;
    ASSERT_TRUE(FProgram->App.Settings.KeepScroll);
    ASSERT_TRUE(FProgram->App.Player.NormalizeActive);
    FEngine.Clear();

    const bool ok = ShowModal(
        [this] {
            EXPECT_TRUE(FProgram->Form4.isModal());
            Child<QRadioButton>("rbOnce")->click();
            Child<QCheckBox>("CheckBox1")->setChecked(false);
            Child<QCheckBox>("CheckBox5")->setChecked(true);
            Child<QComboBox>("ComboBox1")->setCurrentText(QStringLiteral("22050"));
            Child<QCheckBox>("CheckBox12")->setChecked(true);
        },
        "btnOK");

    EXPECT_TRUE(ok);
    ASSERT_EQ(FBoxes.size(), 1);
    EXPECT_EQ(FBoxes[0].Caption, QStringLiteral("Option changed"));
    EXPECT_EQ(FBoxes[0].Icon, QMessageBox::Information);
    EXPECT_EQ(FBoxes[0].Owner, &FProgram->Form4);
    EXPECT_EQ(FBoxes[0].Text,
              QStringLiteral("New setting below takes effect after restarting Ostrel.    \r\n\r\n"
                             "- Sample rate\r\n- Multiple instances"));
    for (const TScrollRow* row : {&panel.SongRow(), &panel.TitleRow()}) {
        EXPECT_EQ(row->Offset, 0.0);
        EXPECT_EQ(row->Wait, 0);
        EXPECT_TRUE(row->Done);
    }
    EXPECT_FALSE(FProgram->App.Player.NormalizeActive);
    EXPECT_TRUE(FProgram->App.Settings.Hexadecimal);
    EXPECT_EQ(FProgram->App.Settings.SampleRate, 22050);
    const std::vector<TEngineCall> options = FEngine.OptionCalls();
    const std::vector<TEngineCall> expected{
        {"SetStereoMix", 0, 0, 0, {}}, {"SetNormalize", 0, 0, 0, {}}, {"SetKeepNormalize", 1, 0, 0, {}}};
    EXPECT_EQ(options, expected);
}

// A kill right after OK must not lose what was confirmed: the file is written as the dialog closes,
// with the page it closed on.
TEST_F(OptionsHostTest, OkWritesTheSettingsFileAtOnce)
{
    ASSERT_TRUE(ShowModal(
        [this] {
            FProgram->Form4.findChild<QTabWidget*>()->setCurrentIndex(1);
            Child<QCheckBox>("CheckBox3")->setChecked(false);
        },
        "btnOK"));
    QCoreApplication::processEvents();
    QFile file(FAppDir + SettingsFileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("\r\nPEAKS:=OFF\r\n"));
    EXPECT_TRUE(text.contains("\r\nOPTION_TAB:=1\r\n"));
}

TEST_F(OptionsHostTest, CancelReturnsFalseAndChangesNothing)
{
    FEngine.Clear();
    EXPECT_FALSE(ShowModal([this] { Child<QCheckBox>("CheckBox3")->setChecked(false); }, "BitBtn2"));
    EXPECT_TRUE(FProgram->App.Settings.Peaks);
    EXPECT_TRUE(FEngine.OptionCalls().empty());
    EXPECT_TRUE(FBoxes.isEmpty());
}

// From the tray menu the dialog is not modal; OK applies and closes it all the same, and the
// refresh rate reaches the display timer at once.
TEST_F(OptionsHostTest, NonModalDialogAppliesAndClosesOnOk)
{
    FProgram->Host->Main().ShowOptionsNonModal();
    ASSERT_TRUE(FProgram->Form4.isVisible());
    EXPECT_FALSE(FProgram->Form4.isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    FProgram->Form4.findChild<QTabWidget*>()->setCurrentIndex(1);
    Child<QSlider>("TrackBar2")->setValue(0);
    QTest::mouseClick(Child<QPushButton>("btnOK"), Qt::LeftButton);
    EXPECT_FALSE(FProgram->Form4.isVisible());
    EXPECT_EQ(FProgram->Host->Timer1().interval(), 40);
    EXPECT_EQ(FProgram->App.Settings.OptionTab, 1);
}
