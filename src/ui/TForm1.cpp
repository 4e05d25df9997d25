// TForm1: the main player window: the display panel in its frame and the context menu.
#include "TForm1.h"

#include "TPaintBox.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>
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
    FMouse = std::make_unique<TPanelMouse>(*FPanel, FSettings, FPlayer, *PaintBox1, nullptr);
    PaintBox1->SetPanel(FPanel.get(), FMouse.get());

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    popTheme = PopupMenu1->addMenu(QStringLiteral("&Theme"));
    popTheme->setObjectName(QStringLiteral("popTheme"));

    ApplyThemeColors(FThemeData.Values);
}

void TForm1::ConnectWidgets()
{
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TForm1::PopupMenu1Popup);
}

void TForm1::SetAppDir(const QString& appDir)
{
    FAppDir = appDir;
}

void TForm1::SetDisplayActions(IDisplayActions* actions)
{
    FMouse->SetActions(actions);
}

void TForm1::SetTrackListTheme(ITrackListTheme* trackList)
{
    FTrackListTheme = trackList;
    if (FTrackListTheme)
        FTrackListTheme->ApplyTrackListTheme(FThemeData.Values);
}

void TForm1::Theme(const QString& name)
{
    TThemeLoader loader(FThemeData, FSettings.ThemeName, *this, FAppDir, SystemCodePage());
    for (const TThemeMessage& message : loader.Theme(name))
        ShowThemeError(message.Text, message.Caption);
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
    // The playing and selection colours start from their defaults; Theme sets every value again.
    FThemeData.Values.LW_PLAYINGCOLOR = TThemeValues().LW_PLAYINGCOLOR;
    FThemeData.Values.LW_SELCOLOR = TThemeValues().LW_SELCOLOR;
    Theme(FSettings.ThemeName);
    FPanel->DrawDisplay(false);
}

void TForm1::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu1->exec(event->globalPos());
}
