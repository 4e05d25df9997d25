// Window tests of the Options dialog, offscreen: loading on every showing, OK and Cancel, the
// per-page defaults, the naming scheme check, the folder pickers and the ROM folder list.
#include "OptionsTexts.h"
#include "OptionsWindowsLog.h"
#include "PlayerState.h"
#include "Settings.h"
#include "TFakeEngine.h"
#include "TFolderItemDelegate.h"
#include "TForm4.h"
#include "TOptions.h"
#include "TestWait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What a message box showed, copied while it was up, so a test can check it after the box is gone.
// Owner is there to be compared with the dialog.
struct TBox
{
    QString Caption;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QWidget* Owner = nullptr;
};

// Accepts every message box as soon as it is up, and remembers it.
class TBoxWatch
{
public:
    TBoxWatch()
    {
        // A message box blocks its caller in an event loop of its own, and this timer goes on
        // firing inside that loop. The connection ends with FTimer, so the captured this cannot
        // outlive the watch.
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A tick may find no modal window, another kind of dialog, or a box that is not shown
            // yet; each of these waits for a later tick.
            if (!box || !box->isVisible())
                return;
            // Recorded before accept(), because accepting lets the blocked caller continue and the
            // box may then be destroyed.
            Boxes.append({box->windowTitle(), box->text(), box->icon(), box->parentWidget()});
            box->accept();
        });
        FTimer.start(5);
    }
    QList<TBox> Boxes;

private:
    QTimer FTimer;
};

class OptionsDialogTest : public ::testing::Test
{
protected:
    // Builds the dialog on first use, so a test can fill FSettings beforehand and have FormCreate
    // see those values. Later calls return the same dialog, which is hidden and shown again rather
    // than rebuilt.
    TForm4& Form()
    {
        if (!FForm) {
            FForm = std::make_unique<TForm4>(&FMain);
            // Replaces the folder dialog by a scripted one that notes the caption and start folder
            // of each request. It is set before the test can press any button, so no real picker
            // blocks the run.
            FForm->SetFolderPicker([this](QWidget* parent, const QString& caption, const QString& start) {
                EXPECT_EQ(parent, FForm.get());
                FPickerCalls << caption + QStringLiteral(" | ") + start;
                return FPickerAnswers.isEmpty() ? QString() : FPickerAnswers.takeFirst();
            });
            FForm->FormCreate(FOptions, QStringLiteral("/opt/ostrel/"));
        }
        return *FForm;
    }
    // Looks a control up by its object name through Form(), so the first lookup also creates the
    // dialog. Settings that matter at creation must be in place before it.
    template <class T> T* Child(const char* name)
    {
        T* child = Form().findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QListWidget* List() { return Child<QListWidget>("ListBox1"); }
    QStringList ListTexts()
    {
        QStringList texts;
        for (int row = 0; row < List()->count(); ++row)
            texts << List()->item(row)->text();
        return texts;
    }
    // The lookup uses the common base class of buttons, so the same helper presses push buttons
    // and tool buttons alike.
    void Click(const char* button) { QTest::mouseClick(Child<QAbstractButton>(button), Qt::LeftButton); }
    void Open()
    {
        Form().ShowNonModal();
        // Row positions, pixels and the viewport size are meaningful only once the window is
        // really up. A failed ASSERT here leaves this helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));
    }
    // Needed by tests about entering and leaving a field: in an inactive window setFocus() only
    // notes the focus widget, and no focus events reach it.
    void OpenActive()
    {
        Open();
        Form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
    }
    void Page(int index) { Child<QTabWidget>("PageControl1")->setCurrentIndex(index); }

    // The mouse on the folder list, at the middle of a row (or at a point of the viewport).
    QPoint RowCentre(int row) { return List()->visualItemRect(List()->item(row)).center(); }
    void MouseOnList(QEvent::Type type, const QPoint& at)
    {
        QWidget* viewport = List()->viewport();
        // Qt's convention for mouse events: a move names no button but reports the left one as
        // held, while a release names the left button and no longer reports it as held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
        // Item views take their mouse input through the viewport, so the event goes there and not
        // to the list itself. Sending is synchronous, so the cursor and rows can be checked on the
        // next line.
        QApplication::sendEvent(viewport, &event);
    }
    Qt::CursorShape ListCursor() { return List()->viewport()->cursor().shape(); }
    // Renders the viewport and samples one pixel near the left edge at the row's mid-height, to be
    // compared with the row's background colour.
    QColor ListPixel(int row)
    {
        const QImage image = List()->viewport()->grab().toImage();
        return image.pixelColor(1, RowCentre(row).y());
    }

    TSettings FSettings;
    TPlayerState FPlayer;
    TFakeEngine FEngine;
    TOptionsWindowsLog FWindows;
    // Built from the four objects above it, so it has to be declared after them; members are
    // initialised in the order of declaration.
    TOptions FOptions{FSettings, FPlayer, FEngine, FWindows};
    QWidget FMain;
    // Owned here although FMain is its parent. Being declared after FMain and FOptions, it is
    // destroyed before both, which takes it out of FMain's children and avoids a second delete.
    std::unique_ptr<TForm4> FForm;
    QStringList FPickerAnswers; // what the folder picker answers, in order; none is a cancel
    QStringList FPickerCalls;
};

} // namespace

TEST_F(OptionsDialogTest, WindowHasItsCaptionSizeButtonsAndPages)
{
    EXPECT_EQ(Form().windowTitle(), QStringLiteral("Options"));
    EXPECT_EQ(Form().size(), QSize(434, 443));
    EXPECT_TRUE(Child<QPushButton>("btnOK")->isDefault());
    EXPECT_EQ(Child<QPushButton>("BitBtn2")->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(Child<QPushButton>("btnDefault")->text(), QStringLiteral("Defaults"));
    auto* pages = Child<QTabWidget>("PageControl1");
    ASSERT_EQ(pages->count(), 2);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Directories"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Misc."));
    auto* schemes = Child<QListWidget>("ListBox2");
    ASSERT_EQ(schemes->count(), 5);
    EXPECT_EQ(schemes->item(4)->text(), QStringLiteral("%ORDR = Song order in the list"));
    auto* rates = Child<QComboBox>("ComboBox1");
    ASSERT_EQ(rates->count(), 8);
    EXPECT_EQ(rates->itemText(0), QStringLiteral("48000"));
    EXPECT_EQ(rates->itemText(7), QStringLiteral("8000"));
    EXPECT_FALSE(Form().windowFlags() & Qt::WindowMinMaxButtonsHint);
}

// At the start the dialog stands centred across its monitor, 14 design pixels above the middle.
TEST_F(OptionsDialogTest, CreationPlacesTheDialogAboveTheMiddleOfItsMonitor)
{
    const QRect monitor = Form().screen()->geometry();
    const QSize size = Form().frameGeometry().size();
    // On a monitor of 800 by 600 at the origin, a frame of 434 by 443 would stand at x = 366 / 2 =
    // 183 and y = 157 / 2 - 14 = 64, with integer division.
    EXPECT_EQ(Form().pos(), QPoint(monitor.x() + (monitor.width() - size.width()) / 2,
                                   monitor.y() + (monitor.height() - size.height()) / 2 - 14));
    // On the main window's monitor a showing does not move it.
    FMain.show();
    const QPoint before = Form().pos();
    Open();
    EXPECT_EQ(Form().pos(), before);
}

TEST_F(OptionsDialogTest, TheStoredPageIsOpenedAndClosingStoresThePageShown)
{
    // Set before the first lookup, because the check on the next line reads the page of a dialog
    // that was created but never shown.
    FSettings.OptionTab = 1;
    EXPECT_EQ(Child<QTabWidget>("PageControl1")->currentIndex(), 1);
    Open();
    Page(0);
    // The page is stored even when the dialog is cancelled, unlike the settings edited on it.
    // Escape below has to take the same route.
    Click("BitBtn2");
    EXPECT_EQ(FSettings.OptionTab, 0);
    Open();
    Page(1);
    QTest::keyClick(&Form(), Qt::Key_Escape);
    EXPECT_FALSE(Form().isVisible());
    EXPECT_EQ(FSettings.OptionTab, 1);
}

// Folder names and the scheme are shown in a Japanese font when the program runs in Japanese.
TEST_F(OptionsDialogTest, FolderFieldsTakeAJapaneseFontInAJapaneseRun)
{
    // The dialog is never opened here, so the font has to be chosen at creation and the language
    // must be set before the first lookup. ListBox2 holds the placeholder help, not folder names,
    // and keeps its font.
    FSettings.Language = 1;
    for (const char* name : {"ListBox1", "Edit1", "Edit2"})
        EXPECT_TRUE(Child<QWidget>(name)->font().families().contains(QStringLiteral("Noto Sans CJK JP")))
            << name;
    EXPECT_FALSE(Child<QWidget>("ListBox2")->font().families().contains(QStringLiteral("Noto Sans CJK JP")));
}

TEST_F(OptionsDialogTest, CancelChangesNoSettingAndTheNextShowingShowsTheStoredOnes)
{
    FSettings.RomPaths = {QStringLiteral("/roms/a"), QStringLiteral("/roms/b")};
    FSettings.UserWavFileName = true;
    FSettings.KeepScroll = true;
    FSettings.LanguageSetting = 1;
    FSettings.DefaultPlayTime = 200000;
    // Taken before the dialog exists, this copy is the reference for three checks: what the first
    // showing loads, what Cancel leaves in the settings, and what the next showing loads again.
    const TOptionsValues stored = TOptions::ValuesOf(FSettings);
    Open();
    EXPECT_EQ(Form().Values(), stored);

    FPickerAnswers << QStringLiteral("/roms/c");
    Click("btnAdd");
    Click("BitBtn1");
    Child<QLineEdit>("Edit2")->setText(QStringLiteral("%ZIP"));
    Child<QCheckBox>("CheckBox1")->toggle();
    Child<QCheckBox>("CheckBox12")->toggle();
    Child<QSlider>("TrackBar1")->setValue(50);
    Child<QSlider>("TrackBar2")->setValue(0);
    Child<QComboBox>("ComboBox1")->setCurrentIndex(3);
    Child<QRadioButton>("rbOnce")->setChecked(true);
    Child<QRadioButton>("rbEnglish")->setChecked(true);
    Child<QTimeEdit>("EditDateTime1")->setTime(QTime(0, 9, 9));
    // Guards the test itself: if the edits above had not reached the controls, the checks after
    // Cancel would pass without proving anything.
    ASSERT_NE(Form().Values(), stored);
    // Only engine calls made by Cancel count from here. The window log is not cleared, so its
    // check below also covers the showing and the editing.
    FEngine.Clear();
    Click("BitBtn2");

    EXPECT_FALSE(Form().isVisible());
    EXPECT_EQ(TOptions::ValuesOf(FSettings), stored);
    EXPECT_TRUE(FEngine.Calls().empty());
    EXPECT_TRUE(FWindows.Calls.isEmpty());
    Open();
    EXPECT_EQ(Form().Values(), stored);
    EXPECT_EQ(ListTexts(), FSettings.RomPaths);
}

TEST_F(OptionsDialogTest, OkStoresTheControlsAndClosesAlsoWithoutModality)
{
    Open();
    EXPECT_FALSE(Form().isModal());
    Child<QCheckBox>("CheckBox3")->setChecked(false);
    Child<QSlider>("TrackBar3")->setValue(0);
    Child<QTimeEdit>("EditDateTime2")->setTime(QTime(0, 0, 25));
    Click("btnOK");
    EXPECT_FALSE(Form().isVisible());
    EXPECT_EQ(Form().result(), QDialog::Accepted);
    EXPECT_FALSE(FSettings.Peaks);
    EXPECT_EQ(FSettings.ScrollSpeed, 0);
    // The picker holds seconds and the setting milliseconds: 25 s is stored as 25000.
    EXPECT_EQ(FSettings.FadeOutLength, 25000);
    // The whole log is compared. The refresh slider was not touched, yet OK sends the timer
    // interval, and the three edited settings cause no window call of their own.
    EXPECT_EQ(FWindows.Calls, QStringList{"SetTimerInterval 16"});
}

TEST_F(OptionsDialogTest, ShowModalSaysWhetherOkClosedIt)
{
    // OK comes first on purpose of the check: the second round reuses the same dialog, so an
    // accepted result left from the first would make Cancel return true and fail.
    for (const char* button : {"btnOK", "BitBtn2"}) {
        // Queued before ShowModal(), which does not return until the dialog closes; the press has
        // to come from inside its event loop.
        QTimer::singleShot(0, &Form(), [&] {
            EXPECT_EQ(QApplication::activeModalWidget(), &Form());
            Click(button);
        });
        EXPECT_EQ(Form().ShowModal(), QString::fromLatin1(button) == QStringLiteral("btnOK")) << button;
    }
}

// A dialog already open from the tray menu keeps its edits when it is asked for again.
TEST_F(OptionsDialogTest, AskingForAnOpenDialogKeepsItsEdits)
{
    Open();
    Child<QCheckBox>("CheckBox5")->setChecked(true);
    // Nothing is queued to close the dialog, so this call must return false at once instead of
    // waiting. Loading the stored values again would clear the tick checked below.
    EXPECT_FALSE(Form().ShowModal());
    Form().ShowNonModal();
    EXPECT_TRUE(Child<QCheckBox>("CheckBox5")->isChecked());
}

TEST_F(OptionsDialogTest, OnlyAChangedSampleRateIsAnnounced)
{
    Open();
    auto* rates = Child<QComboBox>("ComboBox1");
    EXPECT_EQ(rates->currentText(), QStringLiteral("48000"));
    rates->setCurrentText(QStringLiteral("44100"));
    Click("btnOK");
    EXPECT_EQ(
        FWindows.Notices,
        QStringList{"New setting below takes effect after restarting Ostrel.    \r\n\r\n- Sample rate"});
    EXPECT_EQ(FSettings.SampleRate, 44100);

    FWindows.Notices.clear();
    Open();
    // The rate moves away and back: the stored value is now 44100, and only the value at OK
    // counts, not the changes on the way. Hence no notice, although the first showing began at
    // 48000.
    rates->setCurrentText(QStringLiteral("8000"));
    rates->setCurrentText(QStringLiteral("44100"));
    Click("btnOK");
    EXPECT_TRUE(FWindows.Notices.isEmpty());
}

// The language of this run is English; a Japanese choice stored earlier is taken back.
TEST_F(OptionsDialogTest, SwitchingBackToTheRunningLanguageIsNotAnnounced)
{
    FSettings.Language = 0;
    FSettings.LanguageSetting = 1;
    Open();
    EXPECT_TRUE(Child<QRadioButton>("rbJapanese")->isChecked());
    // The choice goes from the stored 1 to 0, which is a change of the setting but equals the
    // running language. No restart is needed, so the notice compares with Language, not with
    // LanguageSetting.
    Child<QRadioButton>("rbEnglish")->click();
    Click("btnOK");
    EXPECT_TRUE(FWindows.Notices.isEmpty());
    EXPECT_EQ(FSettings.LanguageSetting, 0);
}

TEST_F(OptionsDialogTest, ContinuouslyToOnceStopsBothRows)
{
    FSettings.KeepScroll = true;
    Open();
    EXPECT_TRUE(Child<QRadioButton>("rbContinuously")->isChecked());
    Child<QRadioButton>("rbOnce")->click();
    Click("btnOK");
    EXPECT_TRUE(FWindows.Calls.contains(QStringLiteral("StopScrolling")));
    EXPECT_FALSE(FSettings.KeepScroll);

    FWindows.Calls.clear();
    Open();
    // The opposite direction: going back to continuous scrolling stores the setting but must not
    // stop the rows. The log was cleared because the first OK left a StopScrolling in it.
    Child<QRadioButton>("rbContinuously")->click();
    Click("btnOK");
    EXPECT_FALSE(FWindows.Calls.contains(QStringLiteral("StopScrolling")));
    EXPECT_TRUE(FSettings.KeepScroll);
}

TEST_F(OptionsDialogTest, FixedVolumeTickSwitchesNormalizationOffOnlyWithAFixedVolumeList)
{
    // 75 stands for a list with a fixed volume and -1 for one without. The tick is stored in both
    // rounds, but normalization is switched off only in the first.
    for (const int fixedVolume : {75, -1}) {
        // The OK of the first round stored true; without this reset the second round would tick a
        // box already ticked and test no change.
        FSettings.UseFixedVolume = false;
        FPlayer.ListFixedVolume = fixedVolume;
        FWindows.Calls.clear();
        Open();
        Child<QCheckBox>("CheckBox11")->setChecked(true);
        Click("btnOK");
        // Changes() is compared instead of Calls because OK also logs the timer interval, which is
        // no part of this check.
        EXPECT_EQ(FWindows.Changes(), fixedVolume == -1 ? QStringList() : QStringList{"SetNormalize 0"})
            << fixedVolume;
        EXPECT_TRUE(FSettings.UseFixedVolume);
    }
}

TEST_F(OptionsDialogTest, DependentControlsFollowTheirSources)
{
    FSettings.UserWavFileName = false;
    FSettings.UseDefaultTime = false;
    FSettings.StereoMix = 30;
    Open();
    auto* scheme = Child<QLineEdit>("Edit2");
    EXPECT_FALSE(scheme->isEnabled());
    // A disabled scheme field takes the button colour as its background, so it looks like part of
    // the dialog and not like a field to type in.
    EXPECT_EQ(scheme->palette().color(QPalette::Disabled, QPalette::Base),
              scheme->palette().color(QPalette::Button));
    EXPECT_FALSE(Child<QCheckBox>("CheckBox7")->isEnabled());
    EXPECT_FALSE(Child<QTimeEdit>("EditDateTime2")->isEnabled());
    EXPECT_EQ(Child<QLabel>("Label6")->text(), QStringLiteral("30%"));

    Child<QCheckBox>("CheckBox9")->click();
    EXPECT_TRUE(scheme->isEnabled());
    // CheckBox4 governs two controls at once, the tick box and the fade-out time, which were both
    // disabled by UseDefaultTime = false.
    Child<QCheckBox>("CheckBox4")->click();
    EXPECT_TRUE(Child<QCheckBox>("CheckBox7")->isEnabled());
    EXPECT_TRUE(Child<QTimeEdit>("EditDateTime2")->isEnabled());

    Child<QSlider>("TrackBar1")->setValue(100);
    EXPECT_EQ(Child<QLabel>("Label6")->text(), QStringLiteral("100%"));
    const char* rates[] = {"20 fps", "30 fps", "60 fps"};
    for (int position = 0; position < 3; ++position) {
        Child<QSlider>("TrackBar2")->setValue(position);
        EXPECT_EQ(Child<QLabel>("Label8")->text(), QString::fromLatin1(rates[position]));
    }
    // Each step of the slider adds 0.2 to 0.6, so position 2 is the normal speed and position 4
    // gives 0.6 + 4 * 0.2 = 1.4.
    const char* speeds[] = {"0.6x", "0.8x", "1.0x", "1.2x", "1.4x"};
    for (int position = 0; position < 5; ++position) {
        Child<QSlider>("TrackBar3")->setValue(position);
        EXPECT_EQ(Child<QLabel>("Label9")->text(), QString::fromLatin1(speeds[position]));
    }
}

// The pickers go from 0:00 to 59:59 and, for the fade-out, from 0 to 59 seconds.
TEST_F(OptionsDialogTest, TimePickersShowMinutesAndSecondsWithinTheirRanges)
{
    // The setting is in milliseconds: 105000 is 105 s, shown as 01:45, and the 10000 below is
    // shown as 10.
    FSettings.DefaultPlayTime = 105000;
    FSettings.FadeOutLength = 10000;
    Open();
    auto* length = Child<QTimeEdit>("EditDateTime1");
    auto* fade = Child<QTimeEdit>("EditDateTime2");
    EXPECT_EQ(length->text(), QStringLiteral("01:45"));
    EXPECT_EQ(fade->text(), QStringLiteral("10"));
    for (const int seconds : {0, 1, 45, 59}) {
        fade->setTime(QTime(0, 0, seconds));
        EXPECT_EQ(fade->time(), QTime(0, 0, seconds));
    }
    // One minute lies beyond the fade-out's range and is pulled down to its upper end, 59 s. In
    // the same way 1:02:03 becomes 59:59 in the length field below.
    fade->setTime(QTime(0, 1, 0));
    EXPECT_EQ(fade->time(), QTime(0, 0, 59));
    length->setTime(QTime(1, 2, 3));
    EXPECT_EQ(length->time(), QTime(0, 59, 59));
}

TEST_F(OptionsDialogTest, DefaultsOnMiscKeepTheSampleRateAndTheLanguage)
{
    FSettings.SampleRate = 22050;
    FSettings.LanguageSetting = 1;
    FSettings.Peaks = false;
    FSettings.StereoMix = 80;
    FSettings.KeepScroll = false;
    FSettings.MinimizeToSysTray = false;
    FSettings.RomPaths = {QStringLiteral("/a"), QStringLiteral("/b")};
    Open();
    const TOptionsValues shown = Form().Values();
    // The Defaults button works on the page in front, so the page has to be chosen before the
    // press.
    Page(1);
    Click("btnDefault");
    TOptionsValues expected = shown;
    // The expected values are what was shown with the Misc. defaults laid over it, so a field that
    // DefaultMisc leaves alone must still show its old value. The checks after it name the
    // important results outright and do not depend on DefaultMisc.
    TOptions::DefaultMisc(expected);
    EXPECT_EQ(Form().Values(), expected);
    EXPECT_EQ(Child<QComboBox>("ComboBox1")->currentText(), QStringLiteral("22050"));
    EXPECT_TRUE(Child<QRadioButton>("rbJapanese")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>("CheckBox3")->isChecked());
    EXPECT_EQ(Child<QSlider>("TrackBar1")->value(), 0);
    EXPECT_EQ(Child<QTimeEdit>("EditDateTime1")->time(), QTime(0, 1, 45));
    EXPECT_EQ(Child<QTimeEdit>("EditDateTime2")->time(), QTime(0, 0, 10));
    EXPECT_TRUE(Child<QRadioButton>("rbContinuously")->isChecked());
    EXPECT_EQ(ListTexts(), (QStringList{"/a", "/b"}));
    // Nothing is applied until OK.
    EXPECT_FALSE(FSettings.Peaks);
}

TEST_F(OptionsDialogTest, DefaultsOnDirectoriesLeaveOneRomFolder)
{
    FSettings.RomPaths = {QStringLiteral("/a"), QStringLiteral("/b")};
    FSettings.WavPath = QStringLiteral("/w");
    FSettings.WavFileNameFormat = QStringLiteral("%ZIP");
    FSettings.UserWavFileName = true;
    FSettings.Peaks = false;
    Open();
    Page(0);
    // With two folders and one selected the delete button is enabled, so finding it disabled
    // afterwards shows that Defaults updated it along with the list.
    List()->setCurrentRow(0);
    ASSERT_TRUE(Child<QPushButton>("btnDelete")->isEnabled());
    Click("btnDefault");
    EXPECT_EQ(ListTexts(), QStringList{"roms"});
    EXPECT_FALSE(Child<QPushButton>("btnDelete")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>("Edit1")->text(), QStringLiteral("waves"));
    EXPECT_EQ(Child<QLineEdit>("Edit2")->text(), QStringLiteral("%ORDR %GDSC (%ZIP) [#%TNUM] %SDSC"));
    EXPECT_FALSE(Child<QCheckBox>("CheckBox9")->isChecked());
    // Peaks belongs to the other page; it was stored as false and must not be reset from here.
    EXPECT_FALSE(Child<QCheckBox>("CheckBox3")->isChecked());
}

TEST_F(OptionsDialogTest, TheLastRomFolderCannotBeDeleted)
{
    FSettings.RomPaths = {QStringLiteral("/a"), QStringLiteral("/b")};
    Open();
    auto* remove = Child<QPushButton>("btnDelete");
    // Selects by a real press and release, since a click on the list also runs its dragging code
    // and must still leave the button in the right state.
    MouseOnList(QEvent::MouseButtonPress, RowCentre(0));
    MouseOnList(QEvent::MouseButtonRelease, RowCentre(0));
    EXPECT_EQ(List()->currentRow(), 0);
    ASSERT_TRUE(remove->isEnabled());
    Click("btnDelete");
    EXPECT_EQ(ListTexts(), QStringList{"/b"});
    EXPECT_FALSE(remove->isEnabled());

    // Selecting the remaining folder must not enable the button again: its state depends on the
    // number of folders as well as on the selection.
    MouseOnList(QEvent::MouseButtonPress, RowCentre(0));
    MouseOnList(QEvent::MouseButtonRelease, RowCentre(0));
    EXPECT_FALSE(remove->isEnabled());
    Click("btnOK");
    EXPECT_EQ(FSettings.RomPaths, QStringList{"/b"});
}

TEST_F(OptionsDialogTest, UpAndDownMoveTheSelectedFolder)
{
    FSettings.RomPaths = {QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")};
    Open();
    List()->setCurrentRow(1);
    Click("BitBtn1");
    EXPECT_EQ(ListTexts(), (QStringList{"/b", "/a", "/c"}));
    EXPECT_EQ(List()->currentRow(), 0);
    // The folder is already at the top, so a further press changes neither the order nor the
    // selection.
    Click("BitBtn1");
    EXPECT_EQ(ListTexts(), (QStringList{"/b", "/a", "/c"}));
    // The selection travels with the folder, so both presses move /b: first to /a, /b, /c and then
    // to /a, /c, /b, ending at row 2.
    Click("BitBtn3");
    Click("BitBtn3");
    EXPECT_EQ(ListTexts(), (QStringList{"/a", "/c", "/b"}));
    EXPECT_EQ(List()->currentRow(), 2);
    Click("btnOK");
    EXPECT_EQ(FSettings.RomPaths, (QStringList{"/a", "/c", "/b"}));
}

TEST_F(OptionsDialogTest, DraggingTheThirdFolderOntoTheFirstMakesItTheFirst)
{
    FSettings.RomPaths = {QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")};
    Open();
    const QColor highlight = List()->palette().color(QPalette::Highlight);
    const QColor light = List()->palette().color(QPalette::Light);
    ASSERT_EQ(ListCursor(), Qt::ArrowCursor);

    MouseOnList(QEvent::MouseButtonPress, RowCentre(2));
    // The press already starts the drag, and a folder cannot be dropped on its own row, so the
    // cursor forbids it until another row is reached.
    EXPECT_EQ(ListCursor(), Qt::ForbiddenCursor);
    EXPECT_EQ(List()->currentRow(), 2);
    MouseOnList(QEvent::MouseMove, RowCentre(1));
    EXPECT_EQ(ListCursor(), Qt::DragMoveCursor);
    MouseOnList(QEvent::MouseMove, RowCentre(2));
    EXPECT_EQ(ListCursor(), Qt::ForbiddenCursor);
    // This point is inside the viewport but below the three rows, where there is no folder to drop
    // onto.
    MouseOnList(QEvent::MouseMove, QPoint(5, List()->viewport()->height() - 2));
    EXPECT_EQ(ListCursor(), Qt::ForbiddenCursor);
    MouseOnList(QEvent::MouseMove, RowCentre(0));
    EXPECT_EQ(ListCursor(), Qt::DragMoveCursor);
    // While dragging only the dragged folder is highlighted.
    EXPECT_EQ(ListPixel(2), highlight);
    EXPECT_EQ(ListPixel(0), light);
    EXPECT_EQ(ListPixel(1), light);

    // The dragged folder is taken out of row 2 and put in at row 0, which moves /a and /b down by
    // one. The selection and the highlight go with it.
    MouseOnList(QEvent::MouseButtonRelease, RowCentre(0));
    EXPECT_EQ(ListTexts(), (QStringList{"/c", "/a", "/b"}));
    EXPECT_EQ(List()->currentRow(), 0);
    EXPECT_EQ(ListCursor(), Qt::ArrowCursor);
    EXPECT_EQ(ListPixel(0), highlight);
    EXPECT_NE(ListPixel(2), highlight);
    Click("btnOK");
    EXPECT_EQ(FSettings.RomPaths, (QStringList{"/c", "/a", "/b"}));
}

TEST_F(OptionsDialogTest, ReleasingBelowTheLastFolderChangesNothing)
{
    FSettings.RomPaths = {QStringLiteral("/a"), QStringLiteral("/b")};
    Open();
    MouseOnList(QEvent::MouseButtonPress, RowCentre(0));
    const QPoint below(5, List()->viewport()->height() - 2);
    MouseOnList(QEvent::MouseMove, below);
    MouseOnList(QEvent::MouseButtonRelease, below);
    EXPECT_EQ(ListTexts(), (QStringList{"/a", "/b"}));
    EXPECT_EQ(ListCursor(), Qt::ArrowCursor);
    // A drop that moves nothing must still end the drag; otherwise later mouse moves would go on
    // being treated as dragging.
    EXPECT_FALSE(Form().FolderList().Dragging());
}

TEST_F(OptionsDialogTest, RowsAreOneLineOfTheListFontHigh)
{
    FSettings.RomPaths = {QStringLiteral("/a"), QStringLiteral("/b")};
    Open();
    EXPECT_EQ(List()->visualItemRect(List()->item(1)).height(), List()->fontMetrics().height() + 1);
}

TEST_F(OptionsDialogTest, ALongFolderWidensTheListUntilItIsDeleted)
{
    const QString longFolder = QStringLiteral("/") + QString(120, QLatin1Char('x'));
    FSettings.RomPaths = {QStringLiteral("/a"), longFolder};
    Open();
    auto* delegate = qobject_cast<TFolderItemDelegate*>(List()->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const int clientWidth = List()->viewport()->width();
    // The extent is the text width of the longest folder plus 6 pixels. It is wider than the
    // viewport here, which is what gives the horizontal scroll bar its range.
    EXPECT_EQ(delegate->Extent(), List()->fontMetrics().horizontalAdvance(longFolder) + 6);
    EXPECT_GT(List()->horizontalScrollBar()->maximum(), 0);

    List()->setCurrentRow(1);
    Click("btnDelete");
    // The remaining /a is narrower than the list, so the extent falls back to the viewport width
    // and not to the width of the text.
    EXPECT_EQ(delegate->Extent(), clientWidth);
    // Item views may put off their layout to the event loop, so the scroll bar's range is waited
    // for while the extent can be read at once.
    EXPECT_TRUE(WaitUntil([this] { return List()->horizontalScrollBar()->maximum() == 0; }));
}

TEST_F(OptionsDialogTest, PickersHaveTheirCaptionsAndStartInTheProgramsFolder)
{
    FSettings.RomPaths = {QStringLiteral("/a")};
    Open();
    // One answer serves one press; the next press finds the queue empty and gets an empty string,
    // which counts as a cancel and leaves the list or field as it was.
    FPickerAnswers << QStringLiteral("/a");
    Click("btnAdd");
    Click("btnAdd"); // cancelled
    FPickerAnswers << QStringLiteral("/out");
    Click("Button3");
    Click("Button3"); // cancelled
    EXPECT_EQ(FPickerCalls, (QStringList{"Please choose ROM directory to add. | /opt/ostrel/",
                                         "Please choose ROM directory to add. | /opt/ostrel/",
                                         "Please select WAV file output directory. | /opt/ostrel/",
                                         "Please select WAV file output directory. | /opt/ostrel/"}));
    // The picked folder equals the one already listed and is added all the same: duplicates are
    // not filtered out.
    EXPECT_EQ(ListTexts(), (QStringList{"/a", "/a"}));
    EXPECT_EQ(Child<QLineEdit>("Edit1")->text(), QStringLiteral("/out"));
    EXPECT_TRUE(Child<QLineEdit>("Edit1")->isReadOnly());
}

// A ";" would split the folder in two at the next start; a line break would end its setting early.
TEST_F(OptionsDialogTest, FoldersTheSettingsFileCannotKeepAreRefused)
{
    FSettings.RomPaths = {QStringLiteral("/a")};
    Open();
    TBoxWatch watch;
    // The answers are used in the order of the presses, so the name with ";" goes to the ROM list
    // and the one with the line break to the WAV folder. Both controls must keep their old
    // contents.
    FPickerAnswers << QStringLiteral("/x;y") << QStringLiteral("/p\nq");
    Click("btnAdd");
    Click("Button3");
    ASSERT_EQ(watch.Boxes.size(), 2);
    EXPECT_EQ(watch.Boxes[0].Text, OptionsTexts::FolderNotStorableText(QStringLiteral("/x;y")));
    EXPECT_EQ(watch.Boxes[0].Owner, &Form());
    EXPECT_EQ(ListTexts(), QStringList{"/a"});
    EXPECT_EQ(Child<QLineEdit>("Edit1")->text(), QStringLiteral("waves"));
}

TEST_F(OptionsDialogTest, ThePlatformFolderPickerShowsTheCaption)
{
    Open();
    Form().SetFolderPicker([](QWidget* parent, const QString& caption, const QString& start) {
        // Qt's own dialog is asked for because a native one would not be a QFileDialog that the
        // timer below can find as the active modal widget and close.
        return QFileDialog::getExistingDirectory(parent, caption, start, QFileDialog::DontUseNativeDialog);
    });
    QString shown;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            shown = dialog->windowTitle();
            // Ends the blocking call with an empty result, so the cancel path runs too and the
            // list keeps its single default folder.
            dialog->reject();
        }
    });
    watch.start(5);
    Click("btnAdd");
    EXPECT_EQ(shown, QStringLiteral("Please choose ROM directory to add."));
    EXPECT_EQ(ListTexts(), QStringList{"roms"});
}

TEST_F(OptionsDialogTest, AnInvalidSchemeIsRefusedAndTheOldTextComesBack)
{
    FSettings.UserWavFileName = true;
    FSettings.WavFileNameFormat = QStringLiteral("%ZIP-%TNUM");
    OpenActive();
    auto* scheme = Child<QLineEdit>("Edit2");
    TBoxWatch watch;

    // Left by the keyboard.
    scheme->setFocus(Qt::MouseFocusReason);
    // The text is set after the field got the focus, as the text present on entry is the one that
    // comes back. "abc" contains no placeholder and is refused.
    scheme->setText(QStringLiteral("abc"));
    QTest::keyClick(scheme, Qt::Key_Tab);
    ASSERT_TRUE(WaitUntil([&] { return watch.Boxes.size() == 1; }));
    EXPECT_EQ(watch.Boxes[0].Caption, QStringLiteral("Syntax Error"));
    EXPECT_EQ(watch.Boxes[0].Text, QStringLiteral("Invalid wave file name syntax.  "));
    EXPECT_EQ(watch.Boxes[0].Icon, QMessageBox::Warning);
    EXPECT_EQ(watch.Boxes[0].Owner, &Form());
    EXPECT_EQ(scheme->text(), QStringLiteral("%ZIP-%TNUM"));
    // The field has the focus back (the window's own activation after the box is the platform's).
    EXPECT_EQ(Form().focusWidget(), scheme);

    // Left for OK: the box, and no OK.
    scheme->setText(QStringLiteral("abc"));
    // The press takes the focus from the field, so the scheme is checked before OK can act. One
    // box must come, not one for leaving and another for OK.
    Click("btnOK");
    ASSERT_TRUE(WaitUntil([&] { return watch.Boxes.size() == 2; }));
    EXPECT_TRUE(Form().isVisible());
    EXPECT_EQ(scheme->text(), QStringLiteral("%ZIP-%TNUM"));

    // Enter takes OK without leaving the field: the same.
    scheme->setFocus(Qt::MouseFocusReason);
    scheme->setText(QStringLiteral("abc"));
    QTest::keyClick(scheme, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return watch.Boxes.size() == 3; }));
    EXPECT_TRUE(Form().isVisible());
    EXPECT_EQ(FSettings.WavFileNameFormat, QStringLiteral("%ZIP-%TNUM"));

    // A single placeholder among plain text is enough to be valid, so this OK stores the scheme
    // and closes the dialog.
    scheme->setText(QStringLiteral("abc %TNUM"));
    Click("btnOK");
    // Lets a box that was only queued come up, so that the unchanged count of 3 means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(watch.Boxes.size(), 3);
    EXPECT_FALSE(Form().isVisible());
    EXPECT_EQ(FSettings.WavFileNameFormat, QStringLiteral("abc %TNUM"));
}

// The text to come back is the one the field had when it got the focus, not the stored one.
TEST_F(OptionsDialogTest, TheRefusedSchemeGivesBackTheTextOfTheEntry)
{
    FSettings.UserWavFileName = true;
    OpenActive();
    auto* scheme = Child<QLineEdit>("Edit2");
    TBoxWatch watch;
    scheme->setFocus(Qt::MouseFocusReason);
    // A valid text is left without a box and becomes the text of the next entry, though no OK has
    // stored it. That makes it differ from the setting when "plain" is refused below.
    scheme->setText(QStringLiteral("%SDSC only"));
    QTest::keyClick(scheme, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(watch.Boxes.isEmpty());

    scheme->setFocus(Qt::MouseFocusReason);
    scheme->setText(QStringLiteral("plain"));
    QTest::keyClick(scheme, Qt::Key_Tab);
    ASSERT_TRUE(WaitUntil([&] { return watch.Boxes.size() == 1; }));
    EXPECT_EQ(scheme->text(), QStringLiteral("%SDSC only"));
}

// Cancel with a refused text in the field closes without a box: nothing is kept anyway.
TEST_F(OptionsDialogTest, CancelWithAnInvalidSchemeShowsNoBox)
{
    FSettings.UserWavFileName = true;
    OpenActive();
    auto* scheme = Child<QLineEdit>("Edit2");
    TBoxWatch watch;
    scheme->setFocus(Qt::MouseFocusReason);
    scheme->setText(QStringLiteral("abc"));
    Click("BitBtn2");
    // Events are processed twice so that work queued during the first round also gets its turn
    // before the absence of a box is checked.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Form().isVisible());
    EXPECT_TRUE(watch.Boxes.isEmpty());
}
