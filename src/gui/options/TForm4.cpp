// TForm4: the Options dialog: loading on every showing, OK and the closing, the per-page defaults,
// the naming scheme check, the folder pickers and the ROM folder list with its drag and drop.
#include "TForm4.h"

#include "DialogHelpers.h"
#include "OstrelAssert.h"
#include "WindowPlace.h"

#include "OptionsTexts.h"
#include "Settings.h"
#include "TFolderItemDelegate.h"
#include "TOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTimeEdit>

namespace {

// Design pixels the dialog stands above the centre of its monitor when the program starts.
constexpr int CreationRaise = 14;
// Design pixels added to the widest folder text for the list's horizontal extent.
constexpr int ExtentPadding = 6;

QString PlatformFolderPicker(QWidget* parent, const QString& caption, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(parent, caption, startFolder);
}

} // namespace

// A fixed dialog border: a caption and a close button, nothing to minimise or maximise.
TForm4::TForm4(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      FFolderPicker(PlatformFolderPicker)
{
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("Options"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    setFixedSize(ClientWidth, ClientHeight);
    CreateWidgets();
    ConnectWidgets();
}

TForm4::~TForm4() = default;

TOptions& TForm4::Options() const
{
    OSTREL_ASSERT(FOptions, "the Options dialog is used before the program attached its logic");
    return *FOptions;
}

void TForm4::FormCreate(TOptions& options, const QString& appDir)
{
    FOptions = &options;
    FAppDir = appDir;
    const TSettings& s = options.Settings();

    if (const QScreen* screen = this->screen()) {
        const QRect monitor = screen->geometry();
        const QSize size = frameGeometry().size();
        move(monitor.x() + (monitor.width() - size.width()) / 2,
             monitor.y() + (monitor.height() - size.height()) / 2 - CreationRaise);
    }
    if (s.OptionTab == 0 || s.OptionTab == 1)
        PageControl1->setCurrentIndex(s.OptionTab);
    if (s.Language == 1)
        for (QWidget* widget :
             {static_cast<QWidget*>(ListBox1), static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2)})
            widget->setFont(JapaneseFont(widget->font()));
}

bool TForm4::ShowModal()
{
    if (isVisible()) {
        // Open already (from the tray menu): the edits in it are kept.
        raise();
        activateWindow();
        return false;
    }
    FormShow();
    return exec() == QDialog::Accepted;
}

void TForm4::ShowNonModal()
{
    if (!isVisible()) {
        FormShow();
        show();
    }
    raise();
    activateWindow();
}

void TForm4::FormShow()
{
    PlaceOnMainMonitor();
    const TOptionsValues values = Options().Load();
    LoadDirectories(values);
    LoadMisc(values);
    FSchemeEntered = false;

    const bool onTop = Options().Settings().AlwaysOnTop;
    if (QWidget* main = parentWidget(); onTop && main && main->isVisible())
        main->raise();
    // The dialog is hidden here: a changed flag takes effect at the showing that follows.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop) {
        const QPoint at = pos();
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        move(at);
    }
}

void TForm4::PlaceOnMainMonitor()
{
    const QWidget* main = parentWidget();
    if (!main)
        return;
    const QScreen* screen = MonitorOf(*main);
    if (!screen || screen == MonitorOf(*this))
        return;
    const QRect monitor = screen->geometry();
    const QRect work = screen->availableGeometry();
    const QSize size = frameGeometry().size();
    move(monitor.x() + (monitor.width() - size.width()) / 2, work.y() + (work.height() - size.height()) / 2);
}

void TForm4::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FitOnScreen(*this);
    // Only now does the list know its client width.
    UpdateScrollExtent();
}

void TForm4::done(int result)
{
    if (FFolders.Dragging()) {
        FFolders.EndDrag(-1);
        ListBox1->viewport()->setCursor(Save_Cursor);
    }
    if (FOptions)
        FOptions->FormClose(PageControl1->currentIndex());
    QDialog::done(result);
}

void TForm4::LoadDirectories(const TOptionsValues& v)
{
    FFolders.SetFolders(v.RomPaths);
    FillFolderList();
    UpdateScrollExtent();
    Edit1->setText(v.WavPath);
    Edit1->setCursorPosition(0);
    Edit2->setText(v.WavFileNameFormat);
    {
        const QSignalBlocker block(CheckBox9);
        CheckBox9->setChecked(v.UserWavFileName);
    }
    CheckBox9Click();
}

void TForm4::LoadMisc(const TOptionsValues& v)
{
    {
        const QSignalBlocker blocks[] = {QSignalBlocker(TrackBar1), QSignalBlocker(TrackBar2),
                                         QSignalBlocker(TrackBar3), QSignalBlocker(CheckBox4)};
        FLoadedSampleRate = v.SampleRate;
        ComboBox1->setCurrentIndex(ComboBox1->findText(QString::number(v.SampleRate)));
        TrackBar1->setValue(v.StereoMix);
        CheckBox1->setChecked(v.Normalize);
        CheckBox11->setChecked(v.UseFixedVolume);
        CheckBox6->setChecked(v.ResetNormalize);
        CheckBox3->setChecked(v.Peaks);
        CheckBox5->setChecked(v.Hexadecimal);
        EditDateTime1->setTime(QTime(0, v.DefaultMinutes, v.DefaultSeconds));
        CheckBox4->setChecked(v.UseDefaultTime);
        CheckBox7->setChecked(v.DefaultFadeOut);
        EditDateTime2->setTime(QTime(0, 0, v.FadeOutSeconds));
        (v.KeepScroll ? rbContinuously : rbOnce)->setChecked(true);
        CheckBox8->setChecked(v.MinimizeToSysTray);
        (v.LanguageSetting == 1 ? rbJapanese : rbEnglish)->setChecked(true);
        CheckBox10->setChecked(v.AttachWindow);
        TrackBar2->setValue(v.RefreshRate);
        TrackBar3->setValue(v.ScrollSpeed);
        CheckBox12->setChecked(v.AllowMultiInstance);
    }
    CheckBox4Click();
    TrackBar1Change();
    TrackBar2Change();
    TrackBar3Change();
}

TOptionsValues TForm4::Values() const
{
    TOptionsValues v;
    v.RomPaths = FFolders.Folders();
    v.WavPath = Edit1->text();
    v.WavFileNameFormat = Edit2->text();
    v.UserWavFileName = CheckBox9->isChecked();
    // A rate the list does not hold (none is ever stored) stays as it was.
    v.SampleRate = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText().toInt() : FLoadedSampleRate;
    v.StereoMix = TrackBar1->value();
    v.Normalize = CheckBox1->isChecked();
    v.UseFixedVolume = CheckBox11->isChecked();
    v.ResetNormalize = CheckBox6->isChecked();
    v.Peaks = CheckBox3->isChecked();
    v.Hexadecimal = CheckBox5->isChecked();
    v.UseDefaultTime = CheckBox4->isChecked();
    v.DefaultMinutes = EditDateTime1->time().minute();
    v.DefaultSeconds = EditDateTime1->time().second();
    v.DefaultFadeOut = CheckBox7->isChecked();
    v.FadeOutSeconds = EditDateTime2->time().second();
    v.KeepScroll = rbContinuously->isChecked();
    v.MinimizeToSysTray = CheckBox8->isChecked();
    v.LanguageSetting = rbJapanese->isChecked() ? 1 : 0;
    v.AttachWindow = CheckBox10->isChecked();
    v.RefreshRate = TrackBar2->value();
    v.ScrollSpeed = TrackBar3->value();
    v.AllowMultiInstance = CheckBox12->isChecked();
    return v;
}

void TForm4::btnOKClick()
{
    // Enter takes OK without the focus leaving the scheme field: the check must not be skipped.
    if (FSchemeEntered && !CheckScheme())
        return;
    Options().Apply(Values());
    accept();
}

void TForm4::btnDefaultClick()
{
    TOptionsValues values = Values();
    if (PageControl1->currentIndex() == 0) {
        TOptions::DefaultDirectories(values);
        LoadDirectories(values);
    } else {
        TOptions::DefaultMisc(values);
        LoadMisc(values);
    }
}

QString TForm4::PickFolder(const QString& caption, bool romFolder)
{
    const QString folder = FFolderPicker(this, caption, FAppDir);
    if (folder.isEmpty() || TOptions::IsStorableFolder(folder, romFolder))
        return folder;
    QMessageBox::warning(this, OptionsTexts::FolderNotStorableCaption,
                         OptionsTexts::FolderNotStorableText(folder));
    return {};
}

void TForm4::btnAddClick()
{
    const QString folder = PickFolder(OptionsTexts::RomFolderCaption, true);
    if (folder.isEmpty())
        return;
    FFolders.Add(folder);
    FillFolderList();
    UpdateScrollExtent();
}

void TForm4::btnDeleteClick()
{
    FFolders.Delete();
    FillFolderList();
    UpdateScrollExtent();
}

void TForm4::BitBtn1Click()
{
    FFolders.MoveUp();
    FillFolderList();
}

void TForm4::BitBtn3Click()
{
    FFolders.MoveDown();
    FillFolderList();
}

void TForm4::Button3Click()
{
    const QString folder = PickFolder(OptionsTexts::WavFolderCaption, false);
    if (folder.isEmpty())
        return;
    Edit1->setText(folder);
    Edit1->setCursorPosition(0);
}

void TForm4::FillFolderList()
{
    const QSignalBlocker block(ListBox1);
    const QStringList& folders = FFolders.Folders();
    if (ListBox1->count() != folders.size()) {
        ListBox1->clear();
        ListBox1->addItems(folders);
    } else {
        for (int row = 0; row < folders.size(); ++row)
            if (ListBox1->item(row)->text() != folders[row])
                ListBox1->item(row)->setText(folders[row]);
    }
    ListBox1->setCurrentRow(FFolders.Selected());
    if (FFolders.Selected() < 0)
        ListBox1->clearSelection();
    btnDelete->setEnabled(FFolders.DeleteEnabled());
    ListBox1->viewport()->update();
}

void TForm4::UpdateScrollExtent()
{
    const QFontMetrics metrics(ListBox1->font());
    FFolderDelegate->SetExtent(TFolderList::ScrollExtent(
        ListBox1->viewport()->width(), FFolders.Folders(),
        [&metrics](const QString& text) { return metrics.horizontalAdvance(text); }, ExtentPadding));
}

void TForm4::ListBox1CurrentRowChanged(int row)
{
    // The keyboard moves the selection as a click does.
    FFolders.Click(row);
    btnDelete->setEnabled(FFolders.DeleteEnabled());
}

int TForm4::RowAt(const QPoint& at) const
{
    const QModelIndex index = ListBox1->indexAt(at);
    return index.isValid() ? index.row() : -1;
}

void TForm4::ListBox1MouseDown(const QPoint& at)
{
    // A second button during a drag changes nothing.
    if (FFolders.Dragging())
        return;
    const int row = RowAt(at);
    ListBox1->setFocus(Qt::MouseFocusReason);
    FFolders.Click(row);
    FillFolderList();
    if (row < 0)
        return;
    QWidget* viewport = ListBox1->viewport();
    Save_Cursor = viewport->cursor();
    viewport->setCursor(Qt::ForbiddenCursor);
    FFolders.BeginDrag(row);
    viewport->update();
}

void TForm4::ListBox1MouseMove(const QPoint& at)
{
    ListBox1->viewport()->setCursor(FFolders.DragOver(RowAt(at)) == TDragCursor::Drag ? Qt::DragMoveCursor
                                                                                      : Qt::ForbiddenCursor);
}

void TForm4::ListBox1MouseUp(const QPoint& at)
{
    if (!FFolders.Dragging())
        return;
    const bool moved = FFolders.EndDrag(RowAt(at));
    ListBox1->viewport()->setCursor(Save_Cursor);
    if (moved)
        FillFolderList();
    ListBox1->viewport()->update();
}

void TForm4::CheckBox9Click()
{
    Edit2->setEnabled(CheckBox9->isChecked());
}

void TForm4::CheckBox4Click()
{
    CheckBox7->setEnabled(CheckBox4->isChecked());
    EditDateTime2->setEnabled(CheckBox4->isChecked());
}

void TForm4::TrackBar1Change()
{
    Label6->setText(QString::number(TrackBar1->value()) + QLatin1Char('%'));
}

void TForm4::TrackBar2Change()
{
    Label8->setText(OptionsTexts::RefreshRateTexts[TrackBar2->value()]);
}

void TForm4::TrackBar3Change()
{
    Label9->setText(OptionsTexts::ScrollSpeedTexts[TrackBar3->value()]);
}

void TForm4::Edit2Exit()
{
    // A leaving undone at once (the field has the focus again), or a dialog closed meanwhile,
    // leaves nothing to check.
    if (!FSchemeEntered || !isVisible() || Edit2->hasFocus())
        return;
    CheckScheme();
}

bool TForm4::CheckScheme()
{
    FSchemeEntered = false;
    if (TOptions::IsValidScheme(Edit2->text()))
        return true;
    QMessageBox::warning(this, OptionsTexts::SyntaxCaption, OptionsTexts::SyntaxText);
    Edit2->setText(Options().SchemeOnEnter());
    if (Edit2->isEnabled()) {
        // The field is entered again at once: its focus event may only come with the window's
        // activation after the box, which does not count as entering.
        Options().EnterScheme(Edit2->text());
        FSchemeEntered = true;
        Edit2->setFocus(Qt::OtherFocusReason);
    }
    return false;
}

bool TForm4::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListBox1->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            ListBox1MouseDown(static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        case QEvent::MouseMove:
            if (FFolders.Dragging())
                ListBox1MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
            // The list's own selection by dragging would fight the drag.
            return static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
        case QEvent::MouseButtonRelease:
            ListBox1MouseUp(static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        default:
            break;
        }
    } else if (watched == Edit2 && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The window losing or getting back the focus, or a popup menu, does not leave the field,
        // nor enter it again; the field that has the focus when the window opens is entered then.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool windowOnly = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        if (event->type() == QEvent::FocusIn && (!windowOnly || !FSchemeEntered)) {
            Options().EnterScheme(Edit2->text());
            FSchemeEntered = true;
        } else if (event->type() == QEvent::FocusOut && !windowOnly) {
            // Checked once the press that took the focus is over, so that no box opens under a held
            // mouse button.
            QMetaObject::invokeMethod(this, &TForm4::Edit2Exit, Qt::QueuedConnection);
        }
    }
    return QDialog::eventFilter(watched, event);
}
