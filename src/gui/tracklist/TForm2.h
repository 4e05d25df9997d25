// TForm2: the Track List window.
#pragma once

#include "TTrackListPanel.h"
#include "TWindowMover.h"
#include "ThemeValues.h"
#include "TrackListRowLayout.h"

#include <QFont>
#include <QImage>
#include <QTextOption>
#include <QWidget>

class QLabel;
class TOwnerDrawListBox;
class TSpeedButton;
class TTrackListEvents;
struct TPlayerState;
struct TSettings;

class TForm2 : public QWidget, public TTrackListPanel
{
    Q_OBJECT

public:
    // A tool window owned by owner (the main window), hidden until shown. It draws from the player's
    // track list and keeps its place, size, font and visibility in settings.
    TForm2(const TPlayerState& player, TSettings& settings, QWidget* owner);

    // Drags the window by its body; the program gives it its snapping.
    TWindowMover& Mover() { return FMover; }

    // The window's creation step, once the settings are read: it takes the stored place, size and
    // font, and hands its actions to events from then on.
    void FormCreate(TTrackListEvents& events);

    // What the player asks of the window.
    void MakeVisible(int index) override;
    void RepaintList() override;
    void SetGainLabel(const QString& text) override;
    void ShowWarning(const QString& text) override;
    bool IsWindowVisible() const override;
    void FocusList() override;
    void PlaySelectedEntry() override;
    void ShowWindow() override;
    void CloseWindow() override;

    // A track list was read: one row per entry, none selected, the first at the top.
    void ResetRows();
    // Selects the row of index (-1: none) and scrolls it into view.
    void SelectRow(int index);
    // The theme's frame and list colours; the list is repainted.
    void ApplyTheme(const TThemeValues& values);
    // The list font from the settings, with the row height that goes with it.
    void ApplyListFont();
    // The window's place (screen pixels) and size (design units) into the settings.
    void StoreSettings() const;

    TOwnerDrawListBox* ListBox() const { return ListBox1; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private slots:
    void ListBox1DblClick();
    void ListBox1MouseDown(Qt::MouseButton button, QPoint position);
    void btnReloadClick();
    void BuildImageList();

private:
    void CreateWidgets();
    void ConnectWidgets();
    void LayOut();
    int Dpi() const;
    // The keys the window sees before the list (Backspace), then the list's own; true when taken.
    bool HandleKey(QKeyEvent* event);
    void ListBox1DrawItem(QPainter& painter, int index, const QRect& rect, bool selected, bool focused);
    void Label2Click();
    TTrackListEvents& Events() const;

    const TPlayerState& FPlayer;
    TSettings& FSettings;
    TTrackListEvents* FEvents = nullptr;

    QWidget* Panel1 = nullptr;
    TOwnerDrawListBox* ListBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    TSpeedButton* btnReload = nullptr;

    QImage FReloadGlyph; // the three states side by side, drawn finer than their design size
    QFont FListFont;
    QFont FPlayingFont; // the list font made bold
    int FDigitWidth = 0;
    QTextOption FTextOption;
    TTrackListColors FColors;
    TWindowMover FMover{*this};
};
