// TPanelMouse: the mouse on the display panel.
#include "PanelMouse.h"

#include "PanelLayout.h"

using namespace PanelLayout;

namespace {

// Drop stores these as ticks already waited, so Step scrolls on without standing still again when
// its own wait is no longer than this.
constexpr int TitleWait = 100;
constexpr int SongWait = 80;

} // namespace

// Only references are kept, so all five objects must outlive this one.
TPanelMouse::TPanelMouse(TDisplayPanel& panel, TSettings& settings, const TPlayerState& player,
                         IDisplayHost& host, IDisplayActions& actions)
    : FPanel(panel), FSettings(settings), FPlayer(player), FHost(host), FActions(actions)
{
}

QPoint TPanelMouse::MapToPanel(QPoint position) const
{
    // The size is read on each call, so a resize takes effect with the next event. At a width of
    // 752, x 100 becomes 100 * 376 / 752 = 50.
    const QSize size = FPanel.ClientSize();
    return {UnscaleX(position.x(), size.width()), UnscaleY(position.y(), size.height())};
}

// A left press starts a row drag or a window move; the icons, digits and meter act only on
// release, in MouseUp.
void TPanelMouse::MouseDown(QPoint position, bool leftButton)
{
    if (!leftButton)
        return;
    const QPoint p = MapToPanel(position);
    TScrollRow& song = FPanel.SongRow();
    TScrollRow& title = FPanel.TitleRow();
    // The two rows meet at y 58. Contains leaves out the bottom edge, so 58 belongs to the song
    // and 57 to the title.
    if (SongRect.Contains(p.x(), p.y())) {
        if (song.Scrolls())
            song.BeginDrag(p.x());
        // Returns even when the text is too short to drag, so a press on a row does not move the
        // window.
        return;
    }
    if (TitleRect.Contains(p.x(), p.y())) {
        if (title.Scrolls())
            title.BeginDrag(p.x());
        return;
    }
    // MouseUp handles these areas; without this return a click on one of them would also start a
    // window move.
    for (const TPanelRect& r : {NormIconRect, ListIconRect, NextIconRect, NumberRect, MeterRect})
        if (r.Contains(p.x(), p.y()))
            return;
    // The host gets the widget position as it came, not the scaled p.
    FHost.StartWindowMove(position);
}

// A running drag comes before the hit tests, so the pointer may leave the row and cross an icon
// without changing cursor or hint.
void TPanelMouse::MouseMove(QPoint position)
{
    const QPoint p = MapToPanel(position);
    TScrollRow& song = FPanel.SongRow();
    TScrollRow& title = FPanel.TitleRow();
    // The drag follows the pointer whatever the buttons say; only the release ends it.
    if (song.Dragging || title.Dragging) {
        (song.Dragging ? song : title).DragTo(p.x());
        FPanel.DrawDisplay(false);
        return;
    }
    const int x = p.x();
    const int y = p.y();
    if (NormIconRect.Contains(x, y)) {
        FHost.SetPanelCursor(TPanelCursor::Hand);
        FHost.SetPanelHint(PanelHints::Normalize, true);
    } else if (ListIconRect.Contains(x, y)) {
        if (FPlayer.HasList) {
            FHost.SetPanelCursor(TPanelCursor::Hand);
            FHost.SetPanelHint(PanelHints::ListMode, true);
        }
    } else if (NextIconRect.Contains(x, y)) {
        FHost.SetPanelCursor(TPanelCursor::Hand);
        FHost.SetPanelHint(PanelHints::AutoMove, true);
    } else if (NumberRect.Contains(x, y) || MeterRect.Contains(x, y)) {
        FHost.SetPanelCursor(TPanelCursor::Hand);
    } else if ((SongRect.Contains(x, y) && song.Scrolls()) || (TitleRect.Contains(x, y) && title.Scrolls())) {
        FHost.SetPanelCursor(TPanelCursor::SizeHorizontal);
    } else {
        FHost.SetPanelCursor(TPanelCursor::Default);
        FHost.SetPanelHint(QString(), false);
    }
}

void TPanelMouse::MouseUp(QPoint position, bool leftButton)
{
    if (!leftButton)
        return;
    TScrollRow& song = FPanel.SongRow();
    TScrollRow& title = FPanel.TitleRow();
    // Ending a drag comes first and returns, so letting go over an icon does not click it. The
    // release position is not used: the text stays where the last DragTo put it.
    if (song.Dragging) {
        song.Drop(SongWait);
        FHost.SetPanelCursor(TPanelCursor::Default);
        return;
    }
    if (title.Dragging) {
        title.Drop(TitleWait);
        FHost.SetPanelCursor(TPanelCursor::Default);
        return;
    }
    const QPoint p = MapToPanel(position);
    const int x = p.x();
    const int y = p.y();
    if (NormIconRect.Contains(x, y)) {
        FActions.ToggleNormalize();
        // Must come after the toggle: the setting copies the state the player ends up in rather
        // than being flipped itself.
        FSettings.Normalize = FPlayer.NormalizeActive; // the NORMALIZE setting follows
    } else if (ListIconRect.Contains(x, y)) {
        if (FPlayer.HasList)
            FActions.ToggleListMode();
    } else if (NextIconRect.Contains(x, y)) {
        FSettings.AutoMoveOn = !FSettings.AutoMoveOn;
    } else if (NumberRect.Contains(x, y)) {
        FActions.ToggleHexNumber();
    } else if (MeterRect.Contains(x, y)) {
        FSettings.Peaks = !FSettings.Peaks;
    }
}
