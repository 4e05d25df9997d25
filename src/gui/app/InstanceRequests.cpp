// InstanceRequests: the running instance's answers to the requests of other starts.
#include "InstanceRequests.h"

#include "TSingleInstance.h"
#include "TWindowHost.h"

// Links the single-instance signals to the main window and the catalogue updates, once per
// process: a second call would double both connections and run each slot twice per request.
void AnswerOtherStarts(TSingleInstance& instance, TWindowHost& host)
{
    TMainWindowAdapter& main = host.Main();
    TCatalogueUpdates& catalogue = host.Catalogue();
    QObject::connect(&instance, &TSingleInstance::ComeForwardRequested, &main,
                     &TMainWindowAdapter::ComeForward);
    QObject::connect(&instance, &TSingleInstance::CatalogueChangedReported, &catalogue,
                     &TCatalogueUpdates::CatalogueFilesChanged);
}
