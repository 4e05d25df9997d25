// TPlayerCore: wiring of the player logic to the program-wide state.
#include "TPlayerCore.h"

#include "TOstrelApp.h"

TPlayerCore::TPlayerCore(TOstrelApp& app, TPlayerWindow& window, TTrackListPanel& trackList,
                         TPlayerDisplay& display)
    : TPlayerCore(app,
                  {app.Player, app.Settings, app.Engine, app.Clock, app.Meter, window, trackList, display})
{
}

TPlayerCore::TPlayerCore(TOstrelApp& app, const TPlayerContext& context)
    : Player(context), PlayTimer(context, Player), PlayerEvents(context, Player),
      Events(app.Engine, app.Meter, PlayerEvents, app.AppDir),
      WavNamer(app.Engine, app.Player, app.Settings, app.Catalog.RomList, app.AppDir), FApp(app)
{
    Events.SetWavNaming(&WavNamer);
    FApp.SetEventHandler(&Events);
}

TPlayerCore::~TPlayerCore()
{
    FApp.SetEventHandler(nullptr);
}
