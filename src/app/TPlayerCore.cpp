// TPlayerCore: wiring of the player logic to the program-wide state.
#include "TPlayerCore.h"

#include "TOstrelApp.h"

TPlayerCore::TPlayerCore(TOstrelApp& app, TPlayerWindow& window, TTrackListPanel& trackList,
                         TPlayerDisplay& display)
    : Player(app.Player, app.Settings, app.Engine, app.Clock, app.Meter, window, trackList, display),
      PlayTimer(app.Player, app.Settings, app.Engine, app.Clock, Player, display, trackList),
      Keys(app.Player, app.Clock, Player, window, trackList),
      Events(app.Player, app.Settings, app.Engine, app.Clock, Player, app.Meter, window, trackList, app.AppDir),
      FApp(app)
{
    FApp.SetEventHandler(&Events);
}

TPlayerCore::~TPlayerCore() { FApp.SetEventHandler(nullptr); }
