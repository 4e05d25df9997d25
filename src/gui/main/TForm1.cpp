// TForm1: the main player window: panel, buttons, volume wedge, menus and tray icon.
#include "TForm1.h"

#include "DpiScale.h"
#include "FontStyle.h"
#include "OstrelAssert.h"
#include "TMainButton.h"
#include "TPaintBox.h"
#include "TVolumeBox.h"
#include "WindowPlace.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFontDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QShowEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

namespace {

// A standard wheel step.
constexpr int WheelNotch = 120;
// How long the desktop may take to carry out a minimise before the window counts it as refused.
constexpr int MinimizeCheckMs = 1000;

} // namespace

// The volume of a machine without a sound server: sets go nowhere, reads never answer.
class TForm1::TNoOutputVolume : public IOutputVolume
{
public:
    void SetOutputVolume(int) override {}
    // A caller must not wait for the callback: here it is dropped without being called.
    void ReadOutputVolume(std::function<void(int)>) override {}
};

// State for a window made without a program around it: the first constructor creates it and binds
// the window's references to its parts, while the second binds them to the caller's objects and
// leaves FOwnState empty.
struct TForm1::TStandaloneState
{
    TSettings Settings;
    TPlayerState Player;
    TDisplayTexts Texts;
    TMeterLevels Levels;
};

// FOwnState has to be initialised before the references bound to its parts; the order is that of
// the members' declarations, not of this list. Likewise FNoOutput has to come before FOutput and
// FVolume.
TForm1::TForm1(QWidget* parent)
    : QWidget(parent), FOwnState(std::make_unique<TStandaloneState>()), FSettings(FOwnState->Settings),
      FPlayer(FOwnState->Player), FTexts(FOwnState->Texts), FLevels(FOwnState->Levels),
      FNoOutput(std::make_unique<TNoOutputVolume>()), FOutput(FNoOutput.get()), FVolume(*FNoOutput)
{
    CreateWidgets();
    ConnectWidgets();
}

// The four objects are kept by reference and so have to outlive the window.
TForm1::TForm1(TSettings& settings, TPlayerState& player, TDisplayTexts& texts, TMeterLevels& levels,
               QWidget* parent)
    : QWidget(parent), FSettings(settings), FPlayer(player), FTexts(texts), FLevels(levels),
      FNoOutput(std::make_unique<TNoOutputVolume>()), FOutput(FNoOutput.get()), FVolume(*FNoOutput)
{
    CreateWidgets();
    ConnectWidgets();
}

// Defined here, where TNoOutputVolume and TStandaloneState are complete, since unique_ptr needs
// the full type to delete them.
TForm1::~TForm1() = default;

// The strips and state counts are kept so that BuildButtonImages can run again after a change of
// scale without loading them anew. design.Id is the index into these arrays.
void TForm1::PrepareButtonImages()
{
    for (const TMainButtonDesign& design : MainButtonDesigns) {
        const std::size_t i = std::size_t(design.Id);
        FMainButtonGlyphs[i] = QImage(QLatin1String(design.Strip));
        FMainButtonStateCounts[i] = design.States;
    }
    BuildButtonImages();
}

void TForm1::BuildButtonImages()
{
    const int dpi = DpiOfRatio(devicePixelRatioF());
    for (std::size_t i = 0; i < FButtons.size(); ++i) {
        TButtonImageList list =
            BuildButtonImageList(FMainButtonGlyphs[i], FMainButtonStateCounts[i], dpi, MainButtonArtScale);
        // With no images built, the button keeps the ones it has.
        if (list.Images.empty())
            continue;
        FButtons[i]->SetImageList(list, ButtonImageRoles(FMainButtonStateCounts[i]));
        // The list is moved only now that the button has been given it; the tray icons below read
        // it from FMainButtonImages.
        FMainButtonImages[i] = std::move(list);
    }
    // The tray menu's first five items show the transport buttons' pictures (ImageList1).
    const TMainButtonId pictures[] = {TMainButtonId::Prev, TMainButtonId::Play, TMainButtonId::Pause,
                                      TMainButtonId::Stop, TMainButtonId::Next};
    for (std::size_t i = 0; i < FTrayTransport.size(); ++i) {
        const std::vector<QImage>& images = FMainButtonImages[std::size_t(pictures[i])].Images;
        if (!images.empty())
            FTrayTransport[i]->setIcon(QIcon(QPixmap::fromImage(images.front())));
    }
}

void TForm1::SetTransportEnabled(bool enabled)
{
    for (TMainButtonId id : TransportButtons)
        Button(id)->setEnabled(enabled);
}

void TForm1::SetLoadEnabled(bool enabled)
{
    Button(TMainButtonId::Load)->setEnabled(enabled);
}

void TForm1::SetRecDown(bool down)
{
    Button(TMainButtonId::Rec)->setChecked(down);
}

void TForm1::SetRepeatDown(bool down)
{
    Button(TMainButtonId::Repeat)->setChecked(down);
}

// ReadSystemVolume goes through FOutput, while FVolume is given the output separately, so both
// have to change together. output is not owned and has to stay alive until DetachOutputVolume or
// the next attach.
void TForm1::AttachOutputVolume(IOutputVolume& output)
{
    FOutput = &output;
    FVolume.SetOutput(output);
}

// Goes back to the silent output instead of a null pointer, so ReadSystemVolume needs no test.
void TForm1::DetachOutputVolume()
{
    AttachOutputVolume(*FNoOutput);
}

void TForm1::ReadSystemVolume()
{
    // The answer may come later, even after the window is gone, so the callback holds a QPointer,
    // which turns null when the window is destroyed.
    QPointer<TForm1> self(this);
    FOutput->ReadOutputVolume([self](int volume) {
        if (!self)
            return;
        self->FVolume.TakeSystemVolume(volume);
        self->pbVolume->PaintVolume();
    });
    // Painted at once as well, since the answer may be late or, with TNoOutputVolume, not come at
    // all.
    pbVolume->PaintVolume();
}

void TForm1::SetVolume(int volume)
{
    FVolume.SetVolume(volume);
    pbVolume->PaintVolume();
}

void TForm1::ChangeVolume(int delta)
{
    FVolume.ChangeVolume(delta);
    pbVolume->PaintVolume();
}

void TForm1::SetAlwaysOnTopTick(bool on)
{
    actAlwaysTop->setChecked(on);
}

bool TForm1::TrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// A second call reuses the icon with the new picture and tip, so the activated signal is connected
// once per icon.
void TForm1::MakeTrayIcon(const QString& tip, const QIcon& icon)
{
    if (!NotifyIcon) {
        NotifyIcon = new QSystemTrayIcon(this);
        NotifyIcon->setObjectName(QStringLiteral("NotifyIcon"));
        connect(NotifyIcon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) { SystemTrayEvent(int(reason)); });
    }
    NotifyIcon->setIcon(icon);
    NotifyIcon->setToolTip(tip);
    NotifyIcon->show();
}

void TForm1::DeleteTrayIcon()
{
    if (!NotifyIcon)
        return;
    NotifyIcon->hide();
    // Deleted later: this may run inside the icon's own signal.
    NotifyIcon->deleteLater();
    // Cleared now, before the deletion happens, so the tip and geometry methods see no icon and
    // MakeTrayIcon creates a new one.
    NotifyIcon = nullptr;
}

void TForm1::SetTrayTip(const QString& tip)
{
    if (NotifyIcon)
        NotifyIcon->setToolTip(tip);
}

QString TForm1::TrayIconTip() const
{
    return NotifyIcon ? NotifyIcon->toolTip() : QString();
}

QRect TForm1::TrayIconGeometry() const
{
    return NotifyIcon ? NotifyIcon->geometry() : QRect();
}

void TForm1::SystemTrayEvent(int reason)
{
    switch (QSystemTrayIcon::ActivationReason(reason)) {
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::DoubleClick:
        Events().TrayIconClick();
        break;
    case QSystemTrayIcon::Context:
        PopupMenu2->popup(QCursor::pos());
        break;
    default:
        break;
    }
}

void TForm1::PopupMenu2Popup()
{
    const TTrayMenuState state = Events().TrayMenuState();
    for (QAction* item : FTrayTransport)
        item->setEnabled(state.Transport);
    popLoad->setEnabled(state.Load);
    popOptions->setEnabled(state.Options);
}

void TForm1::rackListFont1Click()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, TrackListQFont(FSettings.TrackListFont), this);
    if (!ok)
        return;
    FSettings.TrackListFont = TrackListFontOf(font);
    Events().TrackListFontChanged();
}

void TForm1::SetAppDir(const QString& appDir)
{
    FAppDir = appDir;
}

// Has to run before anything that goes through Events(), such as the first showing of the window.
// FMouse is rebuilt for the given actions; PaintBox1 gets plain pointers to it and to the panel,
// which the window goes on owning.
void TForm1::AttachEvents(TMainWindowEvents& events, IDisplayActions& actions, ITrackListTheme& trackList)
{
    FEvents = &events;
    FMouse = std::make_unique<TPanelMouse>(*FPanel, FSettings, FPlayer, *PaintBox1, actions);
    PaintBox1->SetPanel(FPanel.get(), FMouse.get());
    FTrackListTheme = &trackList;
}

TMainWindowEvents& TForm1::Events() const
{
    OSTREL_ASSERT(FEvents, "the main window is used before the program attached itself");
    return *FEvents;
}

void TForm1::Theme(const QString& name)
{
    for (const TThemeMessage& message : LoadTheme(name))
        ShowThemeError(message.Text, message.Caption);
}

// Returns the messages instead of showing them; Theme puts each in a message box. The loader
// exists for this one call and is given the window itself to work with.
QList<TThemeMessage> TForm1::LoadTheme(const QString& name)
{
    TThemeLoader loader(FThemeData, FSettings.ThemeName, *this, FAppDir, SystemCodePage());
    return loader.Theme(name);
}

void TForm1::StepMeter()
{
    FPanel->StepMeter();
}

void TForm1::RestartSongRow()
{
    FPanel->SongRow().Offset = 0.0;
    FPanel->SongRow().Wait = 0;
}

void TForm1::DrawDisplay(bool advance)
{
    FPanel->DrawDisplay(advance);
}

void TForm1::StopScrolling()
{
    FPanel->StopScrolling();
}

void TForm1::ShowThemeError(const QString& text, const QString& caption)
{
    QMessageBox::critical(this, caption, text);
}

void TForm1::ApplyThemeColors(const TThemeValues& values)
{
    QPalette palette = Shape1->palette();
    palette.setColor(QPalette::Window, ThemeColor(values.MW_FRAMECOLOR));
    Shape1->setPalette(palette);
    // Null until AttachEvents; a theme applied earlier colours only Shape1.
    if (FTrackListTheme)
        FTrackListTheme->ApplyTrackListTheme(values);
}

void TForm1::PopupMenu1Popup()
{
    const TContextMenuState state = ContextMenuState(FSettings, FPlayer);
    popAutoMove->setChecked(state.AutoMove);
    popNormalize->setChecked(state.Normalize);
    popListMode->setChecked(state.ListMode);
    popListMode->setEnabled(state.ListModeEnabled);
    actHexNumber->setChecked(state.HexNumber);
    actAlwaysTop->setChecked(state.AlwaysOnTop);
    popImportMusic->setEnabled(state.ImportEnabled);

    // The submenu is filled anew so that it matches the loader's present list. The entries belong
    // to popTheme, so clear deletes them together with their connections.
    popTheme->clear();
    const TThemeLoader loader(FThemeData, FSettings.ThemeName, *this, FAppDir, SystemCodePage());
    for (const TThemeMenuItem& item : loader.ThemeMenuItems()) {
        QAction* action = popTheme->addAction(item.Caption);
        action->setCheckable(true);
        action->setChecked(item.Checked);
        // The lambda keeps its own copy of the name, because item is gone by the time the entry is
        // chosen.
        const QString name = item.Name;
        connect(action, &QAction::triggered, this, [this, name] { PopupThemeClick(name); });
    }
}

void TForm1::PopupThemeClick(const QString& name)
{
    Theme(name);
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising, and is
    // not the first showing. FShown is set before FormShow, so a show during FormShow does not run
    // it again.
    if (FShown || event->spontaneous())
        return;
    FShown = true;
    Events().FormShow();
    FitOnScreen(*this);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Close events can come more than once; FormClose runs for the first only.
    if (FClosed)
        return;
    FClosed = true;
    Events().FormClose();
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    if (Events().FormKeyDown(event->key(), event->modifiers()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void TForm1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Loss of activation also arrives as ActivationChange; isActiveWindow lets only the gain
    // through. Nothing is reported before the first show.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && FShown) {
        Events().FormActivate();
        return;
    }
    if (event->type() != QEvent::WindowStateChange || !FShown)
        return;
    // Every report goes on, even one whose old state says nothing changed: the window manager's
    // reports can be out of step with the window, so the program reads the window itself.
    Events().MainWindowStateChanged();
    if (isMinimized())
        QTimer::singleShot(MinimizeCheckMs, this, &TForm1::CheckMinimized);
}

void TForm1::CheckMinimized()
{
    // Hidden for the tray, or really iconified: nothing to undo.
    if (!isMinimized() || !isVisible() || !windowHandle() || !windowHandle()->isExposed())
        return;
    // Only on X11 is a minimised window that is still exposed taken as a refused minimise.
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return;
    showNormal();
}

bool TForm1::event(QEvent* event)
{
    // The base class handles the event first, and only then does ChangeScale read the ratio.
    // DevicePixelRatioChange exists from Qt 6.6 on, hence the version test.
    bool scaleMayChange = event->type() == QEvent::ScreenChangeInternal;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    scaleMayChange = scaleMayChange || event->type() == QEvent::DevicePixelRatioChange;
#endif
    const bool result = QWidget::event(event);
    if (scaleMayChange)
        ChangeScale();
    return result;
}

// Renews what depends on the pixel ratio: the button images, the volume box and the panel. The
// system volume is read again only when the knob has a width of at least 1.
void TForm1::ChangeScale()
{
    BuildButtonImages();
    pbVolume->FollowScale();
    if (FVolume.KnobWidth() >= 1)
        ReadSystemVolume();
    pbVolume->PaintVolume();
    PaintBox1->update();
}

void TForm1::mousePressEvent(QMouseEvent* event)
{
    // FormMouseDown: the background moves the window, as its caption would.
    if (event->button() == Qt::LeftButton)
        FMover.Begin(event->globalPosition().toPoint());
    QWidget::mousePressEvent(event);
}

void TForm1::mouseMoveEvent(QMouseEvent* event)
{
    // A move that FMover does not take as part of a drag goes on to QWidget.
    if (!FMover.Move(event->globalPosition().toPoint()))
        QWidget::mouseMoveEvent(event);
}

void TForm1::mouseReleaseEvent(QMouseEvent* event)
{
    if (!FMover.End())
        QWidget::mouseReleaseEvent(event);
}

void TForm1::wheelEvent(QWheelEvent* event)
{
    // One volume step per standard notch; finer wheels add up to notches.
    FWheelAngle += event->angleDelta().y();
    // The division rounds towards zero and the rest is kept with its sign: three turns of 50 add
    // up to 150, which is one notch with 30 left over; -150 gives -1 and -30.
    const int notches = FWheelAngle / WheelNotch;
    FWheelAngle -= notches * WheelNotch;
    if (notches != 0) {
        FVolume.Wheel(notches);
        pbVolume->PaintVolume();
    }
    // Not marked as handled.
    event->ignore();
}

void TForm1::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu1->exec(event->globalPos());
}

void TForm1::SetAppMinimized(bool minimized)
{
    FPanel->AppMinimized = minimized;
}
