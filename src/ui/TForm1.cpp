// TForm1: the main player window: the display panel in its frame and the context menu.
#include "TForm1.h"

#include "TPaintBox.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QShowEvent>

struct TForm1::TStandaloneState
{
    TSettings Settings;
    TPlayerState Player;
    TDisplayTexts Texts;
    TMeterLevels Levels;
};

TForm1::TForm1(QWidget* parent)
    : QWidget(parent), FOwnState(std::make_unique<TStandaloneState>()), FSettings(FOwnState->Settings),
      FPlayer(FOwnState->Player), FTexts(FOwnState->Texts), FLevels(FOwnState->Levels)
{
    CreateWidgets();
    ConnectWidgets();
}

TForm1::TForm1(TSettings& settings, TPlayerState& player, TDisplayTexts& texts, TMeterLevels& levels,
               QWidget* parent)
    : QWidget(parent), FSettings(settings), FPlayer(player), FTexts(texts), FLevels(levels)
{
    CreateWidgets();
    ConnectWidgets();
}

TForm1::~TForm1() = default;

void TForm1::CreateWidgets()
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Ostrel v0.70"));
    setFixedSize(388, 198);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    FAppDir = QCoreApplication::applicationDirPath() + QLatin1Char('/');

    // Until a theme is applied the panel shows the built-in look.
    TThemeLoader::LoadBuiltinBitmaps(FThemeData);

    Shape1 = new QWidget(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(-24, -1, 421, 167);
    Shape1->setAutoFillBackground(true);

    PaintBox1 = new TPaintBox(this);
    PaintBox1->setGeometry(6, 3, 376, 159);

    FPanel = std::make_unique<TDisplayPanel>(FThemeData, FSettings, FPlayer, FTexts, FLevels, *PaintBox1);
    // The mouse on the panel acts through the program, so it comes with AttachEvents.
    PaintBox1->SetPanel(FPanel.get(), nullptr);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    popTheme = PopupMenu1->addMenu(QStringLiteral("&Theme"));
    popTheme->setObjectName(QStringLiteral("popTheme"));

    ApplyThemeColors(FThemeData.Values);
}

void TForm1::ConnectWidgets()
{
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TForm1::PopupMenu1Popup);
    // Exactly Ctrl+Q: a shortcut with other modifiers is a different sequence.
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setContext(Qt::WindowShortcut);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
}

void TForm1::SetAppDir(const QString& appDir)
{
    FAppDir = appDir;
}

void TForm1::AttachEvents(TMainWindowEvents& events, IDisplayActions& actions, ITrackListTheme& trackList)
{
    FEvents = &events;
    FMouse = std::make_unique<TPanelMouse>(*FPanel, FSettings, FPlayer, *PaintBox1, actions);
    PaintBox1->SetPanel(FPanel.get(), FMouse.get());
    FTrackListTheme = &trackList;
}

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

void TForm1::PopupMenu1Popup()
{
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

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (FShown || event->spontaneous())
        return;
    FShown = true;
    Events().FormShow();
}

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
    if (event->type() != QEvent::WindowStateChange || !FShown)
        return;
    const bool wasMinimized = static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized;
    if (isMinimized() != wasMinimized)
        Events().ApplicationMinimized(isMinimized());
}

void TForm1::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu1->exec(event->globalPos());
}

void TForm1::SetAppMinimized(bool minimized)
{
    FPanel->AppMinimized = minimized;
}
