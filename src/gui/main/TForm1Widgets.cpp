// TForm1's widgets at their design places, its menus, and the connections of both.
#include "TForm1.h"

#include "TMainButton.h"
#include "TPaintBox.h"
#include "TVolumeBox.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QShortcut>

// The pictures live in a static library; its resources must be registered by hand.
static void InitControlResources()
{
    Q_INIT_RESOURCE(controls);
}

// Builds the window in dependency order: the resources before any ":/controls" picture is opened,
// the built-in bitmaps and PaintBox1 before the panel that is constructed from them, the buttons
// before PrepareButtonImages. Nothing is connected here; ConnectWidgets does that and needs these
// widgets and menus to exist.
void TForm1::CreateWidgets()
{
    InitControlResources();
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Ostrel - Frontend for M1"));
    // A single-line border with only the system menu and the minimise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The geometries below are fixed for this client area: the panel ends at x = 6 + 376 = 382 and
    // the volume wedge at y = 172 + 20 = 192, each leaving 6 pixels to the edge. Changing the size
    // means moving them too.
    setFixedSize(388, 198);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    setFont(font);
    // With this policy a right click arrives in contextMenuEvent, which the window overrides.
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // A default that SetAppDir can replace. applicationDirPath gives no trailing slash, so it is
    // added for the paths built on it.
    FAppDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');

    // Until a theme is applied the panel shows the built-in look.
    TThemeLoader::LoadBuiltinBitmaps(FThemeData);

    // The frame and the bevel are pictures: a press on them is a press on the window's background.
    Shape1 = new QWidget(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    // Wider than the window on purpose: x runs from -24 to 397 and y starts at -1, so the left,
    // right and top edges are cut off. Created first, it lies beneath PaintBox1 and the bevel,
    // since later siblings stack on top.
    Shape1->setGeometry(-24, -1, 421, 167);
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
    // An explicit hide is needed, because a child that was never hidden appears together with its
    // parent.
    Image10->hide();
    const QImage knob(QStringLiteral(":/controls/knob.png"));
    Image10->setPixmap(QPixmap::fromImage(knob));
    pbVolume->SetKnob(knob, MainButtonArtScale);

    CreateMenus();
    PrepareButtonImages();
    // Comes last, when the widgets and menus that could take a colour all exist.
    ApplyThemeColors(FThemeData.Values);
}

// Makes one button for each row of MainButtonDesigns and files it under its Id, not its row
// number, so Button(id) works whatever the order of the table. An Id without a row would leave a
// null pointer in FButtons.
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

// The object names matter as much as the captions: MenuItem finds actions by them, and
// ConnectWidgets relies on that for the items kept in no field.
void TForm1::CreateMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    popTheme = PopupMenu1->addMenu(QStringLiteral("&Theme"));
    popTheme->setObjectName(QStringLiteral("popTheme"));
    // The submenu's entry in PopupMenu1 is a separate QAction, and MenuItem compares action names,
    // so naming the QMenu alone would not make it findable.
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
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N6"));
    popImportMusic = add(PopupMenu1, "popImportMusic", QLatin1String(ImportMusicFolderCaption));

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // The order here, in the captions and in the transport array of ConnectWidgets must agree, as
    // they are matched by index: index 3 is popStop, "&Stop" and TTrayItem::Stop.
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

// Events() is called inside each lambda, when the user acts, so connecting does not need
// AttachEvents to have run. A name that MenuItem cannot find gives a null sender: connect then
// fails with only a runtime warning and the item does nothing.
void TForm1::ConnectWidgets()
{
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TForm1::PopupMenu1Popup);
    connect(PopupMenu2, &QMenu::aboutToShow, this, &TForm1::PopupMenu2Popup);
    // Exactly Ctrl+Q: a shortcut with other modifiers is a different sequence.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setContext(Qt::WindowShortcut);
    // Ctrl+Q takes the same way out as the title bar's close button, through closeEvent.
    connect(quit, &QShortcut::activated, this, &QWidget::close);

    for (const TMainButtonDesign& design : MainButtonDesigns) {
        TMainButton* button = Button(design.Id);
        const TMainButtonId id = design.Id;
        // clicked is not emitted by setChecked, so a state set by the program does not come back
        // as a command. For a button that is not checkable, down is always false.
        connect(button, &TMainButton::clicked, this,
                [this, id](bool down) { Events().MainButtonClick(id, down); });
    }

    connect(MenuItem(QStringLiteral("Options1")), &QAction::triggered, this,
            [this] { Events().Options1Click(); });
    // triggered rather than toggled for the tickable items: it fires when the user picks the item,
    // not when code calls setChecked to refresh a tick.
    connect(actHexNumber, &QAction::triggered, this, [this] { Events().actHexNumberExecute(); });
    connect(popNormalize, &QAction::triggered, this, [this] { Events().popNormalizeClick(); });
    connect(popListMode, &QAction::triggered, this, [this] { Events().popListModeClick(); });
    connect(popAutoMove, &QAction::triggered, this, [this] { Events().popAutoMoveClick(); });
    connect(actAlwaysTop, &QAction::triggered, this, [this] { Events().actAlwaysTopExecute(); });
    // The font item goes to the window's own slot instead of straight to Events().
    connect(MenuItem(QStringLiteral("rackListFont1")), &QAction::triggered, this,
            &TForm1::rackListFont1Click);
    connect(popImportMusic, &QAction::triggered, this, [this] { Events().popImportMusicClick(); });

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

    // The application can become active before AttachEvents, so FEvents is tested here instead of
    // going through Events(). Passing this as context drops the connection when the window is
    // destroyed.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && FEvents)
            FEvents->ApplicationActivated();
    });
}

// Searches the direct entries of both menus, the context menu first, and returns null when no name
// matches. Entries inside the theme submenu are not looked at, while named separators such as "N1"
// are found like other actions.
QAction* TForm1::MenuItem(const QString& name) const
{
    for (QMenu* menu : {PopupMenu1, PopupMenu2})
        for (QAction* action : menu->actions())
            if (action->objectName() == name)
                return action;
    return nullptr;
}
