// TForm1: the main player window: panel, buttons, volume wedge, menus and tray icon.
#include "TForm1.h"

#include "DpiScale.h"
#include "FontStyle.h"
#include "TMainButton.h"
#include "TPaintBox.h"
#include "TVolumeBox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFontDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QShortcut>
#include <QShowEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

// The pictures live in a static library; its resources must be registered by hand.
static void InitControlResources()
{
    // Q_INIT_RESOURCE must not be used inside a namespace, so this function has to stay outside
    // the unnamed one below.
    Q_INIT_RESOURCE(controls);
}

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
    // The callback is dropped, so ReadSystemVolume relies on its own repaint after the call.
    void ReadOutputVolume(std::function<void(int)>) override {}
};

struct TForm1::TStandaloneState
{
    TSettings Settings;
    TPlayerState Player;
    TDisplayTexts Texts;
    TMeterLevels Levels;
};

// Members are initialised in the order of their declaration, so FOwnState must be declared before
// the members built from it, and FNoOutput before FOutput and FVolume. FOutput starts at the
// silent output, so it points at something before AttachOutputVolume is called. Neither
// constructor attaches events: AttachEvents must follow before the window is shown, because
// showEvent calls Events().
TForm1::TForm1(QWidget* parent)
    : QWidget(parent), FOwnState(std::make_unique<TStandaloneState>()), FSettings(FOwnState->Settings),
      FPlayer(FOwnState->Player), FTexts(FOwnState->Texts), FLevels(FOwnState->Levels),
      FNoOutput(std::make_unique<TNoOutputVolume>()), FOutput(FNoOutput.get()), FVolume(*FNoOutput)
{
    CreateWidgets();
    ConnectWidgets();
}

TForm1::TForm1(TSettings& settings, TPlayerState& player, TDisplayTexts& texts, TMeterLevels& levels,
               QWidget* parent)
    : QWidget(parent), FSettings(settings), FPlayer(player), FTexts(texts), FLevels(levels),
      FNoOutput(std::make_unique<TNoOutputVolume>()), FOutput(FNoOutput.get()), FVolume(*FNoOutput)
{
    CreateWidgets();
    ConnectWidgets();
}

TForm1::~TForm1() = default;

// The order counts: resources are registered before a picture is read, the theme bitmaps are
// loaded before the panel is made, and the buttons and tray items exist before PrepareButtonImages
// gives them pictures. ConnectWidgets runs after it and finds the widgets and menu items made
// here.
void TForm1::CreateWidgets()
{
    InitControlResources();
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Ostrel - Frontend for M1"));
    // A single-line border with only the system menu and the minimise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(388, 198);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    setFont(font);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    FAppDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');

    // Until a theme is applied the panel shows the built-in look.
    TThemeLoader::LoadBuiltinBitmaps(FThemeData);

    // The frame and the bevel are pictures: a press on them is a press on the window's background.
    Shape1 = new QWidget(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    // Reaches from x = -24 to 397, past both sides of the 388 wide window, so its left and right
    // edges stay out of sight.
    Shape1->setGeometry(-24, -1, 421, 167);
    // Needed for the palette colour set in ApplyThemeColors to be painted at all.
    Shape1->setAutoFillBackground(true);
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);

    PaintBox1 = new TPaintBox(this);
    PaintBox1->setGeometry(6, 3, 376, 159);

    FPanel = std::make_unique<TDisplayPanel>(FThemeData, FSettings, FPlayer, FTexts, FLevels, *PaintBox1);
    // The mouse on the panel acts through the program, so it comes with AttachEvents.
    PaintBox1->SetPanel(FPanel.get(), nullptr);

    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(-2, 165, 430, 2);
    bevel->setAttribute(Qt::WA_TransparentForMouseEvents);
    Bevel1 = bevel;

    CreateButtons();

    pbVolume = new TVolumeBox(FVolume, this);
    pbVolume->setGeometry(324, 172, 57, 20);
    // Image10 holds the knob picture; the wedge draws it, the label itself is never shown.
    Image10 = new QLabel(this);
    Image10->setObjectName(QStringLiteral("Image10"));
    Image10->setGeometry(342, 172, 10, 20);
    Image10->hide();
    const QImage knob(QStringLiteral(":/controls/knob.png"));
    Image10->setPixmap(QPixmap::fromImage(knob));
    pbVolume->SetKnob(knob, MainButtonArtScale);

    CreateMenus();
    PrepareButtonImages();
    ApplyThemeColors(FThemeData.Values);
}

// FButtons is indexed by the id's number, not by table position, so each id needs its own entry in
// MainButtonDesigns; a second one would replace the pointer of the first.
void TForm1::CreateButtons()
{
    for (const TMainButtonDesign& design : MainButtonDesigns) {
        auto* button = new TMainButton(this);
        button->setObjectName(QLatin1String(design.Name));
        button->setGeometry(design.Geometry);
        button->setToolTip(QLatin1String(design.Hint));
        button->setCheckable(design.Toggle);
        button->setEnabled(design.Enabled);
        FButtons[std::size_t(design.Id)] = button;
    }
}

// ConnectWidgets finds some items by the object names given here, so a renamed item must be
// renamed there too. Theme entries are not made here: PopupMenu1Popup fills popTheme at each
// opening.
void TForm1::CreateMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    popTheme = PopupMenu1->addMenu(QStringLiteral("&Theme"));
    popTheme->setObjectName(QStringLiteral("popTheme"));
    popTheme->menuAction()->setObjectName(QStringLiteral("popTheme"));
    auto add = [](QMenu* menu, const char* name, const QString& caption, bool checkable = false) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(checkable);
        return action;
    };
    add(PopupMenu1, "Options1", QStringLiteral("&Options..."));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    actHexNumber = add(PopupMenu1, "popHexNumber", QStringLiteral("&Hex number"), true);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N2"));
    popNormalize = add(PopupMenu1, "popNormalize", QStringLiteral("&Normalize output"), true);
    popListMode = add(PopupMenu1, "popListMode", QStringLiteral("&List Mode"), true);
    popAutoMove = add(PopupMenu1, "popAutoMove", QStringLiteral("Auto &move on"), true);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N5"));
    actAlwaysTop = add(PopupMenu1, "Alwaysontop1", QStringLiteral("&Always on Top"), true);
    add(PopupMenu1, "rackListFont1", QStringLiteral("Track List Font..."));

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // The order is shared with the transport array in ConnectWidgets and the pictures array in
    // BuildButtonImages; all go by the index in FTrayTransport.
    const char* transportNames[] = {"popPrevious", "popPlay", "popPause", "popStop", "popNext"};
    const QString transportCaptions[] = {QStringLiteral("P&revious"), QStringLiteral("P&lay"),
                                         QStringLiteral("P&ause"), QStringLiteral("&Stop"),
                                         QStringLiteral("&Next")};
    for (std::size_t i = 0; i < FTrayTransport.size(); ++i)
        FTrayTransport[i] = add(PopupMenu2, transportNames[i], transportCaptions[i]);
    PopupMenu2->addSeparator()->setObjectName(QStringLiteral("N3"));
    popLoad = add(PopupMenu2, "popLoad", QStringLiteral("&Load"));
    popOptions = add(PopupMenu2, "popOptions", QStringLiteral("&Options..."));
    PopupMenu2->addSeparator()->setObjectName(QStringLiteral("N4"));
    add(PopupMenu2, "popExit", QStringLiteral("E&xit"));
}

// The handlers call Events() when a signal arrives, not now, so connecting works before
// AttachEvents. Menu items are connected to triggered, which setChecked does not emit; ticks set
// from code therefore run no handler.
void TForm1::ConnectWidgets()
{
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TForm1::PopupMenu1Popup);
    connect(PopupMenu2, &QMenu::aboutToShow, this, &TForm1::PopupMenu2Popup);
    // Exactly Ctrl+Q: a shortcut with other modifiers is a different sequence.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setContext(Qt::WindowShortcut);
    connect(quit, &QShortcut::activated, this, &QWidget::close);

    for (const TMainButtonDesign& design : MainButtonDesigns) {
        TMainButton* button = Button(design.Id);
        const TMainButtonId id = design.Id;
        connect(button, &TMainButton::clicked, this,
                [this, id](bool down) { Events().MainButtonClick(id, down); });
    }

    connect(MenuItem(QStringLiteral("Options1")), &QAction::triggered, this,
            [this] { Events().Options1Click(); });
    connect(actHexNumber, &QAction::triggered, this, [this] { Events().actHexNumberExecute(); });
    connect(popNormalize, &QAction::triggered, this, [this] { Events().popNormalizeClick(); });
    connect(popListMode, &QAction::triggered, this, [this] { Events().popListModeClick(); });
    connect(popAutoMove, &QAction::triggered, this, [this] { Events().popAutoMoveClick(); });
    connect(actAlwaysTop, &QAction::triggered, this, [this] { Events().actAlwaysTopExecute(); });
    connect(MenuItem(QStringLiteral("rackListFont1")), &QAction::triggered, this,
            &TForm1::rackListFont1Click);

    const TTrayItem transport[] = {TTrayItem::Previous, TTrayItem::Play, TTrayItem::Pause, TTrayItem::Stop,
                                   TTrayItem::Next};
    for (std::size_t i = 0; i < FTrayTransport.size(); ++i) {
        const TTrayItem item = transport[i];
        connect(FTrayTransport[i], &QAction::triggered, this, [this, item] { Events().TrayMenuClick(item); });
    }
    connect(popLoad, &QAction::triggered, this, [this] { Events().TrayMenuClick(TTrayItem::Load); });
    connect(popOptions, &QAction::triggered, this, [this] { Events().TrayMenuClick(TTrayItem::Options); });
    connect(MenuItem(QStringLiteral("popExit")), &QAction::triggered, this,
            [this] { Events().TrayMenuClick(TTrayItem::Exit); });

    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Tests FEvents itself: the application can become active before AttachEvents, and
        // Events() would end the program.
        if (state == Qt::ApplicationActive && FEvents)
            FEvents->ApplicationActivated();
    });
}

// Looks through the top level of both menus and returns the first match, PopupMenu1 first; entries
// of the theme submenu are not searched.
QAction* TForm1::MenuItem(const QString& name) const
{
    for (QMenu* menu : {PopupMenu1, PopupMenu2})
        for (QAction* action : menu->actions())
            if (action->objectName() == name)
                return action;
    return nullptr;
}

// Reads the strips once and keeps them unscaled, so BuildButtonImages can run again at another
// scale without building on an already scaled picture.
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
        // Without pictures the button and the stored list stay as they were; this also passes over
        // a slot whose strip did not load.
        if (list.Images.empty())
            continue;
        // Must come before the move below, which empties the list.
        FButtons[i]->SetImageList(list, ButtonImageRoles(FMainButtonStateCounts[i]));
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

// Changes the main buttons alone; the tray items take their state from TrayMenuState when
// PopupMenu2 opens.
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

// Reads go through FOutput and sets through FVolume, so both must switch together. The address is
// kept: call DetachOutputVolume before the output is destroyed.
void TForm1::AttachOutputVolume(IOutputVolume& output)
{
    FOutput = &output;
    FVolume.SetOutput(output);
}

void TForm1::DetachOutputVolume()
{
    AttachOutputVolume(*FNoOutput);
}

// The answer may come later or not at all, so the wedge is painted at once and again when a volume
// arrives. QPointer turns null when the window is destroyed, and a late answer is then dropped.
void TForm1::ReadSystemVolume()
{
    QPointer<TForm1> self(this);
    FOutput->ReadOutputVolume([self](int volume) {
        if (!self)
            return;
        self->FVolume.TakeSystemVolume(volume);
        self->pbVolume->PaintVolume();
    });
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

// The first call creates the icon and connects it; later calls change the picture and tip of the
// same icon, so a click is not reported twice.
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

// Other activations, such as a single click, are ignored. The context menu opens at the cursor,
// since the signal carries no position.
void TForm1::SystemTrayEvent(int reason)
{
    switch (QSystemTrayIcon::ActivationReason(reason)) {
    case QSystemTrayIcon::DoubleClick:
        Events().TrayDoubleClick();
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

// On cancel the settings stay as they are. Otherwise the font is stored first, so
// TrackListFontChanged can read the new one.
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

// Until this runs, the panel has no mouse handling and Events() ends the program. The Track List
// is not coloured here; it gets its colours the next time ApplyThemeColors is called.
void TForm1::AttachEvents(TMainWindowEvents& events, IDisplayActions& actions, ITrackListTheme& trackList)
{
    FEvents = &events;
    FMouse = std::make_unique<TPanelMouse>(*FPanel, FSettings, FPlayer, *PaintBox1, actions);
    PaintBox1->SetPanel(FPanel.get(), FMouse.get());
    FTrackListTheme = &trackList;
}

// qFatal does not return, so callers get a valid reference without a check of their own.
TMainWindowEvents& TForm1::Events() const
{
    if (!FEvents)
        qFatal("TForm1: the main window is used before the program attached itself");
    return *FEvents;
}

void TForm1::Theme(const QString& name)
{
    for (const TThemeMessage& message : LoadTheme(name))
        ShowThemeError(message.Text, message.Caption);
}

QList<TThemeMessage> TForm1::LoadTheme(const QString& name)
{
    TThemeLoader loader(FThemeData, FSettings.ThemeName, *this, FAppDir, SystemCodePage());
    return loader.Theme(name);
}

void TForm1::StepMeter()
{
    FPanel->StepMeter();
}

// Puts the song row back to its start without touching the title, unlike StopScrolling, which acts
// on both rows.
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
    if (FTrackListTheme)
        FTrackListTheme->ApplyTrackListTheme(values);
}

// A checkable item flips by itself when clicked; setting the ticks from the settings and player
// here brings the menu back in line at each opening.
void TForm1::PopupMenu1Popup()
{
    const TContextMenuState state = ContextMenuState(FSettings, FPlayer);
    popAutoMove->setChecked(state.AutoMove);
    popNormalize->setChecked(state.Normalize);
    popListMode->setChecked(state.ListMode);
    popListMode->setEnabled(state.ListModeEnabled);
    actHexNumber->setChecked(state.HexNumber);
    actAlwaysTop->setChecked(state.AlwaysOnTop);

    // clear also deletes the old actions with their connections, so entries and handlers do not
    // pile up.
    popTheme->clear();
    const TThemeLoader loader(FThemeData, FSettings.ThemeName, *this, FAppDir, SystemCodePage());
    for (const TThemeMenuItem& item : loader.ThemeMenuItems()) {
        QAction* action = popTheme->addAction(item.Caption);
        action->setCheckable(true);
        action->setChecked(item.Checked);
        const QString name = item.Name;
        connect(action, &QAction::triggered, this, [this, name] { PopupThemeClick(name); });
    }
}

void TForm1::PopupThemeClick(const QString& name)
{
    Theme(name);
}

// FormShow runs once, on the first show by the program; spontaneous events come from the window
// system. FShown is set first so that a show from inside FormShow does not call it again, and it
// also opens the way for changeEvent.
void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (FShown || event->spontaneous())
        return;
    FShown = true;
    Events().FormShow();
}

// Each close is accepted, but FormClose runs once, even if it closes the window again itself.
void TForm1::closeEvent(QCloseEvent* event)
{
    event->accept();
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
    // ActivationChange also comes when the window loses activation; isActiveWindow lets just the
    // gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && FShown) {
        Events().FormActivate();
        return;
    }
    if (event->type() != QEvent::WindowStateChange || !FShown)
        return;
    // The event is sent for other state changes too, so old and new state are compared and a
    // report goes out only when the minimised state really flips.
    const bool wasMinimized = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized;
    if (isMinimized() == wasMinimized)
        return;
    Events().ApplicationMinimized(isMinimized());
    if (isMinimized())
        QTimer::singleShot(MinimizeCheckMs, this, &TForm1::CheckMinimized);
}

// A window that Qt holds to be minimised but that is still visible and exposed was not taken off
// the screen by the desktop. On xcb it is put back to normal, and the resulting state change makes
// changeEvent report ApplicationMinimized(false).
void TForm1::CheckMinimized()
{
    // Hidden for the tray, or really iconified: nothing to undo.
    if (!isMinimized() || !isVisible() || !windowHandle() || !windowHandle()->isExposed())
        return;
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return;
    showNormal();
}

bool TForm1::event(QEvent* event)
{
    // A move to another screen can change the ratio; from Qt 6.6 on there is also an event for the
    // ratio itself.
    bool scaleMayChange = event->type() == QEvent::ScreenChangeInternal;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    scaleMayChange = scaleMayChange || event->type() == QEvent::DevicePixelRatioChange;
#endif
    const bool result = QWidget::event(event);
    if (scaleMayChange)
        ChangeScale();
    return result;
}

// Rebuilds what depends on the ratio, starting with the button and tray pictures. ReadSystemVolume
// may answer later, but the wedge is painted in either case.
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
    // Global positions are used because local ones would shift with the moving window. A false
    // result hands the event to Qt's default handling.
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
    // Division cuts towards zero and the rest keeps its sign: three events of 50 add up to 150,
    // give one notch and leave 30, while -150 gives -1 and leaves -30.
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
    // exec emits aboutToShow first, so PopupMenu1Popup has set the ticks and themes before the
    // menu appears.
    PopupMenu1->exec(event->globalPos());
}

// changeEvent just reports a minimise; this flag is what makes DrawDisplay skip its frames, so it
// must be cleared again on restore.
void TForm1::SetAppMinimized(bool minimized)
{
    FPanel->AppMinimized = minimized;
}
